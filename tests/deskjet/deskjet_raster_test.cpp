// The DeskJet rasterizer: pen stamps in the three planes, the walk along a
// vector, and the band loop over the sorted store.
#include "deskjet/deskjet_raster.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "deskjet/pen_table.h"
#include "platform/memory.h"
#include "print/page_driver.h"

namespace {

constexpr int Cyan = 0, Magenta = 1, Yellow = 2;
constexpr int ColourK = 7, ColourA = 8;

bool Dot(const BandBitmap& band, int plane, int row, int column) {
  return (BandRow(band, plane, row - band.firstRow)[column / 8] >> (7 - column % 8)) & 1;
}

int DotsInPlane(const BandBitmap& band, int plane) {
  int n = 0;
  for (int r = 0; r < band.bandRows; ++r)
    for (int b = 0; b < RowBytes; ++b) n += __builtin_popcount(BandRow(band, plane, r)[b]);
  return n;
}

class DeskJetRasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMemoryLimit(0);
    ReleaseVectors();
    PrepareStampMasks();
    ASSERT_TRUE(AllocateBand(band, 3, 1));
    band.firstRow = 0;
    band.lastRow = band.bandRows - 1;
  }
  void TearDown() override {
    FreeBand(band);
    ReleaseVectors();
  }
  static StampMasks Masks(int width, int colour) { return MasksForPen(width, LookupColour(colour).planeCoverage); }
  BandBitmap band;
};

TEST_F(DeskJetRasterTest, OneDotOfBlackSetsTheSameDotInAllThreePlanes) {
  PenStamp(band, 17, 42, Masks(1, ColourK));
  for (int p : {Cyan, Magenta, Yellow}) {
    EXPECT_TRUE(Dot(band, p, 17, 42));
    EXPECT_EQ(DotsInPlane(band, p), 1);
  }
}

TEST_F(DeskJetRasterTest, AzureIsSolidCyanWithAOneDotMagentaDiagonal) {
  PenStamp(band, 10, 100, Masks(4, ColourA));
  EXPECT_EQ(DotsInPlane(band, Cyan), 16);
  for (int r = 10; r < 14; ++r)
    for (int c = 100; c < 104; ++c) EXPECT_TRUE(Dot(band, Cyan, r, c));
  // The diagonal moves one column to the left on each row: 103, 102, 101, 100.
  EXPECT_EQ(DotsInPlane(band, Magenta), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Dot(band, Magenta, 10 + i, 103 - i)) << "row " << 10 + i;
  EXPECT_EQ(DotsInPlane(band, Yellow), 0);
}

TEST_F(DeskJetRasterTest, MaskWidthsRoundHalvesAwayFromZero) {
  struct Case {
    int width, quarters;
    std::uint32_t mask;
  };
  // w x k / 4: 4/4 -> 1, 2/4 -> 1, 18/4 -> 5, 1/4 -> 0, 9 x 4 / 4 -> 9.
  for (const Case& c : {Case{4, 1, 0x1}, Case{2, 1, 0x1}, Case{6, 3, 0x1F}, Case{1, 1, 0}, Case{9, 4, 0x1FF}}) {
    const std::uint8_t coverage[3] = {static_cast<std::uint8_t>(c.quarters), 0, 0};
    EXPECT_EQ(MasksForPen(c.width, coverage).plane[0], c.mask) << c.width << " x " << c.quarters;
  }
}

TEST_F(DeskJetRasterTest, AStampPastTheLastColumnStopsAtColumn2279) {
  PenStamp(band, 5, 2278, Masks(4, ColourK));
  EXPECT_EQ(DotsInPlane(band, Cyan), 8);  // columns 2278 and 2279 of rows 5..8
  for (int r = 5; r < 9; ++r) {
    EXPECT_TRUE(Dot(band, Cyan, r, 2278));
    EXPECT_TRUE(Dot(band, Cyan, r, 2279));
  }
  EXPECT_EQ(BandRow(band, Cyan, 9)[0], 0);  // nothing spills into the next row
}

TEST_F(DeskJetRasterTest, AVectorFromAboveThePageIsDrawnFromRowZeroOn) {
  // Thickness 1, from row -5 to row 4 straight down column 50.
  DrawDeskJetVector({-5, 50, 4, 50, 1, ColourK}, band);
  EXPECT_EQ(DotsInPlane(band, Cyan), 5);
  for (int r = 0; r <= 4; ++r) EXPECT_TRUE(Dot(band, Cyan, r, 50));
}

