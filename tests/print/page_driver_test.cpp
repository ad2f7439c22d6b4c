// The page drivers with a band writer that records its calls: the job start,
// the rows of every band in page order and the job end, around the band
// loops' progress reports and the console lines the driver makes of them.
#include "print/page_driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "print/band_bitmap.h"
#include "print/band_loop.h"
#include "print/band_progress.h"
#include "print/parallel_bands.h"
#include "print/vector_store.h"

namespace {

// Every call as a line: "Start", "Rows FIRST N" (the band's first page row
// and the rows written), "End", and what the test adds between them.
struct RecordingWriter {
  std::vector<std::string>* calls;
  void Start() const { calls->push_back("Start"); }
  void Rows(const BandBitmap& band, int n) const {
    calls->push_back("Rows " + std::to_string(band.firstRow) + " " + std::to_string(n));
  }
  void End() const { calls->push_back("End"); }
};

// A dot in column 0 of the vector's first row, where the band holds it.
void DrawFirstRow(const PlotVector& v, const BandBitmap& band) {
  if (v.x1 >= band.firstRow && v.x1 <= band.lastRow) BandRow(band, 0, v.x1 - band.firstRow)[0] |= 0x80;
}

struct Step {
  BandStep step;
  std::uint64_t finished, count;
  bool operator==(const Step&) const = default;
};
void PrintTo(const Step& s, std::ostream* out) {
  *out << (s.step == BandStep::Drawing ? "Drawing" : s.step == BandStep::Sending ? "Sending" : "Sent") << " "
       << s.finished << "/" << s.count;
}

class PageDriverTest : public testing::Test {
 protected:
  void SetUp() override { ReleaseVectors(); }
  void TearDown() override {
    FreeBand(band_);
    ReleaseVectors();
  }

  // Vectors of the given first and last rows, pen width 1, and a band
  // of one block (200 rows) at row 0.
  void StorePage(const std::vector<std::pair<int, int>>& rows) {
    for (const auto& [first, last] : rows) {
      ASSERT_TRUE(StoreVectorRecord({static_cast<std::int16_t>(first), 0, static_cast<std::int16_t>(last), 0, 1, 0}));
      ++Vectors.count;
    }
    ASSERT_TRUE(AllocateBand(band_, 1, 1));
    band_.firstRow = 0;
    band_.lastRow = band_.bandRows - 1;
  }

