// The band loop on several processors against the one-processor loop: the
// same rows at the same page rows, the same console lines, the same count.
#include "print/parallel_bands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "deskjet/deskjet_raster.h"
#include "platform/memory.h"
#include "print/page_driver.h"
#include "tests/deskjet/reach_drawing.h"

namespace {

struct Sent {
  std::vector<std::string> rows;  // page row, then every plane's bytes
  std::string console;
  std::uint64_t finished = 0;
};

struct Case {
  const char* name;
  int planes;          // 3: the DeskJet drawing; 1: DrawReach
  int blocksPerPlane;  // stripes per band
  int threads;         // 1: the one-processor loop
  std::int32_t firstRow;
  int vectors;
  int lowestRow;  // rows of the vectors' first ends: lowestRow-ish up to this
  int maxWidth;
  unsigned seed;
  bool spareMemory = true;  // false: no block beyond the band can be had
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ParallelBandsTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    SetMemoryLimit(0);
    ReleaseVectors();
    PrepareStampMasks();
  }
  void TearDown() override {
    SetMemoryLimit(0);
    FreeBand(band_);
    ReleaseVectors();
  }

  void Fill(const Case& c) {
    ReleaseVectors();
    std::mt19937 random(c.seed);
    std::uniform_int_distribution<int> row(c.firstRow - 30, c.lowestRow), column(-40, 2320), width(0, c.maxWidth),
        colour(0, 20), shape(0, 9), longRun(100, 1200);
    for (int i = 0; i < c.vectors; ++i) {
      int x1 = row(random), x2 = row(random);
      if (x2 < x1) std::swap(x1, x2);
      if (shape(random) < 7)
        x2 = std::min(x1 + shape(random) * 3, 32767);  // mostly short, as plots are
      else if (shape(random) == 0)
        x2 = std::min(x1 + longRun(random), 32767);
      int w = width(random);
      if (shape(random) == 9 && shape(random) == 9) w = 255;  // the widest pen reaches 254 rows down
      const PlotVector v{static_cast<std::int16_t>(x1),
                         static_cast<std::int16_t>(column(random)),
                         static_cast<std::int16_t>(x2),
                         static_cast<std::int16_t>(column(random)),
                         static_cast<std::uint8_t>(w),
                         static_cast<std::uint8_t>(colour(random))};
      ASSERT_TRUE(StoreVectorRecord(v));
      ++Vectors.count;
    }
  }

  Sent Run(const Case& c, int threads) {
    SetMemoryLimit(0);
    Fill(c);
    FreeBand(band_);
    EXPECT_TRUE(AllocateBand(band_, c.planes, c.blocksPerPlane));
    if (!c.spareMemory) SetMemoryLimit(MemoryInUse());
    band_.firstRow = c.firstRow;
    band_.lastRow = c.firstRow + band_.bandRows - 1;
    Sent sent;
    auto send = [&](const BandBitmap& band, int rows) {
      for (int r = 0; r < rows; ++r) {
        std::string row = std::to_string(band.firstRow + r) + ":";
        for (int p = 0; p < band.planes; ++p) row.append(reinterpret_cast<const char*>(BandRow(band, p, r)), RowBytes);
        sent.rows.push_back(row);
      }
    };
    testing::internal::CaptureStdout();
    if (c.planes == 3)
      sent.finished = DrawStoredPage(band_, DrawDeskJetVector, send, threads);
    else
      sent.finished = DrawStoredPage(band_, DrawReach, send, threads);
    sent.console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Vectors.left, 0u) << "every vector is finished";
    return sent;
  }

  BandBitmap band_;
};

TEST_P(ParallelBandsTest, SendsWhatOneProcessorSends) {
  const Case& c = GetParam();
  const Sent one = Run(c, 1);
  const Sent many = Run(c, c.threads);
  EXPECT_EQ(many.console, one.console);
  EXPECT_EQ(many.finished, one.finished);
  EXPECT_EQ(many.finished, static_cast<std::uint64_t>(c.vectors));
  ASSERT_EQ(many.rows.size(), one.rows.size());
  for (std::size_t i = 0; i < one.rows.size(); ++i) ASSERT_EQ(many.rows[i], one.rows[i]) << "row " << i;
}