TEST_F(DeskJetRasterTest, TheWalkStampsEveryPenWidth) {
  // Across the page (x1 = x2): stamps at columns 0, 3, 6, 9 of a 3-dot pen
  // cover columns 0..11 without a gap and without overlap.
  DrawDeskJetVector({20, 0, 20, 9, 3, ColourK}, band);
  EXPECT_EQ(DotsInPlane(band, Cyan), 3 * 12);
  for (int c = 0; c < 12; ++c) EXPECT_TRUE(Dot(band, Cyan, 22, c)) << "column " << c;
  // A vector of no length is one stamp.
  ClearBand(band);
  DrawDeskJetVector({30, 30, 30, 30, 2, ColourK}, band);
  EXPECT_EQ(DotsInPlane(band, Cyan), 4);
}

TEST_F(DeskJetRasterTest, StampsAlongAVectorEqualSingleStampsInEveryColourAndWidth) {
  // A vector of no length is one stamp at its end, drawn the way vectors
  // are; PenStamp draws it square by square. Both must set the same dots,
  // at the row's ends and at the band's edges too.
  BandBitmap single;
  ASSERT_TRUE(AllocateBand(single, 3, 1));
  single.firstRow = band.firstRow = 100;
  single.lastRow = band.lastRow = 299;
  std::mt19937 random(5);
  std::uniform_int_distribution<int> row(90, 305), column(-12, 2290), width(1, 20), colour(1, 20);
  for (int i = 0; i < 4000; ++i) {
    const auto x = static_cast<std::int16_t>(row(random)), y = static_cast<std::int16_t>(column(random));
    const int w = width(random), c = colour(random);
    DrawDeskJetVector({x, y, x, y, static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(c)}, band);
    PenStamp(single, x, y, Masks(w, c));
  }
  for (int p = 0; p < 3; ++p)
    for (int r = 0; r < band.bandRows; ++r)
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(BandRow(band, p, r)), RowBytes),
                std::string(reinterpret_cast<const char*>(BandRow(single, p, r)), RowBytes))
          << "plane " << p << " row " << r;
  FreeBand(single);
}

// The walk as the rasterizer's description gives it, dot by dot: the
// Bresenham steps with the distance test at every point, each stamp set by
// PenStamp.
void WalkDotByDot(const PlotVector& v, const BandBitmap& band) {
  const int w = v.thickness;
  const StampMasks masks = MasksForPen(w, LookupColour(v.colour).planeCoverage);
  int x = v.x1, y = v.y1;
  int dx = std::abs(v.x2 - v.x1), dy = std::abs(v.y2 - v.y1);
  const int sx = (v.x2 > v.x1) - (v.x2 < v.x1), sy = (v.y2 > v.y1) - (v.y2 < v.y1);
  const bool steep = dy > dx;
  if (steep) std::swap(dx, dy);
  int err = 2 * dy - dx;
  int lastX = x - w, lastY = y - w;
  for (int i = 1; i <= dx; ++i) {
    if (x > band.lastRow) break;
    if (std::abs(x - lastX) >= w || std::abs(y - lastY) >= w) {
      PenStamp(band, x, y, masks);
      lastX = x;
      lastY = y;
    }
    while (err >= 0) {
      (steep ? x : y) += steep ? sx : sy;
      err -= 2 * dx;
    }
    (steep ? y : x) += steep ? sy : sx;
    err += 2 * dy;
  }
  if (std::abs(x - lastX) >= w || std::abs(y - lastY) >= w) PenStamp(band, x, y, masks);
}

