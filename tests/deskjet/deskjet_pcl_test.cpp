// The DeskJet PCL stream byte by byte: job start and cursor placement,
// complemented run-length rows of three planes, the job end, and the full
// disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <sys/mount.h>
#include <vector>

#include "deskjet/deskjet_pcl.h"
#include "platform/runtime_error.h"
#include "print/band_bitmap.h"
#include "print/printer_stream.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string Esc(const std::string& text) { return "\x1b" + text; }

std::string Bytes(const std::vector<int>& values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

const std::string AbsoluteSetUp = Esc("E") + Esc("&l0O") + Esc("&l1X") + Esc("&l1H");
const std::string RasterSetUp = Esc("*t300R") + Esc("*r3U") + Esc("*r2280S") + Esc("*b1M");
const std::string Margins = Esc("&l0E") + Esc("&a1L");
const std::string RasterStart = Esc("*r1A");
const std::string AbsoluteEnd = Esc("*rB") + Esc("*b0M") + "\x0c" + Esc("E");
const std::string RelativeEnd = Esc("*rB") + Esc("*b0M");

// A plane row without ink: 285 bytes of 255 after complementing.
const std::string BlankPlaneData = Bytes({255, 255, 28, 255});
const std::string BlankRow =
    Esc("*b4V") + BlankPlaneData + Esc("*b4V") + BlankPlaneData + Esc("*b4W") + BlankPlaneData;

class DeskJetPcl : public testing::Test {
 protected:
  void SetUp() override {
    ResetPrinter();
    ASSERT_FALSE(folder_.path().empty());
    output_ = folder_.PathOf("page.pcl");
  }
  void TearDown() override {
    ResetPrinter();
    FreeBand(band_);
  }
  static void ResetPrinter() {
    if (Printer.output.fd >= 0) AbandonRawOutput(Printer.output);
    UnregisterOpenOutput(&Printer);
    Printer.output = RawOutput{};
    Printer.count = 0;
    Printer.fullDiskReport = nullptr;
    Printer.fullDiskContext = nullptr;
  }

  // The whole stream of one job, with `rows` sent between start and end.
  std::string Job(const DeskJetPlacement& placement, const std::function<void()>& rows = [] {}) {
    PclStart(output_, placement);
    rows();
    PclEnd(placement.relative);
    return ReadWholeFile(output_);
  }
  // The rows of a relative job: the stream between start and end.
  std::string RowBytesOf(const std::function<void()>& rows) {
    DeskJetPlacement relative;
    relative.relative = true;
    const std::string start = RasterSetUp + Esc("*p-0x-0Y") + RasterStart;
    const std::string stream = Job(relative, rows);
    EXPECT_EQ(stream.substr(0, start.size()), start);
    EXPECT_GE(stream.size(), start.size() + RelativeEnd.size());
    EXPECT_EQ(stream.substr(stream.size() - RelativeEnd.size()), RelativeEnd);
    return stream.substr(start.size(), stream.size() - start.size() - RelativeEnd.size());
  }
  void Allocate(int blocksPerPlane) {
    ASSERT_TRUE(AllocateBand(band_, 3, blocksPerPlane));
    band_.firstRow = 0;
    band_.lastRow = band_.bandRows - 1;
  }
  void SetDot(int plane, int row, int column) {
    BandRow(band_, plane, row)[column / 8] |= static_cast<unsigned char>(0x80 >> (column % 8));
  }

  ScratchFolder folder_;
  std::string output_;
  BandBitmap band_;
};

DeskJetPlacement Placement(bool relative, double originX, double originY, std::int32_t minX, std::int32_t minY) {
  DeskJetPlacement placement;
  placement.relative = relative;
  placement.minOriginX = originX;
  placement.minOriginY = originY;
  placement.minX = minX;
  placement.minY = minY;
  return placement;
}

TEST_F(DeskJetPcl, AbsoluteJobPlacesTheRasterAtTheOriginAndBackByTheMinima) {
  // Origin (2, 3) cm: 3 x 118 = 354 across, 2 x 118 = 236 down; minima
  // y 1200 and x 800 plotter units: 354 and 236 dots back.
  EXPECT_EQ(Job(Placement(false, 2, 3, 800, 1200)), AbsoluteSetUp + RasterSetUp + Esc("*p354x236Y") +
                                                        Esc("*p-354x-236Y") + Margins + RasterStart + AbsoluteEnd);
}

TEST_F(DeskJetPcl, RelativeJobHasNoResetMarginsOrEject) {
  // The origin plays no part: the raster is placed from the printer's cursor.
  EXPECT_EQ(Job(Placement(true, 2, 3, 800, 1200)),
            RasterSetUp + Esc("*p-354x-236Y") + RasterStart + RelativeEnd);
}

struct CursorCase {
  const char* name;
  double originX, originY;
  std::int32_t minX, minY;
  const char* origin;  // the absolute cursor sequence after ESC
  const char* back;    // the move back by the minima after ESC
};

class DeskJetCursor : public DeskJetPcl, public testing::WithParamInterface<CursorCase> {};

TEST_P(DeskJetCursor, IsWrittenInDotsWithTheRightSigns) {
  const CursorCase& c = GetParam();
  EXPECT_EQ(Job(Placement(false, c.originX, c.originY, c.minX, c.minY)),
            AbsoluteSetUp + RasterSetUp + Esc(c.origin) + Esc(c.back) + Margins + RasterStart + AbsoluteEnd);
}

constexpr double Infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Placements, DeskJetCursor,
    testing::Values(
        CursorCase{"PlotAtThePageOrigin", 0, 0, 0, 0, "*p0x0Y", "*p-0x-0Y"},
        // Truncated toward zero: 0.5 cm is 59 dots, 1.7 cm 200.6, 10 units 2.95.
        CursorCase{"FractionsAreTruncated", 0.5, 1.7, 10, 7, "*p200x59Y", "*p-2x-2Y"},
        // A plot above or left of the page origin moves the cursor forward.
        CursorCase{"NegativeMinimaMoveForward", 0, 0, -800, -1200, "*p0x0Y", "*p+354x+236Y"},
        // -0.295 truncates to 0, still a move forward.
        CursorCase{"SmallNegativeMinimumIsPlusZero", 0, 0, -1, 3, "*p0x0Y", "*p-0x+0Y"},
        CursorCase{"NegativeOriginIsSigned", -2, -3, 0, 0, "*p-354x-236Y", "*p-0x-0Y"},
        // -0.005 cm is -0.59 dots: truncates to 0, written without sign.
        CursorCase{"TinyNegativeOriginIsZero", -0.005, 0, 0, 0, "*p0x0Y", "*p-0x-0Y"},
        // 32-bit minima: 2147483647 x 0.295 = 633507675.9, no 16-bit wrap.
        CursorCase{"LargeMinimaKeepAllDigits", 0, 0, 2147483647, -2147483647 - 1, "*p0x0Y",
                   "*p+633507676x-633507675Y"},
        // Origins no page has are held at a million dots; NaN counts as 0.
        CursorCase{"HugeOriginsAreHeld", 1e20, -1e20, 0, 0, "*p-1000000x1000000Y", "*p-0x-0Y"},
        CursorCase{"NonFiniteOriginsAreHeld", Infinity, std::nan(""), 0, 0, "*p0x1000000Y", "*p-0x-0Y"}),
    [](const testing::TestParamInfo<CursorCase>& test) { return std::string(test.param.name); });

