// Filled plots as users have them, through the real programs: the pages
// strelkos and strelko print and the picture hpgl-to-png draws show ink all
// over the areas the files fill solid, a hatch's share of ink over the
// areas they cross-hatch, and the same pages from both printers.
//
// Places in the files, in plotter units (the plotutils files scale user
// units 0..10000 onto 0..8128):
//   pu-pic-fills-v1: a box filled solid, user (2844,2688)-(3469,3313); a disc
//     filled solid, centre (6563,5688), radius 375; a box cross-hatched at 26
//     plotter units, user (2844,3313)-(3469,3938).
//   pu-fill-v1: circle symbols of user radius 75 cross-hatched at 28 units,
//     the first centred on user (2000,7500).
//   ps-golfer: the background polygon (229,560)-(8018,10114), clipped by the
//     page at y 7650.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/laserjet/laser_script.h"
#include "tests/support/child_runner.h"
#include "tests/support/pcl_decoder.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr double UserToUnits = 8128.0 / 10000;

// Inked share of the page dots whose plotter point (x, y) passes `inside`,
// over the dot grid of the printers (0.295 dots a unit, rows along x).
template <typename Inside>
double InkedShare(const PclPage& page, double x0, double y0, double x1, double y1, Inside inside) {
  std::size_t total = 0, inked = 0;
  for (int row = DotRow(std::lround(x0)); row <= DotRow(std::lround(x1)); ++row)
    for (int col = DotColumn(std::lround(y0)); col <= DotColumn(std::lround(y1)); ++col) {
      const double x = (row - 112) / 0.295, y = col / 0.295;
      if (!inside(x, y)) continue;
      ++total;
      if (PclDotAt(page, PclInk::Black, row, col)) ++inked;
    }
  return total == 0 ? -1 : double(inked) / double(total);
}

double BoxShare(const PclPage& page, double x0, double y0, double x1, double y1) {
  return InkedShare(page, x0, y0, x1, y1, [](double, double) { return true; });
}

double DiscShare(const PclPage& page, double cx, double cy, double r) {
  return InkedShare(page, cx - r, cy - r, cx + r, cy + r,
                    [&](double x, double y) { return std::hypot(x - cx, y - cy) <= r; });
}

class PrintedFills : public testing::TestWithParam<LaserProgram> {
 protected:
  PclPage Print(const std::string& spec) {
    folder_.Write(spec, ReadWholeFile(std::string(TEST_DATA_DIR) + "/" + spec));
    LaserJobScript job;
    job.files = {{spec}};
    job.pclName = "page.pcl";
    const LaserProgram program = GetParam();
    const ChildResult run = RunProgramIn(folder_, program == LaserProgram::Strelkos ? STRELKOS_PATH : STRELKO_PATH,
                                         RunAnswers(program, {job}));
    EXPECT_TRUE(run.exited && run.exitCode == 0) << run.output;
    const PclPage page = DecodePcl(folder_.Read("page.pcl"));
    EXPECT_TRUE(page.errors.empty()) << DescribePclErrors(page);
    return page;
  }
  ScratchFolder folder_;
};

TEST_P(PrintedFills, SolidBoxAndDiscPrintSolidAndTheHatchedBoxHalfway) {
  const PclPage page = Print("pu-pic-fills-v1.hpgl");
  const double u = UserToUnits, margin = 15;
  // Solid: every dot inside, away from the edges' rounding.
  EXPECT_GE(BoxShare(page, 2844 * u + margin, 2688 * u + margin, 3469 * u - margin, 3313 * u - margin), 0.999);
  EXPECT_GE(DiscShare(page, 6563 * u, 5688 * u, 375 * u - margin), 0.999);
  // Cross-hatched at 26 units (7.7 dots) with a one-dot pen: about two
  // lines' worth of every 7.7 dots, far from both paper and solid.
  const double hatched = BoxShare(page, 2844 * u + margin, 3313 * u + margin, 3469 * u - margin, 3938 * u - margin);
  EXPECT_GT(hatched, 0.15);
  EXPECT_LT(hatched, 0.45);
  // Outside the shapes the paper stays white.
  EXPECT_EQ(BoxShare(page, 2844 * u + margin, 1000, 3469 * u - margin, 1500), 0.0);
}

TEST_P(PrintedFills, CircleSymbolsAreCrossHatched) {
  const PclPage page = Print("pu-fill-v1.hpgl");
  // Inside the edge that CI draws at the symbol's radius of 61 units.
  const double share = DiscShare(page, 2000 * UserToUnits, 7500 * UserToUnits, 75 * UserToUnits - 12);
  EXPECT_GT(share, 0.15);
  EXPECT_LT(share, 0.5);
}

