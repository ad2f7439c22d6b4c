// The LaserJet PCL stream byte by byte: start and end in both modes, rows
// split into transfers, cursor positioning only where the printer's cursor
// is not already in place, and the full disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/mount.h>
#include <vector>

#include "frontend/run_log.h"
#include "laserjet/laser_pcl.h"
#include "platform/runtime_error.h"
#include "print/band_bitmap.h"
#include "print/printer_stream.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string Esc(const std::string& text) { return "\x1b" + text; }

const std::string AbsoluteStart =
    Esc("E") + Esc("&l0O") + Esc("&l1X") + Esc("&l1H") + Esc("*t300R") + Esc("&l0E") + Esc("&a1L");
const std::string RelativeStart = Esc("*t300R");
const std::string AbsoluteEnd = Esc("*rB") + "\x0c" + Esc("E");
const std::string RelativeEnd = Esc("*rB");

class LaserPcl : public testing::Test {
 protected:
  void SetUp() override {
    ResetStream();
    ASSERT_FALSE(folder_.path().empty());
    output_ = folder_.PathOf("page.pcl");
    ASSERT_TRUE(AllocateBand(band_, 1, 1));
    band_.firstRow = 500;
    band_.lastRow = band_.firstRow + band_.bandRows - 1;
  }
  void TearDown() override {
    ResetStream();
    FreeBand(band_);
  }
  static void ResetStream() {
    if (Printer.output.fd >= 0) AbandonRawOutput(Printer.output);
    UnregisterOpenOutput(&Printer);
    Printer.output = RawOutput{};
    Printer.count = 0;
    Printer.fullDiskReport = nullptr;
    Printer.fullDiskContext = nullptr;
    LaserWriter = PclWriter{};
  }

  // The transfers of one job whose cursor is expected at (row, column) in
  // relative mode; start and end are checked on the way.
  std::string Transfers(bool relative, const std::function<void()>& bands, std::int32_t row = 0,
                        std::int32_t column = 0) {
    SetExpectedPosition(relative, row, column);
    LaserPclStart(output_, relative, nullptr);
    bands();
    LaserPclEnd();
    const std::string stream = ReadWholeFile(output_);
    const std::string& start = relative ? RelativeStart : AbsoluteStart;
    const std::string& end = relative ? RelativeEnd : AbsoluteEnd;
    EXPECT_GE(stream.size(), start.size() + end.size());
    EXPECT_EQ(stream.substr(0, start.size()), start);
    EXPECT_EQ(stream.substr(stream.size() - end.size()), end);
    return stream.substr(start.size(), stream.size() - start.size() - end.size());
  }
  std::string SendBand(bool relative, int rows, std::int32_t row = 0, std::int32_t column = 0) {
    return Transfers(relative, [&] { LaserSendBandRows(band_, rows); }, row, column);
  }
  // Byte `index` (from 0) of band row `row` gets the value `value`, and the
  // same byte as it goes out.
  std::string Put(int row, int index, unsigned char value) {
    BandRow(band_, 0, row)[index] = value;
    return std::string(1, static_cast<char>(value));
  }

  ScratchFolder folder_;
  std::string output_;
  BandBitmap band_;
};

TEST_F(LaserPcl, StartAndEndInBothModes) {
  EXPECT_EQ(SendBand(false, 200), "");
  ResetStream();
  EXPECT_EQ(SendBand(true, 200), "");
}

TEST_F(LaserPcl, FirstAbsoluteTransferIsPositionedAndTheNextRowIsNot) {
  const std::string first = Put(0, 0, 0x81) + Put(0, 1, 0) + Put(0, 2, 0x3c);
  const std::string second = Put(1, 0, 0xff) + Put(1, 1, 0x01);
  EXPECT_EQ(SendBand(false, 200),
            Esc("*p500y0X") + Esc("*r1A") + Esc("*b3W") + first + Esc("*b2W") + second);
}

struct SplitCase {
  const char* name;
  std::vector<int> setBytes;  // from 0
  std::vector<std::pair<int, int>> transfers;  // first byte, count
};

class LaserRowSplit : public LaserPcl, public testing::WithParamInterface<SplitCase> {};

