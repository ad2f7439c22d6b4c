// The state a file starts with: in the output pass the second file of a
// page inherits what the first left; in the reprocessing pass, which
// measures the page, every file starts afresh. The pen number carries over
// in both, because no reset changes it.
#include <gtest/gtest.h>

#include "tests/mfpic/zenkett_script.h"

namespace {

const PenWidths kTenths = {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8"};

TEST(ZenkettState, SecondFileDrawsOnFromThePenOfTheFirstButIsMeasuredAfresh) {
  ScratchFolder folder;
  folder.Write("A.PLT", "SP1;PU500,400;PD900,400;PU1200,800;");
  folder.Write("B.PLT", "PD1600,800;");
  const ChildResult run = RunZenkettIn(folder, Script(PlainJob({"A", "B"}, "y", kTenths)));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Output: B draws from (1200, 800), where A left the pen.
  // Measure: B draws from the reset pen at (5150, 3825), which is
  // (9.5625, 12.875) in the turned frame, with pen 1 still selected; the
  // extent 1..9.5625 by 12.875..24.5 gets its 3 % margins.
  const std::string character = Character(
      "  0.743,  9.819, 12.526, 24.849",
      {"interim penwd:= 0.100pt;", kPickUp, "line(( 1.000,24.500),( 1.000,23.500));",
       "line(( 2.000,22.750),( 2.000,21.750));"});
  EXPECT_EQ(folder.Read("pic.MF"), kMfHeader + character + kMfTrailer);
  EXPECT_NE(run.output.find("Reprocessing file(s)...1...2...end.\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Reading HP-GL file #1...\nReading HP-GL file #2...\n"
                             "Plot (Width,Height) = ( 9.08,12.32) cm.\n"),
            std::string::npos)
      << run.output;
  const std::string log = folder.Read("pic.LOG");
  EXPECT_EQ(log.substr(0, 200).find(CrLfLines({"   2 files on one page.", "A.PLT", "Scaling factor =  1.000",
                                                "Angle of rotation =  0.000 degrees",
                                                "Position of origin = ( 0.00, 0.00) cm", "B.PLT"})),
            0u)
      << log;
}

// The first file sets one part of the state; the second draws with it.
struct InheritCase {
  const char* name;
  const char* first;
  const char* second;
  const char* bounds;  // from the second file drawn with a fresh state
  std::vector<std::string> strokes;  // with the state the first file left
};
void PrintTo(const InheritCase& c, std::ostream* out) { *out << c.name; }

class ZenkettInherit : public testing::TestWithParam<InheritCase> {};

TEST_P(ZenkettInherit, OutputPassInheritsReprocessingPassStartsAfresh) {
  const InheritCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", c.first);
  folder.Write("B.PLT", c.second);
  const ChildResult run = RunZenkettIn(folder, Script(PlainJob({"A", "B"}, "y", kTenths)));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> strokes = {"interim penwd:= 0.100pt;", kPickUp};
  strokes.insert(strokes.end(), c.strokes.begin(), c.strokes.end());
  EXPECT_EQ(folder.Read("pic.MF"), kMfHeader + Character(c.bounds, strokes) + kMfTrailer);
}

INSTANTIATE_TEST_SUITE_P(
    State, ZenkettInherit,
    testing::Values(
        // SC0,100,0,72 makes 100 plotter units per user unit from P1
        // (250, 279): (8, 9.21) is page (1050, 1200). Afresh it is page
        // (8, 9.21) itself.
        InheritCase{"Scaling", "SP1;SC0,100,0,72;", "PU8,9.21;PD16,9.21;", "  0.023,  0.023, 25.709, 25.731",
                    {"line(( 3.000,23.125),( 3.000,21.125));"}},
        // LT0 turns the drawn line into a dot at its end point.
        InheritCase{"LineType", "SP1;LT0;", "PU400,400;PD800,400;", "  1.000,  1.000, 23.720, 24.780",
                    {"line(( 1.000,23.750),( 1.000,23.750));"}},
        // SI1,2 makes characters 400 plotter units wide, so CP1,0 (six grid
        // units of a quarter width) draws 600 units along; afresh the
        // default width 75 gives 112.5.
        InheritCase{"CharacterSize", "SP1;SI1,2;", "PU1000,1000;PD;CP1,0;", "  2.500,  2.500, 22.960, 23.258",
                    {"line(( 2.500,23.250),( 2.500,23.250));", "line(( 2.500,23.250),( 2.500,21.750));"}}),
    [](const testing::TestParamInfo<InheritCase>& test) { return std::string(test.param.name); });

}  // namespace
