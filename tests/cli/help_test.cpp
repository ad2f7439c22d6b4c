// --help and --version of the five real programs: usage and version on
// standard output, nothing on standard error, exit code 0, no dialog and no
// file made. The programs' other switches keep their meaning, and the
// viewer shows a plot file that happens to carry such a name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/apart_run.h"

namespace {

struct Program {
  const char* command;
  const char* path;
};

const Program Programs[] = {
    {"mirtan", MIRTAN_PATH},     {"zenkett", ZENKETT_PATH}, {"trindlex", TRINDLEX_PATH},
    {"strelkos", STRELKOS_PATH}, {"strelko", STRELKO_PATH},
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.command; }

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Nothing but the run's own error file was made in the folder.
std::vector<std::string> FilesIn(const ScratchFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.push_back(entry.path().filename().string());
  return names;
}

class EveryProgram : public ::testing::TestWithParam<Program> {};

TEST_P(EveryProgram, VersionIsTheCommandAndTheProjectVersion) {
  const ScratchFolder folder;
  const ApartRun run = RunApart(folder, GetParam().path, {"--version"}, "");
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.output, std::string(GetParam().command) + " " + PROJECT_VERSION + "\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(FilesIn(folder).empty());
}

TEST_P(EveryProgram, HelpShowsUsageAndBothOptionsWithoutStartingTheDialog) {
  const ScratchFolder folder;
  // No answers: a program that went on to its dialog would end with a
  // run-time error at its first question.
  const ApartRun run = RunApart(folder, GetParam().path, {"--help"}, "");
  EXPECT_EQ(run.result.exitCode, 0);
  const std::string& out = run.result.output;
  EXPECT_TRUE(StartsWith(out, std::string("Usage: ") + GetParam().command)) << out;
  EXPECT_NE(out.find("--help"), std::string::npos);
  EXPECT_NE(out.find("--version"), std::string::npos);
  EXPECT_EQ(out.find("Runtime error 100"), std::string::npos);
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(FilesIn(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(Cli, EveryProgram, ::testing::ValuesIn(Programs));

// The LaserJet programs' own usage switch still writes their banner and the
// three usage lines.
struct LaserUsageCase {
  const char* path;
  const char* argument;
  std::string output;
};

TEST(LaserJetCommandLine, TheUsageSwitchKeepsItsLines) {
  const std::string strelkos =
      "Strelkos -- Version 1.0a\nProgram to print HP-GL images on HP LaserJet.\nSimple real-mode DOS version.\n\n"
      "Usage:  strelkos [o]\n\nwhere [o] = /v for previewing\n";
  const std::string strelko =
      "Strelko -- Version 2.0a\nProgram to print HP-GL images on HP LaserJet.\nProtected-mode version.\n\n"
      "Usage:  strelko [o]\n\nwhere [o] = /v for previewing\n";
  const LaserUsageCase cases[] = {
      {STRELKOS_PATH, "/?", strelkos}, {STRELKOS_PATH, "?", strelkos},
      {STRELKO_PATH, "/?", strelko},   {STRELKO_PATH, "?", strelko},
  };
  for (const LaserUsageCase& c : cases) {
    const ScratchFolder folder;
    const ApartRun run = RunApart(folder, c.path, {c.argument}, "");
    EXPECT_EQ(run.result.exitCode, 0) << c.path << " " << c.argument;
    EXPECT_EQ(run.result.output, c.output) << c.path << " " << c.argument;
    EXPECT_EQ(run.errors, "");
  }
}

TEST(ViewerCommandLine, APlotNamedLikeAnOptionIsShown) {
  // "--help" has no point, so the viewer opens "--help.PLT"; standard input
  // at its end is the key that ends the view.
  for (const char* option : {"--help", "--version"}) {
    const ScratchFolder folder;
    folder.Write(std::string(option) + ".PLT", "IN;SP1;PU0,0;PD10300,7650;");
    const ApartRun run = RunApart(folder, MIRTAN_PATH, {option}, "");
    EXPECT_EQ(run.result.exitCode, 0) << option;
    EXPECT_EQ(run.result.output, "") << option;
    EXPECT_EQ(run.errors, "") << option;
  }
}

TEST(ViewerCommandLine, AnythingButTheExactOptionsIsAPlotName) {
  const ScratchFolder folder;
  const ApartRun run = RunApart(folder, MIRTAN_PATH, {"--HELP"}, "");
  EXPECT_EQ(run.result.exitCode, 1);
  EXPECT_EQ(run.result.output, "Error opening file\n");
}

}  // namespace