// Pages of few and many bands, vectors above the first band, thin and wide
// pens, a last band that ends inside a stripe, or that holds nothing but
// the bottom of a wide pen; workers with the band's blocks alone.
INSTANTIATE_TEST_SUITE_P(Bands, ParallelBandsTest,
                         ::testing::Values(Case{"DeskJetFourBlocks", 3, 4, 4, 0, 20000, 2500, 12, 1},
                                           Case{"DeskJetTwoBlocksThreeThreads", 3, 2, 3, 0, 8000, 1900, 9, 2},
                                           Case{"DeskJetMoreThreadsThanStripes", 3, 3, 8, 0, 5000, 3100, 20, 3},
                                           Case{"DeskJetOneVector", 3, 4, 4, 0, 1, 300, 4, 4},
                                           Case{"DeskJetNoMemoryBeyondTheBand", 3, 2, 6, 0, 6000, 2500, 12, 9, false},
                                           Case{"LaserNoMemoryBeyondTheBand", 1, 3, 8, 55, 6000, 2500, 40, 10, false},
                                           Case{"DeskJetAllAboveThePage", 3, 2, 2, 0, 300, -5, 3, 5},
                                           Case{"LaserFifteenBlocks", 1, 15, 8, 137, 20000, 3300, 8, 6},
                                           Case{"LaserPagesBelow", 1, 5, 4, -90, 3000, 9000, 255, 7},
                                           Case{"LaserTwoBlocks", 1, 2, 2, 412, 4000, 2000, 30, 8}),
                         [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

// Two vectors stored against the order of their rows are drawn in one band.
TEST(ParallelBandsEdges, VectorsStoredAgainstTheirRowOrderAreDrawnInOneBand) {
  SetMemoryLimit(0);
  ReleaseVectors();
  PrepareStampMasks();
  Vectors.count = 2;
  ASSERT_TRUE(StoreVectorRecord({10, 8, 10, 8, 1, 7}));
  ASSERT_TRUE(StoreVectorRecord({0, 0, 0, 0, 1, 7}));  // above the one stored before
  BandBitmap band;
  ASSERT_TRUE(AllocateBand(band, 3, 4));
  band.firstRow = 0;
  band.lastRow = band.bandRows - 1;
  std::vector<int> rows;
  testing::internal::CaptureStdout();
  const std::uint64_t finished =
      DrawStoredPage(band, DrawDeskJetVector, [&](const BandBitmap&, int n) { rows.push_back(n); }, 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Rasterizing...Printing...100% Done\n");
  EXPECT_EQ(finished, 2u);
  EXPECT_EQ(rows, std::vector<int>{11});  // one send: rows 0..10
  FreeBand(band);
  ReleaseVectors();
}

// A band writer whose rows can be encoded apart from their writing, as the
// DeskJet's: on several processors the workers encode and the main thread
// writes what they made, and the stream is the one-processor stream.
struct EncodingWriter {
  std::string* stream;
  int* encodings;
  static std::size_t MostRowBytes(int n) { return static_cast<std::size_t>(n) * (12 + 3 * RowBytes); }
  static std::size_t EncodeRows(const BandBitmap& band, int n, unsigned char* bytes) {
    std::size_t count = 0;
    for (int r = 0; r < n; ++r) {
      const std::string row = std::to_string(band.firstRow + r) + ":";
      std::memcpy(bytes + count, row.data(), row.size());
      count += row.size();
      for (int p = 0; p < band.planes; ++p) {
        std::memcpy(bytes + count, BandRow(band, p, r), RowBytes);
        count += RowBytes;
      }
    }
    return count;
  }
  void Start() const {}
  void Rows(const BandBitmap& band, int n) const {
    std::vector<unsigned char> bytes(MostRowBytes(n));
    stream->append(reinterpret_cast<const char*>(bytes.data()), EncodeRows(band, n, bytes.data()));
  }
  void WriteBytes(const unsigned char* bytes, std::size_t count) const {
    stream->append(reinterpret_cast<const char*>(bytes), count);
    ++*encodings;
  }
  void End() const {}
};

TEST(ParallelBandsEncoding, WorkersEncodeTheStreamOfOneProcessor) {
  SetMemoryLimit(0);
  PrepareStampMasks();
  struct Page {
    std::string stream, console;
    int writes = 0;
  };
  auto print = [](int processors, bool spareMemory) {
    ReleaseVectors();
    std::mt19937 random(41);
    std::uniform_int_distribution<int> row(-20, 2700), column(-30, 2300), length(0, 300), width(1, 40);
    for (int i = 0; i < 15000; ++i) {
      const int x1 = row(random);
      const PlotVector v{static_cast<std::int16_t>(x1), static_cast<std::int16_t>(column(random)),
                         static_cast<std::int16_t>(x1 + length(random) % (i % 4 == 0 ? 300 : 8)),
                         static_cast<std::int16_t>(column(random)), static_cast<std::uint8_t>(width(random)),
                         static_cast<std::uint8_t>(i % 8)};
      EXPECT_TRUE(StoreVectorRecord(v));
      ++Vectors.count;
    }
    BandBitmap band;
    EXPECT_TRUE(AllocateBand(band, 3, 3));
    band.firstRow = 0;
    band.lastRow = band.bandRows - 1;
    // Memory for the band's blocks alone: no buffer for the encoded rows,
    // which are then encoded as they are sent.
    if (!spareMemory) SetMemoryLimit(MemoryInUse());
    Page page;
    int encodings = 0;
    testing::internal::CaptureStdout();
    PrintStoredPage(EncodingWriter{&page.stream, &encodings}, band, DrawDeskJetVector, processors);
    page.console = testing::internal::GetCapturedStdout();
    page.writes = encodings;
    SetMemoryLimit(0);
    FreeBand(band);
    ReleaseVectors();
    return page;
  };
  const Page one = print(1, true);
  EXPECT_EQ(one.writes, 0) << "one processor sends each band as it is drawn";
  EXPECT_GT(one.stream.size(), 2000u * (RowBytes * 3));
  for (const bool spareMemory : {true, false}) {
    const Page many = print(4, spareMemory);
    EXPECT_EQ(many.console, one.console);
    EXPECT_TRUE(many.stream == one.stream) << (spareMemory ? "encoded by the workers" : "no memory to spare");
    if (spareMemory)
      EXPECT_GT(many.writes, 0) << "the workers encoded the stripes";
    else
      EXPECT_EQ(many.writes, 0);
  }
}

}  // namespace
