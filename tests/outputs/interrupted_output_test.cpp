// A run stopped on the way (a signal while a prompt waits with the output
// open, a file size limit that fails a write, or kills the program) leaves
// the old output byte for byte and no temporary beside it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include "tests/outputs/output_runs.h"

namespace {

const std::string kOld = "the old output\r\nwhich the interrupted run must leave as it was\r\n";

struct SignalCase {
  int signalNumber;
  const char* name;
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

// A program waits at a prompt with its output open; the test then sends
// the signal.
struct Stopped {
  ChildResult result;
  bool reachedPrompt = false;
};

Stopped StopAtPrompt(const ScratchFolder& folder, const std::string& program, const std::string& answers,
                     const std::string& prompt, int signalNumber) {
  Stopped stopped;
  RunningChild child = StartSplit(folder, program);
  SendChildInput(child, answers);
  stopped.reachedPrompt = WaitForOutput(child, prompt);
  if (ChildRunning(child)) ::kill(child.pid, signalNumber);
  stopped.result = WaitChild(child, 60);
  return stopped;
}

// The signal ends the program; under a sanitizer a fault ends it with the
// sanitizer's report and exit code instead.
void ExpectEndedBy(const ChildResult& result, int signalNumber) {
  ASSERT_FALSE(result.timedOut) << result.output;
  const bool fault = signalNumber == SIGSEGV || signalNumber == SIGABRT;
  if (fault && result.exited)
    EXPECT_NE(result.exitCode, 0) << result.output;
  else
    EXPECT_EQ(result.signal, signalNumber) << result.output;
}

class Interrupted : public testing::TestWithParam<SignalCase> {};

TEST_P(Interrupted, ConverterLeavesTheOldMetafontFile) {
  ScratchFolder folder;
  folder.Write("pic.MF", kOld);
  folder.Write("A.PLT", StrokesPlot(400));
  // One page accepted, so the file has grown well beyond its buffer, then
  // the next job's count waits.
  const Stopped stopped = StopAtPrompt(folder, ZENKETT_PATH, "pic\n" + ZenkettPage({"A"}),
                                       "Plot (Width,Height)", GetParam().signalNumber);
  ASSERT_TRUE(stopped.reachedPrompt) << stopped.result.output;
  ExpectEndedBy(stopped.result, GetParam().signalNumber);
  EXPECT_EQ(folder.Read("pic.MF"), kOld);
  // The log is written under its own name from the start.
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"A.PLT", "pic.LOG", "pic.MF"}));
}

TEST_P(Interrupted, PrintingProgramLeavesTheOldHpglFile) {
  ScratchFolder folder;
  folder.Write("out.PLT", kOld);
  folder.Write("A.PLT", StrokesPlot(2000));
  // The HP-GL output is open while the PCL questions wait.
  const Stopped stopped = StopAtPrompt(folder, TRINDLEX_PATH, "1\nA\nn\nn\ny\ny\nout\n",
                                       "Output filespec or device for PCL? ", GetParam().signalNumber);
  ASSERT_TRUE(stopped.reachedPrompt) << stopped.result.output;
  ExpectEndedBy(stopped.result, GetParam().signalNumber);
  EXPECT_EQ(folder.Read("out.PLT"), kOld);
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"A.PLT", "Trindle.LOG", "out.PLT"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         testing::Values(SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGINT, "SIGINT"},
                                         SignalCase{SIGHUP, "SIGHUP"}, SignalCase{SIGQUIT, "SIGQUIT"},
                                         // As a crash ends the program.
                                         SignalCase{SIGSEGV, "SIGSEGV"}, SignalCase{SIGABRT, "SIGABRT"}),
                         [](const testing::TestParamInfo<SignalCase>& test) { return std::string(test.param.name); });