  BandBitmap band_;
};

// Four vectors, each finished in another of four bands of 200 rows; the
// second reaches from the first band into the second. The last band is
// written down to the last row reached, 610.
const std::vector<std::pair<int, int>> FourBands = {{5, 5}, {150, 250}, {420, 420}, {610, 610}};

// What both loops report: each band drawn, sent and done, with the vectors
// finished in the bands sent so far.
const std::vector<Step> FourBandSteps = {
    {BandStep::Drawing, 0, 4}, {BandStep::Sending, 0, 4}, {BandStep::Sent, 1, 4},
    {BandStep::Drawing, 1, 4}, {BandStep::Sending, 1, 4}, {BandStep::Sent, 2, 4},
    {BandStep::Drawing, 2, 4}, {BandStep::Sending, 2, 4}, {BandStep::Sent, 3, 4},
    {BandStep::Drawing, 3, 4}, {BandStep::Sending, 3, 4}, {BandStep::Sent, 4, 4},
};

TEST_F(PageDriverTest, BothLoopsReportEveryBandOfThePage) {
  for (const int threads : {1, 3}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    ReleaseVectors();
    FreeBand(band_);
    StorePage(FourBands);
    std::vector<Step> steps;
    auto record = [&](const BandProgress& p) { steps.push_back({p.step, p.finished, p.count}); };
    auto none = [](const BandBitmap&, int) {};
    const std::uint64_t finished = threads == 1 ? RasterizeBands(band_, DrawFirstRow, none, record)
                                                : RasterizeBandsInParallel(band_, DrawFirstRow, none, record, threads);
    EXPECT_EQ(finished, 4u);
    EXPECT_EQ(steps, FourBandSteps);
  }
}

TEST_F(PageDriverTest, AnEmptyPageIsOneBandDone) {
  StorePage({});
  std::vector<Step> steps;
  std::vector<int> sent;
  RasterizeBands(
      band_, DrawFirstRow, [&](const BandBitmap&, int n) { sent.push_back(n); },
      [&](const BandProgress& p) { steps.push_back({p.step, p.finished, p.count}); });
  EXPECT_EQ(steps, (std::vector<Step>{{BandStep::Drawing, 0, 0}, {BandStep::Sending, 0, 0}, {BandStep::Sent, 0, 0}}));
  EXPECT_EQ(DonePercentage(BandProgress{BandStep::Sent, 0, 0}), 100);
  EXPECT_EQ(sent, std::vector<int>{1});  // the blank row 0
}

TEST(BandProgressLines, ThePercentageIsTruncatedInThreeCharacters) {
  testing::internal::CaptureStdout();
  ConsoleBandProgress report;
  for (const std::uint64_t finished : {0u, 1u, 2u, 3u}) {
    report(BandProgress{BandStep::Drawing, finished, 3});
    report(BandProgress{BandStep::Sending, finished, 3});
    report(BandProgress{BandStep::Sent, finished, 3});
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Rasterizing...Printing...  0% Done\nRasterizing...Printing... 33% Done\n"
            "Rasterizing...Printing... 66% Done\nRasterizing...Printing...100% Done\n");
}

TEST_F(PageDriverTest, AStoredPageIsStartBandsAndEnd) {
  for (const int processors : {1, 3}) {
    SCOPED_TRACE("processors " + std::to_string(processors));
    ReleaseVectors();
    FreeBand(band_);
    StorePage(FourBands);
    std::vector<std::string> calls;
    std::vector<std::string> firstRows;  // the rows with a dot, as written
    struct DotsWriter : RecordingWriter {
      std::vector<std::string>* dots;
      void Rows(const BandBitmap& band, int n) const {
        RecordingWriter::Rows(band, n);
        for (int r = 0; r < n; ++r)
          if (BandRow(band, 0, r)[0] != 0) dots->push_back(std::to_string(band.firstRow + r));
      }
    };
    testing::internal::CaptureStdout();
    const std::uint64_t finished =
        PrintStoredPage(DotsWriter{{&calls}, &firstRows}, band_, DrawFirstRow, processors,
                        [&](std::uint64_t n) { calls.push_back("before end " + std::to_string(n)); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Rasterizing...Printing... 25% Done\nRasterizing...Printing... 50% Done\n"
              "Rasterizing...Printing... 75% Done\nRasterizing...Printing...100% Done\n");
    EXPECT_EQ(finished, 4u);
    EXPECT_EQ(calls, (std::vector<std::string>{"Start", "Rows 0 200", "Rows 200 200", "Rows 400 200", "Rows 600 11",
                                               "before end 4", "End"}));
    EXPECT_EQ(firstRows, (std::vector<std::string>{"5", "150", "420", "610"}));
  }
}

// The band of one block at FIRST; every pass reaches down to MAXIMUM.
struct PassCase {
  const char* label;
  std::int32_t firstRow, maximumRow;
  std::vector<std::string> calls;
};
void PrintTo(const PassCase& c, std::ostream* out) { *out << c.label; }

const PassCase PassCases[] = {
    {"two_bands", 112, 500, {"Start", "pass at 112", "Rows 112 200", "pass at 312", "Rows 312 200", "End"}},
    {"within_the_band", 112, 311, {"Start", "pass at 112", "Rows 112 200", "End"}},
    // The next band's first row is reached: one more pass, which draws nothing.
    {"on_the_next_band", 112, 312, {"Start", "pass at 112", "Rows 112 200", "pass at 312", "Rows 312 200", "End"}},
    // Nothing drawn on the page: the next band would reach it, yet one pass ends it.
    {"negative_maximum_row", -300, -5, {"Start", "pass at -300", "Rows -300 200", "End"}},
};

class PassDriverTest : public testing::TestWithParam<PassCase> {
 protected:
  void TearDown() override { FreeBand(band_); }
  BandBitmap band_;
};

TEST_P(PassDriverTest, APageByPassesSendsABandAfterEveryPass) {
  const PassCase& c = GetParam();
  ASSERT_TRUE(AllocateBand(band_, 1, 1));
  band_.firstRow = c.firstRow;
  band_.lastRow = c.firstRow + band_.bandRows - 1;
  std::vector<std::string> calls;
  testing::internal::CaptureStdout();
  const long passes = PrintPageByPasses(RecordingWriter{&calls}, band_, [&] {
    calls.push_back("pass at " + std::to_string(band_.firstRow));
    EXPECT_EQ(BandRow(band_, 0, 0)[0], 0) << "each pass starts on a cleared band";
    BandRow(band_, 0, 0)[0] = 0xFF;
    return c.maximumRow;
  });
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(calls, c.calls);
  std::string expected;
  for (long pass = 1; pass <= passes; ++pass) expected += "\nPass No. " + std::to_string(pass) + "\nPrinting...\n";
  EXPECT_EQ(console, expected);
  EXPECT_EQ(static_cast<std::size_t>(passes), (c.calls.size() - 2) / 2);
}

INSTANTIATE_TEST_SUITE_P(Bands, PassDriverTest, testing::ValuesIn(PassCases),
                         [](const testing::TestParamInfo<PassCase>& test) { return std::string(test.param.label); });

}  // namespace
