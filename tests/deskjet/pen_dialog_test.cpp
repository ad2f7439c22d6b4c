// The DeskJet pens: the colour data, the marking of used pens with pen
// numbers wrapping round at 20, and the pen dialog run on scripted keys in a
// child process (its console bytes, its log lines and the answers kept).
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "deskjet/pen_dialog.h"
#include "deskjet/pen_table.h"
#include "frontend/run_log.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

// Every test starts from a fresh job: no pen used, every pen at 4 and K.
class PenTest : public testing::Test {
 protected:
  void SetUp() override { ResetPens(); }
  void TearDown() override { ResetPens(); }
  static void ResetPens() {
    for (PenEntry& pen : PenTable) pen = {false, DefaultThickness, DefaultColour};
  }
};

// ---------------------------------------------------------------- colours

struct ColourCase {
  char letter;
  int code;
  const char* name;
  int cyan, magenta, yellow;
};

TEST_F(PenTest, ColoursCarryTheirLetterNameAndPlaneQuarters) {
  const ColourCase cases[] = {
      {'C', 1, "Cyan", 4, 0, 0},          {'R', 4, "Red", 0, 4, 4},
      {'G', 5, "Green", 4, 0, 4},         {'B', 6, "Blue", 4, 4, 0},
      {'K', 7, "Black 1", 4, 4, 4},       {'A', 8, "Azure", 4, 1, 0},
      {'N', 12, "Orange", 0, 1, 4},       {'W', 14, "Brown", 1, 4, 4},
      {'I', 16, "Dark Blue (I)", 4, 4, 1}, {'D', 19, "Black 2 (D)", 3, 4, 4},
      {'H', 20, "Dark Yellow (H)", 1, 1, 4},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.letter);
    EXPECT_EQ(ColourCodeForLetter(c.letter), c.code);
    const ColourEntry& colour = LookupColour(c.code);
    EXPECT_EQ(colour.code, c.code);
    EXPECT_EQ(colour.letter, c.letter);
    EXPECT_STREQ(colour.name, c.name);
    EXPECT_EQ(colour.planeCoverage[PlaneCyan], c.cyan);
    EXPECT_EQ(colour.planeCoverage[PlaneMagenta], c.magenta);
    EXPECT_EQ(colour.planeCoverage[PlaneYellow], c.yellow);
  }
}

TEST_F(PenTest, EveryCodeIsTheLettersPlaceAndQuartersStayWithinThePen) {
  for (int code = 1; code <= ColourCount; ++code) {
    const ColourEntry& colour = ColourTable[code - 1];
    EXPECT_EQ(colour.code, code);
    EXPECT_EQ(ColourCodeForLetter(colour.letter), code);
    for (int plane = 0; plane < InkPlanes; ++plane) EXPECT_LE(colour.planeCoverage[plane], 4);
  }
}

TEST_F(PenTest, OnlyTheTwentyUpperCaseLettersSelectAColour) {
  for (int key : std::initializer_list<int>{'c', 'r', 'X', 'Z', 'O', '0', ' ', 0, 13, 27, 127, 128, 255, -1}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(ColourCodeForLetter(key), 0);
  }
}

TEST_F(PenTest, EachListedNameHighlightsTheLetterThatSelectsIt) {
  std::vector<int> shown;
  for (const ColourListItem& item : ColourList) {
    const std::string name = LookupColour(item.code).name;
    ASSERT_GE(item.highlight, 1);
    ASSERT_LE(static_cast<std::size_t>(item.highlight), name.size());
    const char highlighted = static_cast<char>(std::toupper(static_cast<unsigned char>(name[item.highlight - 1])));
    EXPECT_EQ(ColourCodeForLetter(highlighted), item.code) << name;
    shown.push_back(item.code);
  }
  // The list shows code order except that Blue (6) comes before Green (5).
  const std::vector<int> order = {1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  EXPECT_EQ(shown, order);
}

// ---------------------------------------------------------------- pens

struct MarkCase {
  int penNumber;
  int kept;        // the number SelectPen keeps
  int markedPen;   // 0: none
};

TEST_F(PenTest, SelectedPensWrapRoundOntoTwentyAndNoPenMarksNothing) {
  const MarkCase cases[] = {
      {1, 1, 1},   {3, 3, 3},     {20, 20, 20},   {21, 1, 1},        {40, 20, 20},
      {41, 1, 1},  {32767, 7, 7}, {INT_MAX, 7, 7}, {0, 0, 0},        {-5, -5, 0},
      {INT_MIN, INT_MIN, 0},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.penNumber);
    ClearUsedPens();
    EXPECT_EQ(MarkPenUsed(c.penNumber), c.kept);
    for (int pen = 1; pen <= PenCount; ++pen) EXPECT_EQ(PenTable[pen - 1].used, pen == c.markedPen) << pen;
  }
}