TEST_P(LaserRowSplit, RunsEndAtGapsOf26ZeroBytes) {
  const SplitCase& c = GetParam();
  for (int index : c.setBytes) BandRow(band_, 0, 0)[index] = static_cast<unsigned char>(index + 1);
  // Absolute mode: every transfer of the row is positioned at row 500, and
  // every one but the first ends the raster graphics begun by the one before.
  std::string expected;
  for (const auto& [first, count] : c.transfers) {
    if (!expected.empty()) expected += Esc("*rB");
    expected += Esc("*p500y" + std::to_string(8 * first) + "X") + Esc("*r1A") +
                Esc("*b" + std::to_string(count) + "W");
    for (int i = first; i < first + count; ++i) expected.push_back(static_cast<char>(BandRow(band_, 0, 0)[i]));
  }
  EXPECT_EQ(SendBand(false, 1), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LaserRowSplit,
    testing::Values(SplitCase{"LastByteOnly", {284}, {{284, 1}}},
                    SplitCase{"Gap25IsOneTransfer", {0, 26}, {{0, 27}}},
                    SplitCase{"Gap26IsTwoTransfers", {0, 27}, {{0, 1}, {27, 1}}},
                    SplitCase{"ShortGapsJoinLongGapsSplit", {10, 20, 45, 100, 126, 284}, {{10, 36}, {100, 27}, {284, 1}}},
                    SplitCase{"NoLeadingOrTrailingZeros", {3, 4, 5}, {{3, 3}}}),
    [](const testing::TestParamInfo<SplitCase>& test) { return std::string(test.param.name); });

TEST_F(LaserPcl, FullRowIsOneTransferOf285) {
  std::string data;
  for (int i = 0; i < RowBytes; ++i) data += Put(3, i, static_cast<unsigned char>(i % 255 + 1));
  EXPECT_EQ(SendBand(false, 200), Esc("*p503y0X") + Esc("*r1A") + Esc("*b285W") + data);
}

TEST_F(LaserPcl, RelativeSecondRunOfARowMovesBackUpOneRow) {
  // The cursor is expected at row 500, column 0: the first run needs no
  // positioning, only the start of raster graphics.
  const std::string first = Put(0, 0, 0x80);
  const std::string second = Put(0, 27, 0x01);
  EXPECT_EQ(SendBand(true, 200, 500, 0), Esc("*r1A") + Esc("*b1W") + first + Esc("*rB") + Esc("*p-1y+216X") +
                                             Esc("*r1A") + Esc("*b1W") + second);
}

TEST_F(LaserPcl, RelativeMoveLeftOnTheExpectedRow) {
  // Expected column 99; the run starts at byte 12, column 96.
  const std::string data = Put(0, 12, 0x10);
  EXPECT_EQ(SendBand(true, 200, 500, 99), Esc("*p-3X") + Esc("*r1A") + Esc("*b1W") + data);
}

TEST_F(LaserPcl, RelativeMoveDownAndRight) {
  const std::string data = Put(7, 1, 0x10);
  EXPECT_EQ(SendBand(true, 200, 490, 0), Esc("*p+17y+8X") + Esc("*r1A") + Esc("*b1W") + data);
}

struct BandToBandCase {
  const char* name;
  bool relative;
  std::string skipOver;  // the positioning after the blank rows
};

class LaserBandToBand : public LaserPcl, public testing::WithParamInterface<BandToBandCase> {};

TEST_P(LaserBandToBand, PositionSurvivesFromBandToBand) {
  const BandToBandCase& c = GetParam();
  // Band 1 ends with a transfer on page row 199 at column 16; band 2 goes on
  // at the same column on row 200, then skips the blank rows 201 to 204.
  std::string data[3];
  const std::string transfers = Transfers(
      c.relative,
      [&] {
        band_.firstRow = 0;
        data[0] = Put(199, 2, 0x0f);
        LaserSendBandRows(band_, 200);
        ClearBand(band_);
        band_.firstRow = 200;
        data[1] = Put(0, 2, 0xf0);
        data[2] = Put(5, 2, 0x55);
        LaserSendBandRows(band_, 200);
      },
      199, 16);
  const std::string firstPositioning = c.relative ? "" : Esc("*p199y16X");
  EXPECT_EQ(transfers, firstPositioning + Esc("*r1A") + Esc("*b1W") + data[0] + Esc("*b1W") + data[1] + Esc("*rB") +
                           c.skipOver + Esc("*r1A") + Esc("*b1W") + data[2]);
}

INSTANTIATE_TEST_SUITE_P(Modes, LaserBandToBand,
                         testing::Values(BandToBandCase{"Absolute", false, Esc("*p205Y")},
                                         BandToBandCase{"Relative", true, Esc("*p+4Y")}),
                         [](const testing::TestParamInfo<BandToBandCase>& test) {
                           return std::string(test.param.name);
                         });

TEST_F(LaserPcl, OnlyTheRowsAskedForAreSent) {
  Put(10, 0, 0xff);
  EXPECT_EQ(SendBand(false, 10), "");
}

TEST_F(LaserPcl, FullDeviceIsADiskWriteErrorInTheLog) {
  const std::string logName = folder_.PathOf("STRELKOS.LOG");
  const ChildResult result = RunInChild("", [&] {
    // Standard error (which names the file that failed) has its own tests.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) return;
    RunLog log;
    OpenRunLog(log, logName);
    WriteLogLine(log, "Scale 100");
    LaserPclStart("/dev/full", false, &log);
    LaserPclEnd();
  });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "Disk write error\n");
  EXPECT_EQ(ReadWholeFile(logName), "Scale 100\r\nDisk write error\r\n");
}

TEST_F(LaserPcl, FullDiskLeavesNoPartialFile) {
  const std::string mountPoint = folder_.PathOf("small");
  std::filesystem::create_directory(mountPoint);
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=12k") != 0) GTEST_SKIP() << "no tmpfs to fill";
  const std::string name = mountPoint + "/page.pcl";
  const std::string logName = folder_.PathOf("STRELKO.LOG");
  // 200 full rows of 291 bytes each: far more than 12 kB.
  for (int row = 0; row < 200; ++row)
    for (int i = 0; i < RowBytes; ++i) Put(row, i, 0xff);
  const ChildResult result = RunInChild("", [&] {
    // Standard error (which names the file that failed) has its own tests.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) return;
    RunLog log;
    OpenRunLog(log, logName);
    SetExpectedPosition(false, 0, 0);
    LaserPclStart(name, false, &log);
    LaserSendBandRows(band_, 200);
    LaserPclEnd();
  });
  const bool left = std::filesystem::exists(name);
  ::umount(mountPoint.c_str());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "Disk write error\n");
  EXPECT_EQ(ReadWholeFile(logName), "Disk write error\r\n");
  EXPECT_FALSE(left);
}

}  // namespace