TEST_P(PrintedFills, TheGolfersBackgroundPrintsThePageBlack) {
  const PclPage page = Print("ps-golfer.hpgl");
  EXPECT_GE(BoxShare(page, 229 + 10, 560 + 10, 8018 - 10, 7650 - 10), 0.999);
}

INSTANTIATE_TEST_SUITE_P(Printers, PrintedFills, testing::Values(LaserProgram::Strelkos, LaserProgram::Strelko),
                         [](const testing::TestParamInfo<LaserProgram>& test) {
                           return std::string(ProgramName(test.param));
                         });

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
}

// The colour indices of hpgl-to-png's picture: an indexed PNG of stored
// deflate blocks, each row behind its filter byte 0.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  int At(int column, int row) const { return pixels[std::size_t(row) * width + column]; }
};

Picture ReadPicture(const std::string& png) {
  Picture picture;
  std::string zlib;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = BigEndian(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      picture.width = int(BigEndian(png, at + 8));
      picture.height = int(BigEndian(png, at + 12));
    }
    if (type == "IDAT") zlib += png.substr(at + 8, length);
    at += 12 + length;
  }
  std::string raw;
  for (std::size_t at = 2; at + 5 <= zlib.size();) {
    const unsigned length = std::uint8_t(zlib[at + 1]) | std::uint8_t(zlib[at + 2]) << 8;
    raw += zlib.substr(at + 5, length);
    if (zlib[at] & 1) break;
    at += 5 + length;
  }
  for (int row = 0; row < picture.height; ++row)
    for (int column = 0; column < picture.width; ++column) {
      const std::size_t at = std::size_t(row) * (picture.width + 1) + 1 + column;
      picture.pixels.push_back(at < raw.size() ? std::uint8_t(raw[at]) : 0);
    }
  return picture;
}

class DrawnFills : public testing::Test {
 protected:
  Picture Draw(const std::string& spec) {
    folder_.Write(spec, ReadWholeFile(std::string(TEST_DATA_DIR) + "/" + spec));
    ChildOptions options;
    options.arguments = {HPGL_TO_PNG_PATH, folder_.PathOf(spec), folder_.PathOf("plot.png")};
    const ChildResult run = RunChild(options);
    EXPECT_TRUE(run.exited && run.exitCode == 0) << run.output;
    const Picture picture = ReadPicture(folder_.Read("plot.png"));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);
    return picture;
  }
  // The share of the screen pixels whose plotter point passes `inside`
  // that are drawn (not the background, colour 0): x to the right, y up.
  template <typename Inside>
  static double DrawnShare(const Picture& p, double x0, double y0, double x1, double y1, Inside inside) {
    const double sx = 639 / 10300.0, sy = 479 / 7650.0;
    std::size_t total = 0, drawn = 0;
    for (int column = int(x0 * sx); column <= int(x1 * sx); ++column)
      for (int row = int(479 - y1 * sy); row <= int(479 - y0 * sy); ++row) {
        const double x = (column + 0.5) / sx, y = (479 - row - 0.5) / sy;
        if (!inside(x, y) || column < 0 || row < 0 || column >= p.width || row >= p.height) continue;
        ++total;
        if (p.At(column, row) != 0) ++drawn;
      }
    return total == 0 ? -1 : double(drawn) / double(total);
  }
  ScratchFolder folder_;
};

TEST_F(DrawnFills, SolidShapesAreDrawnWhole) {
  const Picture picture = Draw("pu-pic-fills-v1.hpgl");
  ASSERT_FALSE(picture.pixels.empty());
  const double u = UserToUnits, margin = 40;  // a few pixels off the edges
  auto box = [&](double x0, double y0, double x1, double y1) {
    return DrawnShare(picture, x0, y0, x1, y1, [](double, double) { return true; });
  };
  EXPECT_EQ(box(2844 * u + margin, 2688 * u + margin, 3469 * u - margin, 3313 * u - margin), 1.0);
  const double cx = 6563 * u, cy = 5688 * u, r = 375 * u - margin;
  EXPECT_EQ(DrawnShare(picture, cx - r, cy - r, cx + r, cy + r,
                       [&](double x, double y) { return std::hypot(x - cx, y - cy) <= r; }),
            1.0);
  EXPECT_EQ(box(2844 * u + margin, 1000, 3469 * u - margin, 1500), 0.0);
}

TEST_F(DrawnFills, TheGolfersPageIsDrawnWhole) {
  const Picture picture = Draw("ps-golfer.hpgl");
  ASSERT_FALSE(picture.pixels.empty());
  EXPECT_EQ(DrawnShare(picture, 229 + 40, 560 + 40, 8018 - 40, 7650 - 40, [](double, double) { return true; }), 1.0);
}

}  // namespace