TEST_F(PenTest, PensAboveTwentyDrawWithTheirWrappedPen) {
  PenTable[0] = {true, 9, 19};
  PenTable[19] = {true, 2, 8};
  EXPECT_EQ(&LookupPen(21), &PenTable[0]);
  EXPECT_EQ(LookupPen(21).thickness, 9);
  EXPECT_EQ(LookupPen(41).colour, 19);
  EXPECT_EQ(&LookupPen(40), &PenTable[19]);
  // Pens 0 and below never draw, but every number still names a pen.
  for (int penNumber : {0, -1, -20, INT_MIN}) {
    const PenEntry* pen = &LookupPen(penNumber);
    EXPECT_TRUE(pen >= PenTable && pen < PenTable + PenCount) << penNumber;
  }
}

TEST_F(PenTest, ANewJobClearsTheUsedFlagsOnly) {
  MarkPenUsed(2);
  MarkPenUsed(17);
  PenTable[1].thickness = 6;
  ClearUsedPens();
  for (const PenEntry& pen : PenTable) EXPECT_FALSE(pen.used);
  EXPECT_EQ(PenTable[1].thickness, 6);
}

// ---------------------------------------------------------------- dialog

// The list as it stands on a console that shows no colours: names in
// columns of 20 with the selecting letter upper-cased, the third of a line
// without padding, the last line of two names padded like any other.
std::string ColourListText(const std::string& count) {
  return "Available colors are:\n"
         "Cyan                Magenta             Yellow\n"
         "Red                 Blue                Green\n"
         "BlacK 1             Azure               Violet\n"
         "Jade                Lime                OraNge\n"
         "TEal                BroWn               RoSe\n"
         "Dark Blue (I)       Forest              Purple\n"
         "Black 2 (D)         Dark Yellow (H)     \n"
         "\n" +
         count + " pens used.\n\n";
}

struct DialogRun {
  int exitCode = -1;
  std::string console;
  std::string log;
  std::vector<PenEntry> pens;  // the table after the dialog
};

// Marks the pens the job's files select, runs the dialog on `keys` and
// collects what it wrote and what the table holds afterwards.
DialogRun RunDialog(const std::vector<int>& selected, const std::string& keys) {
  const ScratchFolder folder;
  const std::string logPath = folder.PathOf("Trindle.LOG");
  const std::string tablePath = folder.PathOf("pens");
  const ChildResult child = RunInChild(keys, [&] {
    ClearUsedPens();
    for (int penNumber : selected) MarkPenUsed(penNumber);
    RunLog log;
    OpenRunLog(log, logPath);
    RunPenDialog(log);
    CloseRunLogFile(log);
    std::ofstream table(tablePath, std::ios::binary);
    table.write(reinterpret_cast<const char*>(PenTable), sizeof PenTable);
  });
  DialogRun run;
  run.exitCode = child.exitCode;
  run.console = child.output;
  run.log = folder.Read("Trindle.LOG");
  const std::string table = folder.Read("pens");
  if (table.size() == sizeof PenTable) {
    run.pens.resize(PenCount);
    std::memcpy(run.pens.data(), table.data(), sizeof PenTable);
  }
  return run;
}

std::string Prompt(const std::string& pen) { return "For pen " + pen + ": Thickness? (1..9)  4"; }

TEST_F(PenTest, TheDialogAsksOnlyForThePensTheFilesSelect) {
  const DialogRun run = RunDialog({3, 1, 3}, "\n\n\n\n");
  ASSERT_EQ(run.exitCode, 0) << run.console;
  EXPECT_EQ(run.console, ColourListText("2") + Prompt(" 1") + ";  Color? K\r" + Prompt(" 3") +
                             ";  Color? K\r" + "\n");
  EXPECT_EQ(run.log, CrLfLines({"Pen # 1 ==>  4K", "Pen # 3 ==>  4K"}));
  ASSERT_EQ(run.pens.size(), static_cast<std::size_t>(PenCount));
  for (int pen = 1; pen <= PenCount; ++pen) {
    SCOPED_TRACE(pen);
    EXPECT_EQ(run.pens[pen - 1].used, pen == 1 || pen == 3);
  }
  EXPECT_EQ(run.pens[0].thickness, 4);
  EXPECT_EQ(run.pens[0].colour, 7);
  EXPECT_EQ(run.pens[2].thickness, 4);
  EXPECT_EQ(run.pens[2].colour, 7);
}

