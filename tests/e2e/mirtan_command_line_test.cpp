// The real mirtan binary without a display: its command line, the file spec
// completion, the failure exits, and that it ends at once when standard input
// is at its end (no key can ever come, so the end counts as the key).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_runner.h"

namespace fs = std::filesystem;

namespace {

// A run that does not end within this long is a hang, not slowness.
constexpr double Deadline = 30.0;

struct TempDir {
  fs::path path;
  TempDir() {
    char name[] = "/tmp/mirtan-e2e-XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  void Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories((path / relative).parent_path());
    std::ofstream(path / relative, std::ios::binary) << bytes;
  }
};

ChildResult RunMirtan(std::vector<std::string> arguments, const std::string& workDir,
                      std::vector<std::pair<std::string, std::string>> setEnv = {}) {
  ChildOptions options;
  options.arguments = {MIRTAN_PATH};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.workDir = workDir;
  options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  options.setEnv = std::move(setEnv);
  options.input = ChildInput::AtEnd;
  return RunChild(options, Deadline);
}

bool HasLine(const ChildResult& result, const std::string& line) {
  auto lines = OutputLines(result.output);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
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
  TempDir dir;
  ChildResult result = RunMirtan({}, dir.path);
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
  const char* existingFile;  // relative to the temp dir
  const char* runIn;         // working directory, relative to the temp dir
  const char* argument;
  bool opens;
};

void PrintTo(const FileSpecCase& c, std::ostream* out) { *out << c.name; }

class MirtanFileSpec : public ::testing::TestWithParam<FileSpecCase> {};

TEST_P(MirtanFileSpec, CompletesTheSpecOnlyWithoutAPoint) {
  const FileSpecCase& c = GetParam();
  TempDir dir;
  dir.Write(c.existingFile, MalformedPlot);
  fs::create_directories(dir.path / c.runIn);
  ChildResult result = RunMirtan({c.argument}, dir.path / c.runIn);
  ASSERT_FALSE(result.timedOut) << "mirtan did not end with its input at end";
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  if (c.opens) {
    EXPECT_TRUE(HasLine(result, ReadProof)) << result.output;
    EXPECT_FALSE(HasLine(result, "Error opening file")) << result.output;
  } else {
    EXPECT_TRUE(HasLine(result, "Error opening file")) << result.output;
    EXPECT_FALSE(HasLine(result, ReadProof)) << result.output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Specs, MirtanFileSpec,
    ::testing::Values(FileSpecCase{"NoPointGetsPlt", "PLOT.PLT", ".", "PLOT", true},
                      FileSpecCase{"NoPointNeverOpensBareName", "PLOT", ".", "PLOT", false},
                      FileSpecCase{"ExtensionAsTyped", "PLOT.HGL", ".", "PLOT.HGL", true},
                      FileSpecCase{"ExtensionNotReplaced", "PLOT.PLT", ".", "PLOT.HGL", false},
                      FileSpecCase{"PointInDirectoryKeepsSpec", "PLOT", "sub", "../PLOT", true},
                      FileSpecCase{"PointInDirectoryNoPlt", "PLOT.PLT", "sub", "../PLOT", false},
                      FileSpecCase{"MissingFile", "OTHER.PLT", ".", "MISSING", false}),
    [](const ::testing::TestParamInfo<FileSpecCase>& info) { return std::string(info.param.name); });

TEST(MirtanCommandLine, FurtherArgumentsAreIgnored) {
  TempDir dir;
  dir.Write("PLOT.PLT", MalformedPlot);
  ChildResult result = RunMirtan({"PLOT", "MISSING", "/v"}, dir.path);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(HasLine(result, ReadProof)) << result.output;
}

TEST(MirtanCommandLine, WholePlotWithoutDisplayEndsAtInputEnd) {
  TempDir dir;
  std::ifstream sample(std::string(E2E_DATA_DIR) + "/pu-tek-usmap-v1.hpgl", std::ios::binary);
  ASSERT_TRUE(sample.good());
  std::string bytes((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  dir.Write("USMAP.PLT", bytes);
  ChildResult result = RunMirtan({"USMAP"}, dir.path);
  ASSERT_FALSE(result.timedOut);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output.find("Error"), std::string::npos) << result.output;
}

TEST(MirtanCommandLine, EmptyFileEndsQuietly) {
  TempDir dir;
  dir.Write("EMPTY.PLT", "");
  ChildResult result = RunMirtan({"EMPTY"}, dir.path);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
}

TEST(MirtanCommandLine, UnreachableDisplayIsAGraphicsInitializationError) {
  TempDir dir;
  dir.Write("PLOT.PLT", "PU0,0;PD10300,7650;");
  ChildResult result = RunMirtan({"PLOT"}, dir.path, {{"DISPLAY", UnusedDisplay()}});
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
  TempDir dir;
  ChildResult result = RunMirtan({"MISSING"}, dir.path, {{"DISPLAY", UnusedDisplay()}});
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(HasLine(result, "Error opening file")) << result.output;
  EXPECT_EQ(result.output.find("Graph initialization error"), std::string::npos) << result.output;
}

}  // namespace
