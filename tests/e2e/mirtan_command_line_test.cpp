// The real mirtan binary without a display: its command line, the file spec
// completion, the failure exits, and that it ends at once when standard input
// is at its end (no key can ever come, so the end counts as the key).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// A run that does not end within this long is a hang, not slowness.
constexpr double Deadline = 30.0;

ChildOptions MirtanOptions(std::vector<std::string> arguments, const std::string& workDir,
                           std::vector<std::pair<std::string, std::string>> setEnv = {}) {
  ChildOptions options;
  options.arguments = {MIRTAN_PATH};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.workDir = workDir;
  options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  options.setEnv = std::move(setEnv);
  return options;
}

// Standard input at its end: the viewer takes that as a key.
ChildResult RunMirtan(std::vector<std::string> arguments, const std::string& workDir,
                      std::vector<std::pair<std::string, std::string>> setEnv = {}) {
  return RunChild(MirtanOptions(std::move(arguments), workDir, std::move(setEnv)), Deadline);
}

bool HasLine(const std::string& output, const std::string& line) {
  auto lines = OutputLines(output);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// With a keyboard that stays silent: waits until the line `marker` has been
// written (or mirtan has ended), notes whether mirtan was still waiting
// then, and only then presses a key (a byte on its standard input).
struct KeyboardRun {
  ChildResult result;
  bool markerSeen = false;
  bool waitingAfterMarker = false;
};

KeyboardRun RunMirtanWithKeyboard(std::vector<std::string> arguments, const std::string& workDir,
                                  const std::string& marker) {
  ChildOptions options = MirtanOptions(std::move(arguments), workDir);
  options.input = ChildInput::OpenEmpty;
  RunningChild child = StartChild(options);
  KeyboardRun run;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Deadline);
  while (std::chrono::steady_clock::now() < deadline) {
    run.markerSeen = HasLine(ChildOutputSoFar(child), marker);
    if (run.markerSeen || !ChildRunning(child)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (run.markerSeen) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.waitingAfterMarker = ChildRunning(child);
  }
  if (ChildRunning(child)) SendChildInput(child, "x");
  run.result = WaitChild(child, Deadline);
  return run;
}

// A display number with no X server behind it.
std::string UnusedDisplay() {
  for (int n = 99; n < 1000; ++n) {
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (!fs::exists(socket) && !fs::exists(lock)) return ":" + std::to_string(n);
  }
  return ":999";
}

// "1.2.3" is malformed at its fourth character: the interpreter reports
// "Error code : 4", which proves that the file was opened and read.
const std::string MalformedPlot = "IN;SP1;PA1.2.3,5;PD100,100;";
const std::string ReadProof = "Error code : 4";

TEST(MirtanCommandLine, NoArgumentPrintsBannerAndUsage) {
  ScratchFolder dir;
  ChildResult result = RunMirtan({}, dir.path());
  ASSERT_FALSE(result.timedOut);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 0);
  auto lines = OutputLines(result.output);
  ASSERT_EQ(lines.size(), 5u) << result.output;
  EXPECT_EQ(lines[0].rfind("Mirtan -- Version 1.0a", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Usage: Mirtan <filespec>");
  EXPECT_EQ(lines[3], "       where <filespec> contains a HP-GL image.");
  EXPECT_EQ(lines[4], "       File type of .PLT is assumed");
}

struct FileSpecCase {
  const char* name;
  const char* existingFile;  // relative to the scratch folder
  const char* runIn;         // working directory, relative to the scratch folder
  const char* argument;
  bool opens;
};

void PrintTo(const FileSpecCase& c, std::ostream* out) { *out << c.name; }

class MirtanFileSpec : public ::testing::TestWithParam<FileSpecCase> {};

TEST_P(MirtanFileSpec, CompletesTheSpecOnlyWithoutAPoint) {
  const FileSpecCase& c = GetParam();
  ScratchFolder dir;
  dir.Write(c.existingFile, MalformedPlot);
  fs::create_directories(dir.PathOf(c.runIn));
  KeyboardRun run =
      RunMirtanWithKeyboard({c.argument}, dir.PathOf(c.runIn), c.opens ? ReadProof : "Error opening file");
  const ChildResult& result = run.result;
  ASSERT_FALSE(result.timedOut) << "mirtan did not end on a key";
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, c.opens ? 0 : 1) << result.output;
  if (c.opens) {
    EXPECT_TRUE(HasLine(result.output, ReadProof)) << result.output;
    EXPECT_FALSE(HasLine(result.output, "Error opening file")) << result.output;
  } else {
    EXPECT_TRUE(HasLine(result.output, "Error opening file")) << result.output;
    EXPECT_FALSE(HasLine(result.output, ReadProof)) << result.output;
    EXPECT_FALSE(run.waitingAfterMarker) << "mirtan waited for a key after failing to open the file";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Specs, MirtanFileSpec,
    ::testing::Values(FileSpecCase{"NoPointGetsPlt", "PLOT.PLT", ".", "PLOT", true},
                      // A name is tried as typed before the default extension is added.
                      FileSpecCase{"NoPointOpensTheBareNameFirst", "PLOT", ".", "PLOT", true},
                      FileSpecCase{"ExtensionAsTyped", "PLOT.HGL", ".", "PLOT.HGL", true},
                      FileSpecCase{"ExtensionNotReplaced", "PLOT.PLT", ".", "PLOT.HGL", false},
                      FileSpecCase{"PointInDirectoryKeepsSpec", "PLOT", "sub", "../PLOT", true},
                      // As typed first; a last component without a point then also
                      // tries the default extension.
                      FileSpecCase{"PointInDirectoryFallsBackToPlt", "PLOT.PLT", "sub", "../PLOT", true},
                      FileSpecCase{"MissingFile", "OTHER.PLT", ".", "MISSING", false},
                      FileSpecCase{"LowerCaseDefaultExtension", "PLOT.plt", ".", "PLOT", true}),
    [](const ::testing::TestParamInfo<FileSpecCase>& test) { return std::string(test.param.name); });

TEST(MirtanCommandLine, FurtherArgumentsAreIgnored) {
  ScratchFolder dir;
  dir.Write("PLOT.PLT", MalformedPlot);
  KeyboardRun run = RunMirtanWithKeyboard({"PLOT", "MISSING", "/v"}, dir.path(), ReadProof);
  ASSERT_FALSE(run.result.timedOut);
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_TRUE(run.markerSeen) << run.result.output;
}

TEST(MirtanCommandLine, ReadsAWholePlotAndThenWaitsForAKey) {
  // A plot of several input blocks with a malformed number at its very end.
  ScratchFolder dir;
  std::ifstream sample(std::string(E2E_DATA_DIR) + "/pu-tek-usmap-v1.hpgl", std::ios::binary);
  ASSERT_TRUE(sample.good());
  std::string bytes((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 20000u);
  dir.Write("USMAP.PLT", bytes + "PA1.2.3,5;");
  KeyboardRun run = RunMirtanWithKeyboard({"USMAP"}, dir.path(), ReadProof);
  EXPECT_TRUE(run.markerSeen) << run.result.output;
  EXPECT_TRUE(run.waitingAfterMarker) << "mirtan ended before a key was pressed";
  ASSERT_FALSE(run.result.timedOut) << "mirtan did not end on a key";
  EXPECT_TRUE(run.result.exited);
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(OutputLines(run.result.output), std::vector<std::string>{ReadProof});
}

TEST(MirtanCommandLine, EmptyFileWaitsForAKey) {
  ScratchFolder dir;
  dir.Write("EMPTY.PLT", "");
  ChildOptions options = MirtanOptions({"EMPTY"}, dir.path());
  options.input = ChildInput::OpenEmpty;
  RunningChild child = StartChild(options);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(ChildRunning(child)) << "mirtan ended without a key";
  SendChildInput(child, " ");
  ChildResult result = WaitChild(child, Deadline);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
}

// A key that is already waiting when the view starts stops the interpreter
// before its first instruction; the end of input counts as such a key.
struct WaitingKeyCase {
  const char* name;
  ChildInput input;
  const char* text;
};

void PrintTo(const WaitingKeyCase& c, std::ostream* out) { *out << c.name; }

class MirtanWaitingKey : public ::testing::TestWithParam<WaitingKeyCase> {};

TEST_P(MirtanWaitingKey, EndsBeforeTheFirstInstruction) {
  ScratchFolder dir;
  dir.Write("PLOT.PLT", MalformedPlot);
  ChildOptions options = MirtanOptions({"PLOT"}, dir.path());
  options.input = GetParam().input;
  options.inputText = GetParam().text;
  ChildResult result = RunChild(options, Deadline);
  ASSERT_FALSE(result.timedOut);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(HasLine(result.output, ReadProof)) << "an instruction ran although a key was waiting";
}

INSTANTIATE_TEST_SUITE_P(Keys, MirtanWaitingKey,
                         ::testing::Values(WaitingKeyCase{"TypedKey", ChildInput::Given, "x"},
                                           WaitingKeyCase{"InputAtEnd", ChildInput::AtEnd, ""}),
                         [](const ::testing::TestParamInfo<WaitingKeyCase>& test) {
                           return std::string(test.param.name);
                         });

TEST(MirtanCommandLine, UnreachableDisplayIsAGraphicsInitializationError) {
  ScratchFolder dir;
  dir.Write("PLOT.PLT", "PU0,0;PD10300,7650;");
  ChildResult result = RunMirtan({"PLOT"}, dir.path(), {{"DISPLAY", UnusedDisplay()}});
  ASSERT_FALSE(result.timedOut);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 1) << result.output;
  auto lines = OutputLines(result.output);
  const std::string prefix = "Graph initialization error: ";
  auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.rfind(prefix, 0) == 0 && line.size() > prefix.size();
  });
  EXPECT_NE(found, lines.end()) << result.output;
}

TEST(MirtanCommandLine, MissingFileIsReportedBeforeTheDisplayIsTried) {
  ScratchFolder dir;
  ChildResult result = RunMirtan({"MISSING"}, dir.path(), {{"DISPLAY", UnusedDisplay()}});
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_TRUE(HasLine(result.output, "Error opening file")) << result.output;
  EXPECT_EQ(result.output.find("Graph initialization error"), std::string::npos) << result.output;
}

}  // namespace