TEST_F(DeskJetPcl, BlankRowIsFourBytesPerPlane) {
  Allocate(1);
  EXPECT_EQ(RowBytesOf([&] { SendBandRows(band_, 2); }), BlankRow + BlankRow);
}

TEST_F(DeskJetPcl, RowsAreComplementedAndSentCyanMagentaYellow) {
  Allocate(1);
  SetDot(0, 0, 0);     // cyan, leftmost dot of row 0
  SetDot(1, 1, 2279);  // magenta, rightmost dot of row 1
  for (int column = 8; column < 16; ++column) SetDot(2, 1, column);  // yellow, byte 2 of row 1
  const std::string row0 = Esc("*b6V") + Bytes({0, 127, 255, 255, 27, 255}) + Esc("*b4V") + BlankPlaneData +
                           Esc("*b4W") + BlankPlaneData;
  const std::string row1 = Esc("*b4V") + BlankPlaneData + Esc("*b6V") + Bytes({255, 255, 27, 255, 0, 254}) +
                           Esc("*b8W") + Bytes({0, 255, 0, 0, 255, 255, 26, 255});
  EXPECT_EQ(RowBytesOf([&] { SendBandRows(band_, 3); }), row0 + row1 + BlankRow);
}

TEST_F(DeskJetPcl, RowOfAlternatingBytesIsAnnouncedAs570) {
  Allocate(1);
  unsigned char* cyan = BandRow(band_, 0, 0);
  for (int i = 0; i < RowBytes; ++i) cyan[i] = i % 2 == 0 ? 0x0f : 0xf0;
  std::string encoded;
  for (int i = 0; i < RowBytes; ++i) encoded += Bytes({0, i % 2 == 0 ? 0xf0 : 0x0f});
  EXPECT_EQ(RowBytesOf([&] { SendRasterRow(band_, 0); }),
            Esc("*b570V") + encoded + Esc("*b4V") + BlankPlaneData + Esc("*b4W") + BlankPlaneData);
}

