// The composing programs take one page of a plot of several (PG): the first,
// or page N of NAME#N, as the job dialog says on the console; the real
// binaries in scratch folders. And gnuplot's PCL job printed end to end.
#include <gtest/gtest.h>

#include <string>

#include "tests/outputs/output_runs.h"

namespace {

// Page 1 a segment to (1111, 1111), page 2 to (2222, 2222), page 3 to
// (3333, 3333), each from the pen's position.
const std::string ThreePages = "IN;SP1;PU0,0;PD1111,1111;PG;PD2222,2222;PG;PD3333,3333;PG;";

struct PageCase {
  const char* name;
  const char* answer;   // the file specs typed, one a line
  const char* console;  // what the dialog writes after the file's prompt
  const char* drawn;    // the page's segment in the HP-GL output
};

class TrindlexPages : public testing::TestWithParam<PageCase> {};

TEST_P(TrindlexPages, TakesThePageAskedFor) {
  ScratchFolder folder;
  folder.Write("P.PLT", ThreePages);
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, TrindlexHpglJob(GetParam().answer, "out") + "0\n");
  ASSERT_TRUE(split.run.exited) << split.run.output;
  EXPECT_EQ(split.run.exitCode, 0) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output, GetParam().console)) << split.run.output;
  const std::string page = folder.Read("out.PLT");
  EXPECT_TRUE(Contains(page, GetParam().drawn)) << page;
  for (const char* segment : {"PD1111,1111;", "PD2222,2222;", "PD3333,3333;"})
    if (!Contains(GetParam().drawn, segment)) {
      EXPECT_FALSE(Contains(page, segment)) << page;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Specs, TrindlexPages,
    testing::Values(
        PageCase{"FirstPage", "P", "(.PLT) P.PLT holds 3 pages; page 1 is taken (P.PLT#N takes page N).\n",
                 "PD1111,1111;"},
        // The page starts where page 1 left the pen.
        PageCase{"PageTwo", "P#2", "(.PLT) P.PLT holds 3 pages; page 2 is taken.\n", "PU1111,1111;PD2222,2222;"},
        PageCase{"WithTheExtension", "P.PLT#3", "(.PLT) P.PLT holds 3 pages; page 3 is taken.\n", "PD3333,3333;"},
        // A page that is not there is asked for again.
        PageCase{"MissingPageAskedAgain", "P#4\nP#2",
                 "Error opening file\nP.PLT holds 3 pages: there is no page 4.\nFileSpec #1? (.PLT) ",
                 "PD2222,2222;"}),
    [](const testing::TestParamInfo<PageCase>& test) { return std::string(test.param.name); });

TEST(JobPages, AFileOfOnePageSaysNothingAndANameWithHashOpensAsItIs) {
  // A name that opens as typed is the file, even with # in it.
  ScratchFolder folder;
  folder.Write("A#2.PLT", "IN;SP1;PU0,0;PD1234,1234;PG;");
  folder.Write("A.PLT", ThreePages);
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, TrindlexHpglJob("A#2", "out") + "0\n");
  ASSERT_TRUE(split.run.exited) << split.run.output;
  EXPECT_FALSE(Contains(split.run.output, "holds")) << split.run.output;
  EXPECT_TRUE(Contains(folder.Read("out.PLT"), "PD1234,1234;"));
}

TEST(JobPages, StrelkosTakesThePageToo) {
  // The HP-GL output alone: one pass, which reads page 1 hidden.
  ScratchFolder folder;
  folder.Write("P.PLT", ThreePages);
  const SplitRun split = RunSplit(folder, STRELKOS_PATH, "1\nP#2\nn\nn\ny\nout\n0\n");
  ASSERT_TRUE(split.run.exited) << split.run.output;
  EXPECT_EQ(split.run.exitCode, 0) << split.run.output;
  const std::string page = folder.Read("out.PLT");
  EXPECT_TRUE(Contains(page, "SP1;PU1111,1111;PD2222,2222;")) << page;
  EXPECT_FALSE(Contains(page, "PD1111,1111;")) << page;
  EXPECT_FALSE(Contains(page, "PD3333,3333;")) << page;
  // The log names the page taken.
  EXPECT_TRUE(Contains(folder.Read("STRELKOS.LOG"), "P.PLT#2\r\n"));
}