TEST(ReplacedOutput, KeepsTheOldFilesPermissionsAndLinks) {
  ScratchFolder folder;
  folder.Write("A.PLT", StrokesPlot(10));
  folder.Write("elsewhere/pic.MF", kOld);
  ::chmod(folder.PathOf("elsewhere/pic.MF").c_str(), 0640);
  std::filesystem::create_symlink("elsewhere/pic.MF", folder.PathOf("pic.MF"));
  const SplitRun split = RunSplit(folder, ZENKETT_PATH, "pic\n" + ZenkettPage({"A"}) + "0\n");
  ASSERT_EQ(split.run.exitCode, 0) << split.run.output;
  // The link still leads to the file, which now holds the new page.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.PathOf("pic.MF")));
  EXPECT_TRUE(Contains(folder.Read("elsewhere/pic.MF"), "endchar;"));
  struct stat info {};
  ASSERT_EQ(::stat(folder.PathOf("elsewhere/pic.MF").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(FolderEntries(folder, "elsewhere"), std::vector<std::string>{"pic.MF"});
}

TEST(ReplacedOutput, ANewFileGetsTheUsualPermissions) {
  ScratchFolder folder;
  folder.Write("A.PLT", StrokesPlot(10));
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, TrindlexHpglJob("A", "out") + "0\n", {}, "umask 027");
  ASSERT_EQ(split.run.exitCode, 0) << split.run.output;
  struct stat info {};
  ASSERT_EQ(::stat(folder.PathOf("out.PLT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);  // 0666 without the umask's 027
}

// A file size limit of 8 KiB (16 blocks of 512 bytes; the console output stays below it): with SIGXFSZ ignored
// the write fails with EFBIG, otherwise the signal ends the program.
struct LimitCase {
  const char* name;
  std::string shellSetup;
  int exitCode;  // -1: ended by SIGXFSZ
};
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class FileSizeLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeLimit, ConverterLeavesTheOldMetafontFile) {
  const LimitCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("pic.MF", kOld);
  folder.Write("A.PLT", StrokesPlot(400));
  const SplitRun split = RunSplit(folder, ZENKETT_PATH, "pic\n" + ZenkettPage({"A"}) + "0\n", {}, c.shellSetup);
  if (c.exitCode < 0) {
    EXPECT_EQ(split.run.signal, SIGXFSZ) << split.run.output;
  } else {
    EXPECT_EQ(split.run.exitCode, c.exitCode) << split.run.output;
    EXPECT_TRUE(Contains(split.run.output, "Runtime error 27: ")) << split.run.output;
    EXPECT_TRUE(Contains(split.standardError, "pic.MF")) << split.standardError;
  }
  EXPECT_EQ(folder.Read("pic.MF"), kOld);
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"A.PLT", "pic.LOG", "pic.MF"}));
}

TEST_P(FileSizeLimit, PrintingProgramLeavesTheOldPage) {
  const LimitCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("page.pcl", kOld);
  folder.Write("A.PLT", ReadWholeFile(std::string(TEST_DATA_DIR) + "/gp-lines.hpgl"));
  const std::string answers = "1\nA\nn\nn\ny\nn\npage.pcl\na\n" + std::string(40, '\n') + "0\n";
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, answers, {}, c.shellSetup);
  if (c.exitCode < 0) {
    EXPECT_EQ(split.run.signal, SIGXFSZ) << split.run.output;
  } else {
    // A file that cannot grow is a full disk to the printing programs.
    EXPECT_EQ(split.run.exitCode, 1) << split.run.output;
    EXPECT_TRUE(Contains(split.run.output, "Printing...Disk write error\n")) << split.run.output;
    EXPECT_EQ(split.standardError, "trindlex: cannot write 'page.pcl': " + std::string(std::strerror(EFBIG)) + "\n");
  }
  EXPECT_EQ(folder.Read("page.pcl"), kOld);
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"A.PLT", "Trindle.LOG", "page.pcl"}));
}

// The LaserJet programs end the same way inside their band loops (Strelko's
// on several processors, Strelkos's passes), the line in their log too.
TEST_P(FileSizeLimit, LaserProgramsLeaveTheOldPage) {
  const LimitCase& c = GetParam();
  struct Laser {
    const char* name;
    std::string program, log, modeAnswer;
    const char* printing;  // the console's end: Strelkos ends its "Printing..." line first
  };
  for (const Laser& laser : {Laser{"strelkos", STRELKOS_PATH, "STRELKOS.LOG", "r", "Printing...\nDisk write error\n"},
                             Laser{"strelko", STRELKO_PATH, "STRELKO.LOG", "a", "Printing...Disk write error\n"}}) {
    ScratchFolder folder;
    folder.Write("page.pcl", kOld);
    folder.Write("A.PLT", ReadWholeFile(std::string(TEST_DATA_DIR) + "/gp-lines.hpgl"));
    const std::string answers = "1\nA\nn\ny\nn\npage.pcl\n" + laser.modeAnswer + "\n1\n1\n1\n1\n1\n1\n1\n1\n0\n";
    const SplitRun split = RunSplit(folder, laser.program, answers, {}, c.shellSetup);
    if (c.exitCode < 0) {
      EXPECT_EQ(split.run.signal, SIGXFSZ) << laser.name << split.run.output;
    } else {
      EXPECT_EQ(split.run.exitCode, 1) << laser.name << split.run.output;
      const std::string& console = split.run.output;
      const std::string ending = laser.printing;
      ASSERT_GE(console.size(), ending.size()) << laser.name;
      EXPECT_EQ(console.substr(console.size() - ending.size()), ending) << laser.name << console;
      EXPECT_EQ(split.standardError, std::string(laser.name) + ": cannot write 'page.pcl': " + std::strerror(EFBIG) + "\n");
      const std::string log = folder.Read(laser.log);
      ASSERT_GE(log.size(), 18u) << laser.name;
      EXPECT_EQ(log.substr(log.size() - 18), "Disk write error\r\n") << laser.name << log;
    }
    EXPECT_EQ(folder.Read("page.pcl"), kOld) << laser.name;
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"A.PLT", laser.log, "page.pcl"})) << laser.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, FileSizeLimit,
                         testing::Values(LimitCase{"WriteFails", "ulimit -f 16; trap '' XFSZ", 27},
                                         LimitCase{"SignalEnds", "ulimit -f 16", -1}),
                         [](const testing::TestParamInfo<LimitCase>& test) { return std::string(test.param.name); });

}  // namespace