struct RunCase {
  const char* name;
  int firstRun;  // bytes of 0xaa at the start; the rest of the row is 0x55
  std::vector<int> encoded;
};

class RunLength : public testing::TestWithParam<RunCase> {};

TEST_P(RunLength, PairsCountCopiesAfterTheFirst) {
  const RunCase& c = GetParam();
  unsigned char row[RowBytes];
  std::memset(row, 0x55, sizeof row);
  std::memset(row, 0xaa, static_cast<std::size_t>(c.firstRun));
  unsigned char encoded[2 * RowBytes];
  const int length = RunLengthRow(row, encoded);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(length)), Bytes(c.encoded));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunLength,
    testing::Values(RunCase{"OneByteThenTheRest", 1, {0, 0xaa, 255, 0x55, 27, 0x55}},
                    RunCase{"Run255", 255, {254, 0xaa, 29, 0x55}},
                    RunCase{"Run256IsOnePair", 256, {255, 0xaa, 28, 0x55}},
                    RunCase{"Run257IsTwoPairs", 257, {255, 0xaa, 0, 0xaa, 27, 0x55}},
                    RunCase{"LastByteAlone", 284, {255, 0xaa, 27, 0xaa, 0, 0x55}},
                    RunCase{"WholeRow", 285, {255, 0xaa, 28, 0xaa}}),
    [](const testing::TestParamInfo<RunCase>& test) { return std::string(test.param.name); });

// Rows of runs of every length, of few values so that neighbouring runs
// often hold the same byte: the pairs give the row back, each pair but the
// last of a long run holds 255 copies, and a pair with fewer is followed by
// another byte.
TEST(RunLengthRows, PairsFollowEveryRunOfARandomRow) {
  std::mt19937 random(29);
  std::uniform_int_distribution<int> runLength(1, 300), value(0, 3), shortRun(1, 12), kind(0, 2);
  for (int trial = 0; trial < 3000; ++trial) {
    unsigned char row[RowBytes];
    for (int at = 0; at < RowBytes;) {
      const int n = std::min(kind(random) == 0 ? runLength(random) : shortRun(random), RowBytes - at);
      std::memset(row + at, value(random) == 0 ? 0xff : value(random), static_cast<std::size_t>(n));
      at += n;
    }
    unsigned char encoded[2 * RowBytes];
    const int length = RunLengthRow(row, encoded);
    ASSERT_EQ(length % 2, 0);
    std::vector<unsigned char> decoded;
    for (int i = 0; i < length; i += 2) {
      decoded.insert(decoded.end(), static_cast<std::size_t>(encoded[i]) + 1, encoded[i + 1]);
      const bool sameNext = i + 2 < length && encoded[i + 3] == encoded[i + 1];
      if (sameNext) {
        ASSERT_EQ(encoded[i], 255) << "trial " << trial << ", pair " << i / 2;
      }
    }
    ASSERT_EQ(decoded, std::vector<unsigned char>(row, row + RowBytes)) << "trial " << trial;
  }
}