TEST(JobPages, TheConverterTakesThePageToo) {
  ScratchFolder folder;
  folder.Write("P.PLT", ThreePages);
  const SplitRun split = RunSplit(folder, ZENKETT_PATH, "out\n" + ZenkettPage({"P#3"}) + "0\n");
  ASSERT_TRUE(split.run.exited) << split.run.output;
  EXPECT_EQ(split.run.exitCode, 0) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output, "(.PLT) P.PLT holds 3 pages; page 3 is taken.\n")) << split.run.output;
  // One line command: page 3's single segment.
  const std::string mf = folder.Read("out.MF");
  std::size_t lines = 0;
  for (std::size_t at = mf.find("line(("); at != std::string::npos; at = mf.find("line((", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << mf;
}

TEST(JobPages, TheConverterEndsOnAMissingPage) {
  ScratchFolder folder;
  folder.Write("P.PLT", ThreePages);
  const SplitRun split = RunSplit(folder, ZENKETT_PATH, "out\n1\nP#9\n");
  ASSERT_TRUE(split.run.exited) << split.run.output;
  // The page cannot be made, as for a plot file that does not open.
  EXPECT_EQ(split.run.exitCode, 1) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output, "Error opening file\nP.PLT holds 3 pages: there is no page 9.\n"))
      << split.run.output;
  EXPECT_TRUE(Contains(folder.Read("out.MF"), "end."));
}

TEST(PclJobPrinted, GnuplotsPcl5FileReachesThePrinterAsHpgl) {
  // The printing program's HP-GL output of gnuplot's PCL job: the plot's
  // segments, and not one byte of the PCL around them; no PCL byte is read
  // as a number either.
  ScratchFolder folder;
  folder.Write("gp-fonts-pcl5.pcl", ReadWholeFile(std::string(TEST_DATA_DIR) + "/gp-fonts-pcl5.pcl"));
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, TrindlexHpglJob("gp-fonts-pcl5.pcl", "out") + "0\n");
  ASSERT_TRUE(split.run.exited) << split.run.output;
  EXPECT_FALSE(Contains(split.run.output, "Error code")) << split.run.output;
  const std::string page = folder.Read("out.PLT");
  // Pen 1 as the job starts, then the part's own IN.
  EXPECT_EQ(page.substr(0, 7), "SP1;IN;");
  EXPECT_EQ(page.find('\x1b'), std::string::npos);
  std::size_t draws = 0;
  for (std::size_t at = page.find("PD"); at != std::string::npos; at = page.find("PD", at + 1)) ++draws;
  EXPECT_GT(draws, 500u);
}

}  // namespace

namespace {

TEST(ViewerPages, TheKeysOfAViewOfSeveralPagesEndIt) {
  // n goes to pages 2 and 3, the third n finds no page 4 and ends the view,
  // as any other key does at once.
  ScratchFolder folder;
  folder.Write("P.PLT", ThreePages);
  for (const char* keys : {"nnn", "x", "nx", ""}) {
    const SplitRun split = RunSplit(folder, MIRTAN_PATH, keys, {"P"});
    ASSERT_TRUE(split.run.exited) << keys;
    EXPECT_EQ(split.run.exitCode, 0) << keys;
  }
}

TEST(ViewerPages, ThePageOfTheCommandLineMustBeThere) {
  ScratchFolder folder;
  folder.Write("P.PLT", ThreePages);
  SplitRun split = RunSplit(folder, MIRTAN_PATH, "", {"P#2"});
  ASSERT_TRUE(split.run.exited);
  EXPECT_EQ(split.run.exitCode, 0);
  EXPECT_FALSE(Contains(split.run.output, "holds")) << split.run.output;
  split = RunSplit(folder, MIRTAN_PATH, "", {"P#4"});
  ASSERT_TRUE(split.run.exited);
  EXPECT_EQ(split.run.output, "P.PLT holds 3 pages: there is no page 4.\n");
}

}  // namespace

#ifdef HPGL_TO_PNG_PATH
namespace {

TEST(PicturePages, HpglToPngDrawsThePageNamed) {
  ScratchFolder folder;
  folder.Write("P.PLT", ThreePages);
  for (const char* page : {"P.PLT", "P.PLT#2", "P.PLT#3"}) {
    const SplitRun split = RunSplit(folder, HPGL_TO_PNG_PATH, "", {page, std::string(page) + ".png"});
    ASSERT_TRUE(split.run.exited) << page;
    EXPECT_EQ(split.run.exitCode, 0) << page << split.standardError;
  }
  // Three different pictures: each page has a segment of its own.
  const std::string first = folder.Read("P.PLT.png"), second = folder.Read("P.PLT#2.png"),
                    third = folder.Read("P.PLT#3.png");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_NE(first, third);
  const SplitRun missing = RunSplit(folder, HPGL_TO_PNG_PATH, "", {"P.PLT#4", "x.png"});
  ASSERT_TRUE(missing.run.exited);
  EXPECT_EQ(missing.run.exitCode, 1);
  EXPECT_TRUE(Contains(missing.standardError, "'P.PLT#4': the plot holds 3 pages")) << missing.standardError;
}

}  // namespace
#endif
