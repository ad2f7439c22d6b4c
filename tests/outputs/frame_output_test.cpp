// A turned coordinate system and HP-GL/2 labels through a real program:
// trindlex's HP-GL output holds the page points every segment went to.
#include <gtest/gtest.h>

#include "tests/outputs/output_runs.h"

namespace {

struct PageCase {
  const char* name;
  const char* plot;
  std::vector<const char*> written;  // page points the HP-GL output holds
};

class PagePoints : public testing::TestWithParam<PageCase> {};

TEST_P(PagePoints, AreWhereThePlotPutsThem) {
  ScratchFolder folder;
  folder.Write("A.PLT", GetParam().plot);
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, TrindlexHpglJob("A", "out") + "0\n");
  ASSERT_TRUE(split.run.exited && split.run.exitCode == 0) << split.run.output;
  const std::string page = folder.Read("out.PLT");
  for (const char* point : GetParam().written) EXPECT_TRUE(Contains(page, point)) << point << "\n" << page;
}

INSTANTIATE_TEST_SUITE_P(
    Plots, PagePoints,
    testing::Values(
        // The triangle (1000, 2000), (3000, 2000), (2000, 3000) on the
        // 10300 x 7650 page, the system turned counter-clockwise about the
        // page corner that becomes its lower left.
        PageCase{"Unturned", "IN;SP1;RO0;PU1000,2000;PD3000,2000,2000,3000;",
                 {"PU1000,2000;", "PD3000,2000;", "PD2000,3000;"}},
        PageCase{"QuarterTurn", "IN;SP1;RO90;PU1000,2000;PD3000,2000,2000,3000;",
                 {"PU8300,1000;", "PD8300,3000;", "PD7300,2000;"}},
        PageCase{"HalfTurn", "IN;SP1;RO180;PU1000,2000;PD3000,2000,2000,3000;",
                 {"PU9300,5650;", "PD7300,5650;", "PD8300,4650;"}},
        PageCase{"ThreeQuarterTurn", "IN;SP1;RO270;PU1000,2000;PD3000,2000,2000,3000;",
                 {"PU2000,6650;", "PD2000,4650;", "PD3000,5650;"}},
        // IR0,0,100,100 puts P1 and P2 on the page's corners: user (1, 1)
        // of SC0,2,0,2 is the page's middle.
        PageCase{"RelativeScalingPoints", "IN;SP1;IR0,0,100,100;SC0,2,0,2;PU0,0;PD1,1;", {"PD5150,3825;"}},
        // An I of 18 points (254 units high, 29.45 per grid unit along, 31.75
        // across) centred on (5000, 3000) by LO5: its stem at x 5000 from
        // y 2873 to 3127, its bars from x 4971 to 5029.
        PageCase{"CentredLabel", "IN;SP1;SD2,1,4,18;SS;LO5;PA5000,3000;LBI\x03",
                 {"5029,3127;", "PD5000,2873;", "4971,2873;", "PD5029,2873;"}}),
    [](const testing::TestParamInfo<PageCase>& test) { return std::string(test.param.name); });

}  // namespace
