// Placement answers that leave no finite page (an angle whose radians
// overflow, an origin or a scale of 1e308) are refused as a malformed
// number is: the run ends with run-time error 106 before any output holds
// an infinite or undefined number, and the old outputs stay.
#include <gtest/gtest.h>

#include "tests/outputs/output_runs.h"

namespace {

const std::string kOldPage = "the old page\r\n";

struct PlacementCase {
  const char* name;
  std::string answers;  // percentage, angle, origin: one per line
  std::string lastPrompt;  // the prompt whose answer is refused
};
void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

// The report follows the refused answer's prompt (the converter's
// percentage prompt ends in two blanks).
bool ReportedAfter(const std::string& output, const std::string& prompt) {
  const std::size_t at = output.rfind(prompt);
  if (at == std::string::npos) return false;
  const std::size_t report = output.find_first_not_of(' ', at + prompt.size());
  return report != std::string::npos && output.compare(report, std::string::npos,
                                                       "Runtime error 106: invalid numeric format\n") == 0;
}

class UnplaceableAnswer : public testing::TestWithParam<PlacementCase> {};

TEST_P(UnplaceableAnswer, EndsTheConverterAsAMalformedNumberDoes) {
  const PlacementCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", "IN;SP1;PU0,0;PD1000,2000;");
  folder.Write("pic.MF", kOldPage);
  // The placement is changed, no preview, the page accepted.
  const std::string answers = "pic\n1\nA\ny\n" + c.answers + "n\ny\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0\n";
  const SplitRun split = RunSplit(folder, ZENKETT_PATH, answers);
  EXPECT_EQ(split.run.exitCode, 106) << split.run.output;
  EXPECT_TRUE(ReportedAfter(split.run.output, c.lastPrompt))
      << split.run.output;
  EXPECT_EQ(folder.Read("pic.MF"), kOldPage);
}

TEST_P(UnplaceableAnswer, EndsAPrintingProgramToo) {
  const PlacementCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", "IN;SP1;PU0,0;PD1000,2000;");
  folder.Write("out.PLT", kOldPage);
  // The placement is changed, no preview, HP-GL output alone.
  const std::string answers = "1\nA\ny\n" + c.answers + "n\nn\nn\ny\nout\n0\n";
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, answers);
  EXPECT_EQ(split.run.exitCode, 106) << split.run.output;
  EXPECT_TRUE(ReportedAfter(split.run.output, c.lastPrompt))
      << split.run.output;
  EXPECT_EQ(folder.Read("out.PLT"), kOldPage);
}

const std::string kAngle = "Angle of rotation in degrees? (CCW)";
const std::string kOrigin = "Position of origin in cm? (X<sp>Y)";

INSTANTIATE_TEST_SUITE_P(
    Answers, UnplaceableAnswer,
    testing::Values(
        // 1e308 % is a scale of 1e306, which takes a plotter unit of 1e4 past the largest double.
        PlacementCase{"Scale", "1e308\n0\n0 0\n", "Percentage of full-size?"},
        // 1e308 x 3.141593 overflows: the cosine of an infinite angle is undefined.
        PlacementCase{"Angle", "100\n1e308\n0 0\n", kAngle},
        PlacementCase{"NegativeAngle", "100\n-1e308\n0 0\n", kAngle},
        PlacementCase{"OriginX", "100\n0\n1e308 0\n", kOrigin},
        PlacementCase{"OriginY", "100\n0\n0 -1e308\n", kOrigin}),
    [](const testing::TestParamInfo<PlacementCase>& test) { return std::string(test.param.name); });

// Large answers that still place every point finitely are kept as typed.
TEST(PlaceableAnswer, ALargeButFiniteScaleIsWrittenAsANumber) {
  ScratchFolder folder;
  folder.Write("A.PLT", "IN;SP1;PU0,0;PD1000,2000;");
  const std::string answers = "pic\n1\nA\ny\n1e10\n0\n0 0\nn\ny\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0\n";
  const SplitRun split = RunSplit(folder, ZENKETT_PATH, answers);
  ASSERT_EQ(split.run.exitCode, 0) << split.run.output;
  const std::string metafont = folder.Read("pic.MF");
  EXPECT_TRUE(Contains(metafont, "endchar;")) << metafont;
  for (const char* word : {"nan", "NaN", "inf", "Inf"}) EXPECT_FALSE(Contains(metafont, word)) << metafont;
}

}  // namespace