TEST_F(DeskJetRasterTest, TheWalkSetsTheDotsOfTheDotByDotWalk) {
  // Vectors in every direction and of every slope, up and down the page
  // too, crossing the band's edges and the 200-row block boundary of a
  // two-block band, reaching past both ends of the row, in every width and
  // colour: the same dots as the walk that tests every point.
  BandBitmap reference;
  FreeBand(band);
  ASSERT_TRUE(AllocateBand(band, 3, 2));
  ASSERT_TRUE(AllocateBand(reference, 3, 2));
  reference.firstRow = band.firstRow = 400;
  reference.lastRow = band.lastRow = 799;
  std::mt19937 random(23);
  std::uniform_int_distribution<int> row(300, 900), column(-40, 2320), length(0, 120), width(1, 20), colour(0, 20);
  for (int i = 0; i < 20000; ++i) {
    const int x1 = row(random), y1 = column(random);
    // Short vectors mostly, some long ones across the whole band.
    const int reach = i % 10 == 0 ? 600 : length(random);
    std::uniform_int_distribution<int> offset(-reach, reach);
    const PlotVector v{static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                       static_cast<std::int16_t>(x1 + offset(random)), static_cast<std::int16_t>(y1 + offset(random)),
                       static_cast<std::uint8_t>(width(random)), static_cast<std::uint8_t>(colour(random))};
    DrawDeskJetVector(v, band);
    WalkDotByDot(v, reference);
    if (i % 1000 == 999) {
      for (int p = 0; p < 3; ++p)
        for (int r = 0; r < band.bandRows; ++r)
          ASSERT_EQ(std::string(reinterpret_cast<const char*>(BandRow(band, p, r)), RowBytes),
                    std::string(reinterpret_cast<const char*>(BandRow(reference, p, r)), RowBytes))
              << "plane " << p << " row " << r << " after vector " << i;
      ClearBand(band);
      ClearBand(reference);
    }
  }
  FreeBand(reference);
}

// Runs the band loop over the stored vectors with a band of the given blocks
// per plane and returns every row sent, three planes each, in order.
std::vector<std::string> RowsSent(BandBitmap& band, int blocksPerPlane, std::string* console = nullptr) {
  FreeBand(band);
  EXPECT_TRUE(AllocateBand(band, 3, blocksPerPlane));
  band.firstRow = 0;
  band.lastRow = band.bandRows - 1;
  std::vector<std::string> rows;
  testing::internal::CaptureStdout();
  DrawStoredPage(
      band, DrawDeskJetVector,
      [&](const BandBitmap& sent, int n) {
        for (int r = 0; r < n; ++r) {
          std::string row;
          for (int p = 0; p < 3; ++p) row.append(reinterpret_cast<const char*>(BandRow(sent, p, r)), RowBytes);
          rows.push_back(row);
        }
      },
      1);
  const std::string text = testing::internal::GetCapturedStdout();
  if (console != nullptr) *console = text;
  return rows;
}

TEST_F(DeskJetRasterTest, ALongVectorIsPrintedWholeAcrossBands) {
  Vectors.count = 1;
  ASSERT_TRUE(StoreVectorRecord({0, 10, 650, 10, 1, ColourK}));
  std::string console;
  const std::vector<std::string> rows = RowsSent(band, 1, &console);
  ASSERT_EQ(rows.size(), 651u);  // rows 0..650: three full bands and 51 rows
  for (const std::string& row : rows) EXPECT_EQ(static_cast<unsigned char>(row[1]), 0x20) << "column 10 in every row";
  EXPECT_EQ(console,
            "Rasterizing...Printing...  0% Done\nRasterizing...Printing...  0% Done\n"
            "Rasterizing...Printing...  0% Done\nRasterizing...Printing...100% Done\n");
  EXPECT_EQ(Vectors.left, 0u);
}

TEST_F(DeskJetRasterTest, TheRowsSentDoNotDependOnTheBandHeight) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> row(-20, 1500), column(-30, 2300), width(1, 9), colour(1, 20);
  auto fill = [&] {
    ReleaseVectors();
    random.seed(11);
    for (int i = 0; i < 3000; ++i) {
      std::int16_t x1 = static_cast<std::int16_t>(row(random)), x2 = static_cast<std::int16_t>(row(random));
      if (x2 < x1) std::swap(x1, x2);
      PlotVector v{x1, static_cast<std::int16_t>(column(random)), x2, static_cast<std::int16_t>(column(random)),
                   static_cast<std::uint8_t>(width(random)), static_cast<std::uint8_t>(colour(random))};
      ASSERT_TRUE(StoreVectorRecord(v));
      ++Vectors.count;
    }
  };
  fill();
  const std::vector<std::string> small = RowsSent(band, 1);
  fill();
  const std::vector<std::string> large = RowsSent(band, 4);
  ASSERT_EQ(small.size(), large.size());
  EXPECT_TRUE(small == large);
  EXPECT_GE(small.size(), 1500u);
}

TEST_F(DeskJetRasterTest, AnEmptyListSendsOneBlankRow) {
  std::string console;
  const std::vector<std::string> rows = RowsSent(band, 4, &console);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], std::string(3 * RowBytes, '\0'));
  EXPECT_EQ(console, "Rasterizing...Printing...100% Done\n");
}

}  // namespace
