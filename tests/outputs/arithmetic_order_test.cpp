// The page points of the HP-GL output where the order of the additions and
// multiplications decides the rounded unit: each plot's point lies within a
// last bit of a half unit, so only the written order gives it.
#include <gtest/gtest.h>

#include "tests/outputs/output_runs.h"

namespace {

struct OrderCase {
  const char* name;
  const char* plot;
  const char* written;  // the segment the HP-GL output holds
  const char* notWritten;
};

class ArithmeticOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(ArithmeticOrder, DecidesTheRoundedPagePoint) {
  ScratchFolder folder;
  folder.Write("A.PLT", GetParam().plot);
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, TrindlexHpglJob("A", "out") + "0\n");
  ASSERT_TRUE(split.run.exited) << split.run.output;
  const std::string page = folder.Read("out.PLT");
  EXPECT_TRUE(Contains(page, GetParam().written)) << page;
  EXPECT_FALSE(Contains(page, GetParam().notWritten)) << page;
}

INSTANTIATE_TEST_SUITE_P(
    Plots, ArithmeticOrder,
    testing::Values(
        // IW moves the pen by pen + old centre - new centre, from the left.
        OrderCase{"WindowShift", "IN;SP1;PA1000,4048.7;PR0,-449.2;IW;CI892.8,10;", "PD1893,3600", "PD1893,3599"},
        // The circle's chord end is cos t x sx x radius, from the left.
        OrderCase{"CircleChord", "IN;SP1;SC0,10000,0,1440;PA5000,200;CI109.4;", "PD5345,1005", "PD5345,1006"}),
    [](const testing::TestParamInfo<OrderCase>& test) { return std::string(test.param.name); });

}  // namespace