TEST_F(DeskJetPcl, StreamDoesNotDependOnTheBands) {
  // 350 rows of dots, sent as one band of 400 rows and as two of 200.
  auto dotAt = [](int plane, int row, int column) { return (row * 7 + column * 3 + plane * 5) % 11 == 0; };
  auto fill = [&](int firstRow, int rows) {
    ClearBand(band_);
    for (int plane = 0; plane < 3; ++plane)
      for (int row = 0; row < rows; ++row)
        for (int column = 0; column < RowDots; ++column)
          if (dotAt(plane, firstRow + row, column)) SetDot(plane, row, column);
  };
  Allocate(2);
  fill(0, 350);
  const std::string oneBand = RowBytesOf([&] { SendBandRows(band_, 350); });
  FreeBand(band_);
  Allocate(1);
  const std::string twoBands = RowBytesOf([&] {
    fill(0, 200);
    SendBandRows(band_, 200);
    fill(200, 150);
    SendBandRows(band_, 150);
  });
  EXPECT_EQ(oneBand, twoBands);
  EXPECT_GT(oneBand.size(), 350 * BlankRow.size());  // the dots are there
}

// The rows encoded apart from the stream are the bytes the stream gets:
// blank rows (lengths of one digit), rows of alternating bytes (570, three
// digits, the most a row can take) and rows of scattered dots (two digits),
// fewer rows than the band and more than it holds.
TEST_F(DeskJetPcl, RowsEncodedApartAreTheBytesTheStreamGets) {
  Allocate(1);
  for (int row = 10; row < 20; ++row)
    for (int i = 0; i < RowBytes; ++i) BandRow(band_, row % 3, row)[i] = i % 2 == 0 ? 0x0f : 0xf0;
  for (int row = 20; row < 200; ++row)
    for (int column = row % 13; column < RowDots; column += 97 + row % 5) SetDot(row % 3, row, column);
  for (const int rows : {0, 1, 15, 199, 200, 260}) {
    std::vector<unsigned char> bytes(MostBandRowBytes(200) + 1, 0xee);
    const std::size_t count = EncodeBandRows(band_, rows, bytes.data());
    EXPECT_LE(count, MostBandRowBytes(std::min(rows, 200))) << rows << " rows";
    EXPECT_EQ(bytes[count], 0xee) << "nothing beyond the count, " << rows << " rows";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), count),
              RowBytesOf([&] { SendBandRows(band_, rows); }))
        << rows << " rows";
  }
  // Every plane of every row at its most: the bound is reached exactly.
  for (int row = 0; row < 200; ++row)
    for (int plane = 0; plane < 3; ++plane)
      for (int i = 0; i < RowBytes; ++i) BandRow(band_, plane, row)[i] = i % 2 == 0 ? 0x0f : 0xf0;
  std::vector<unsigned char> bytes(MostBandRowBytes(200));
  EXPECT_EQ(EncodeBandRows(band_, 200, bytes.data()), MostBandRowBytes(200));
}

TEST_F(DeskJetPcl, FullDeviceIsADiskWriteError) {
  const ChildResult result = RunInChild("", [] {
    // Standard error (which names the file that failed) has its own tests.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) return;
    PclStart("/dev/full", DeskJetPlacement{});
    PclEnd(false);
  });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "Disk write error\n");
}

TEST_F(DeskJetPcl, FullDiskLeavesNoPartialFile) {
  Allocate(1);
  const std::string mountPoint = folder_.PathOf("small");
  std::filesystem::create_directory(mountPoint);
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=12k") != 0) GTEST_SKIP() << "no tmpfs to fill";
  const std::string name = mountPoint + "/page.pcl";
  // 27 bytes a blank row: 1000 rows are more than twice the 12 kB.
  const ChildResult result = RunInChild("", [&] {
    // Standard error (which names the file that failed) has its own tests.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) return;
    PclStart(name, DeskJetPlacement{});
    for (int band = 0; band < 5; ++band) SendBandRows(band_, 200);
    PclEnd(false);
  });
  const bool left = std::filesystem::exists(name);
  ::umount(mountPoint.c_str());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "Disk write error\n");
  EXPECT_FALSE(left);
}

}  // namespace
