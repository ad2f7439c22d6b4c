// Real PCL jobs around HP-GL/2, as gnuplot's pcl5 terminal and pstoedit
// write them: the HP-GL/2 part is reached with the job's frame and pen 1,
// and nothing of the PCL around it is read as an instruction.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "hpgl/hpgl_output.h"
#include "hpgl/numbers.h"
#include "hpgl/plotter_state.h"
#include "tests/support/recording_sink.h"

namespace {

std::string DataFile(const std::string& name) {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct FileCase {
  const char* name;
  int frameWidth, frameHeight;  // the job's picture frame: P2 after IN
};

class PclFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(PclFiles, DrawTheHpgl2PartInTheJobsFrame) {
  const FileCase& c = GetParam();
  const std::string plot = DataFile(c.name);
  ASSERT_FALSE(plot.empty());
  // The HP-GL output of a printing program: IN comes from the HP-GL/2
  // part, and no byte of the PCL (all ESC sequences) goes there.
  const InterpreterVariant saved = Variant;
  Variant = PlainVariant();
  Variant.passThrough = true;
  const std::string path = ::testing::TempDir() + "/pcl-file-" + std::to_string(getpid()) + ".plt";
  CreateTextFile(HpglOutput.file, path);
  HpglOutput.on = true;
  auto calls = RunPlot(plot);
  CloseTextFile(HpglOutput.file);
  HpglOutput.on = false;
  Variant = saved;
  std::ifstream in(path, std::ios::binary);
  const std::string echoed(std::istreambuf_iterator<char>(in), {});
  std::remove(path.c_str());

  EXPECT_EQ(echoed.substr(0, 3), "IN;");
  EXPECT_EQ(echoed.find('\x1b'), std::string::npos);
  // Pen 1 from the job's start, before the part's own SP.
  ASSERT_FALSE(SelectedPens.empty());
  EXPECT_EQ(SelectedPens[0], 1);
  // The frame of the job's orientation: IN put P2 on its corner.
  EXPECT_EQ(Plotter.p1X, 0);
  EXPECT_EQ(Plotter.p1Y, 0);
  EXPECT_EQ(Plotter.p2X, c.frameWidth);
  EXPECT_EQ(Plotter.p2Y, c.frameHeight);
  int draws = 0;
  for (const SinkCall& call : calls) {
    if (call.kind != SinkDraw) continue;
    ++draws;
    ASSERT_GE(call.absX, 0);
    ASSERT_LE(call.absX, c.frameWidth);
    ASSERT_GE(call.absY, 0);
    ASSERT_LE(call.absY, c.frameHeight);
  }
  EXPECT_GT(draws, 100);
  EXPECT_TRUE(AllFinite(calls));
}

// gnuplot's pcl5 terminal: ESC E, ESC &l1X, ESC &l#O, then ESC %0B twice;
// pstoedit: ESC E ESC %0B, portrait. Letter pages.
INSTANTIATE_TEST_SUITE_P(Jobs, PclFiles,
                         ::testing::Values(FileCase{"gp-fonts-pcl5.pcl", 10770, 7620},
                                           FileCase{"gp-boxes-pcl5-portrait.pcl", 8128, 10160},
                                           FileCase{"ps-colorcir.pcl", 8128, 10160}),
                         [](const auto& test) {
                           std::string name = test.param.name;
                           for (char& ch : name)
                             if (ch == '-' || ch == '.') ch = '_';
                           return name;
                         });

TEST(PclFiles, TheWrappedPlotDrawsWhatThePlainOneDraws) {
  // ps-colorcir.pcl is ps-colorcir.hpgl inside ESC E ESC %0B ... ESC %0A
  // ESC E: every segment that lies inside both frames (the plotter's page
  // and the portrait letter frame) is drawn by both, the same within the
  // rounding of the two frames' centred coordinates.
  const std::string wrapped = DataFile("ps-colorcir.pcl");
  const std::string plain = DataFile("ps-colorcir.hpgl");
  ASSERT_NE(wrapped.find(plain.substr(0, 200)), std::string::npos);
  using Key = std::tuple<long, long, long, long>;
  auto inside = [](const std::vector<SinkCall>& calls) {
    std::set<Key> segments;
    for (const SinkCall& c : calls) {
      if (c.kind != SinkDraw) continue;
      const double x1 = c.penX + c.absX - c.x, y1 = c.penY + c.absY - c.y;
      auto in = [](double x, double y) { return x > 1 && x < 8127 && y > 1 && y < 7649; };
      // Chords that are single points at a polygon's corners come and go
      // with the last bit of their coordinates.
      if (std::hypot(c.absX - x1, c.absY - y1) < 0.01) continue;
      if (in(x1, y1) && in(c.absX, c.absY))
        segments.insert({std::lround(x1 * 8), std::lround(y1 * 8), std::lround(c.absX * 8),
                         std::lround(c.absY * 8)});
    }
    return segments;
  };
  auto near = [](const std::set<Key>& segments, const Key& k) {
    for (long a = -1; a <= 1; ++a)
      for (long b = -1; b <= 1; ++b)
        for (long c = -1; c <= 1; ++c)
          for (long d = -1; d <= 1; ++d)
            if (segments.count({std::get<0>(k) + a, std::get<1>(k) + b, std::get<2>(k) + c, std::get<3>(k) + d}))
              return true;
    return false;
  };
  const std::set<Key> fromPlain = inside(RunPlot(plain));
  const std::set<Key> fromWrapped = inside(RunPlot(wrapped));
  EXPECT_GT(fromPlain.size(), 1000u);
  int missing = 0;
  for (const Key& k : fromPlain)
    if (!near(fromWrapped, k)) ++missing;
  for (const Key& k : fromWrapped)
    if (!near(fromPlain, k)) ++missing;
  EXPECT_EQ(missing, 0);
}

}  // namespace