TEST_F(PenTest, WithNoPenUsedOnlyTheListAndALineEndAreWritten) {
  const DialogRun run = RunDialog({0, -3}, "");
  ASSERT_EQ(run.exitCode, 0) << run.console;
  EXPECT_EQ(run.console, ColourListText("0") + "\n");
  EXPECT_EQ(run.log, "");
}

TEST_F(PenTest, PenTwentyOneIsAskedForAsPenOne) {
  const DialogRun run = RunDialog({21}, "3e");
  ASSERT_EQ(run.exitCode, 0) << run.console;
  EXPECT_EQ(run.console, ColourListText("1") + Prompt(" 1") + "\b3;  Color? K\bE.\r\n");
  EXPECT_EQ(run.log, CrLfLines({"Pen # 1 ==>  3E"}));
  ASSERT_EQ(run.pens.size(), static_cast<std::size_t>(PenCount));
  EXPECT_EQ(run.pens[0].thickness, 3);
  EXPECT_EQ(run.pens[0].colour, 13);
}

struct KeysCase {
  const char* what;
  std::string keys;
  std::string answers;  // the console after the prompt's default "4"
  int thickness, colour;
  const char* logLine;
};

TEST_F(PenTest, KeysAreTakenOneAtATimeAndWrongOnesRingTheBell) {
  const KeysCase cases[] = {
      {"Enter twice", "\n\n", ";  Color? K\r", 4, 7, "Pen #12 ==>  4K"},
      {"0, x and Esc at the thickness", std::string("0x\x1b") + "7\n", "\a\a\a\b7;  Color? K\r", 7, 7,
       "Pen #12 ==>  7K"},
      {"lower-case r", "9r", "\b9;  Color? K\bR.\r", 9, 4, "Pen #12 ==>  9R"},
      {"letters that select nothing", std::string("1xz0\x1b ") + "b", "\b1;  Color? K\a\a\a\a\a\bB.\r", 1, 6,
       "Pen #12 ==>  1B"},
      {"G after Blue in the list", "\nG", ";  Color? K\bG.\r", 4, 5, "Pen #12 ==>  4G"},
      {"the last colour", "5h", "\b5;  Color? K\bH.\r", 5, 20, "Pen #12 ==>  5H"},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.what);
    const DialogRun run = RunDialog({12}, c.keys);
    ASSERT_EQ(run.exitCode, 0) << run.console;
    EXPECT_EQ(run.console, ColourListText("1") + Prompt("12") + c.answers + "\n");
    EXPECT_EQ(run.log, CrLfLines({c.logLine}));
    ASSERT_EQ(run.pens.size(), static_cast<std::size_t>(PenCount));
    EXPECT_EQ(run.pens[11].thickness, c.thickness);
    EXPECT_EQ(run.pens[11].colour, c.colour);
  }
}

TEST_F(PenTest, EveryUsedPenIsAskedInPenOrderAndLoggedOnItsOwnLine) {
  const DialogRun run = RunDialog({20, 5, 9, 25}, "2c\n\n8d");
  ASSERT_EQ(run.exitCode, 0) << run.console;
  EXPECT_EQ(run.console, ColourListText("3") + Prompt(" 5") + "\b2;  Color? K\bC.\r" + Prompt(" 9") +
                             ";  Color? K\r" + Prompt("20") + "\b8;  Color? K\bD.\r" + "\n");
  EXPECT_EQ(run.log, CrLfLines({"Pen # 5 ==>  2C", "Pen # 9 ==>  4K", "Pen #20 ==>  8D"}));
  ASSERT_EQ(run.pens.size(), static_cast<std::size_t>(PenCount));
  EXPECT_EQ(run.pens[4].colour, 1);
  EXPECT_EQ(run.pens[19].thickness, 8);
  EXPECT_EQ(run.pens[19].colour, 19);
}

}  // namespace
