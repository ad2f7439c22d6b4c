// The installed tree, as `cmake --install` lays it out from this build: the
// programs and the picture tool, graphbase.mf in a texmf tree with its file
// database, man pages that render cleanly and name the prompts the programs
// really ask, and the bash completion of plot files. Also that the programs
// alone configure without GoogleTest and Google Benchmark. Everything is
// installed into scratch folders; nothing here needs root or the network
// (the package in a clean Debian root is tools/package-test.sh).
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::vector<std::string> Programs = {"mirtan",   "zenkett",    "trindlex", "strelkos",
                                           "strelko",  "hpgl-to-png",
#ifdef INSTALLS_HPGL_CONVERT
                                           "hpgl-convert",
#endif
};

// The completion function of a program.
std::string CompletionFunction(const std::string& program) {
  return program == "hpgl-convert" ? "_hpgl_convert" : "_hpgl_plot_tools";
}

ChildResult RunTool(std::vector<std::string> arguments, const std::string& workDir = {},
                std::vector<std::pair<std::string, std::string>> setEnv = {}, const std::string& input = {}) {
  ChildOptions options;
  options.arguments = std::move(arguments);
  options.workDir = workDir;
  options.setEnv = std::move(setEnv);
  // TeX settings of the caller would change what kpathsea finds.
  options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "DESTDIR", "TEXMF", "TEXMFDBS", "MFINPUTS"};
  if (!input.empty()) {
    options.input = ChildInput::Given;
    options.inputText = input;
  }
  return RunChild(options, 120.0);
}

// Where `name` is found on the PATH, or empty.
std::string FindTool(const std::string& name) {
  ChildResult found = RunTool({"/bin/sh", "-c", "command -v \"$0\"", name});
  if (!found.exited || found.exitCode != 0) return {};
  std::string path = found.output;
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return path;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR) != 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Describe(const ChildResult& run) {
  return "exit " + std::to_string(run.exitCode) + ", signal " + std::to_string(run.signal) + ", output:\n" +
         run.output;
}

// One install of this build per test suite, into its own scratch folder:
// staged as a package would be (DESTDIR, prefix /usr), or straight into a
// prefix, as `cmake --install build --prefix /usr/local` does.
struct Installation {
  ScratchFolder folder;
  std::string prefix;  // as the files land on disk
  ChildResult run;

  std::string PathOf(const std::string& inPrefix) const { return prefix + "/" + inPrefix; }
  // The program's man page as installed (compressed), unpacked beside the
  // tree; empty when it cannot be unpacked.
  std::string ManPage(const std::string& program) const {
    const std::string page = folder.PathOf("pages/" + program + ".1");
    ChildResult unpacked = RunTool({"/bin/sh", "-c", "mkdir -p \"${1%/*}\" && gzip -dc \"$0\" > \"$1\"",
                                    PathOf("share/man/man1/" + program + ".1.gz"), page});
    return unpacked.exited && unpacked.exitCode == 0 ? page : std::string();
  }
};

void InstallStaged(Installation& installation) {
  const std::string stage = installation.folder.PathOf("stage");
  installation.prefix = stage + "/usr";
  installation.run = RunTool({CMAKE_COMMAND_PATH, "--install", BUILD_DIR, "--prefix", "/usr"}, {}, {{"DESTDIR", stage}});
}

void InstallDirect(Installation& installation) {
  installation.prefix = installation.folder.PathOf("local");
  installation.run = RunTool({CMAKE_COMMAND_PATH, "--install", BUILD_DIR, "--prefix", installation.prefix});
}

class StagedInstall : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree_ = new Installation;
    InstallStaged(*tree_);
  }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(tree_->run.exited && tree_->run.exitCode == 0) << Describe(tree_->run); }

  static Installation* tree_;
};
Installation* StagedInstall::tree_ = nullptr;

TEST_F(StagedInstall, LaysOutProgramsPagesCompletionAndMacroFile) {
  for (const std::string& program : Programs) {
    EXPECT_TRUE(IsExecutableFile(tree_->PathOf("bin/" + program))) << program;
    // Man pages go compressed, as the distribution keeps them.
    EXPECT_TRUE(IsRegularFile(tree_->PathOf("share/man/man1/" + program + ".1.gz"))) << program;
    EXPECT_FALSE(IsRegularFile(tree_->PathOf("share/man/man1/" + program + ".1"))) << program;
    const std::string page = tree_->ManPage(program);
    EXPECT_EQ(ReadWholeFile(page), ReadWholeFile(SOURCE_DIR "/docs/man/" + program + ".1")) << program;
    EXPECT_TRUE(IsRegularFile(tree_->PathOf("share/bash-completion/completions/" + program))) << program;
  }
  // One completion file; the other programs' names link to it.
  const std::string completions = tree_->PathOf("share/bash-completion/completions/");
  EXPECT_FALSE(std::filesystem::is_symlink(completions + Programs[0]));
  for (std::size_t i = 1; i < std::size(Programs); ++i) {
    EXPECT_TRUE(std::filesystem::is_symlink(completions + Programs[i])) << Programs[i];
    EXPECT_EQ(std::filesystem::read_symlink(completions + Programs[i]).string(), Programs[0]) << Programs[i];
  }
  // The licence and the changelog, where Debian keeps them.
  const std::string copyright = ReadWholeFile(tree_->PathOf("share/doc/hpgl-plot-tools/copyright"));
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
  EXPECT_NE(copyright.find("\nLicense: Expat\n"), std::string::npos);
  EXPECT_TRUE(IsRegularFile(tree_->PathOf("share/doc/hpgl-plot-tools/changelog.gz")));
  // The picture tool is installed under its one name only.
  EXPECT_FALSE(IsRegularFile(tree_->PathOf("bin/render_plot")));

  const std::string macros = tree_->PathOf("share/texmf/metafont/hpgl-plot-tools/graphbase.mf");
  ASSERT_TRUE(IsRegularFile(macros));
  EXPECT_EQ(ReadWholeFile(macros), ReadWholeFile(SOURCE_DIR "/mfpic/graphbase.mf"));
  // A staged tree leaves the TeX file database to the package's postinst:
  // an ls-R in the package would replace the system's own.
  EXPECT_FALSE(IsRegularFile(tree_->PathOf("share/texmf/ls-R")));

  for (const char* example : {"lines.plt", "pic.plt", "usmap.plt", "zenkett-answers.txt"}) {
    EXPECT_TRUE(IsRegularFile(tree_->PathOf(std::string("share/doc/hpgl-plot-tools/examples/") + example)))
        << example;
  }
}

// --- man pages -----------------------------------------------------------------

TEST_F(StagedInstall, ManPagesRenderWithoutWarnings) {
  const std::string groff = FindTool("groff");
  if (groff.empty()) GTEST_SKIP() << "groff is not installed";
  const std::string mandoc = FindTool("mandoc");
  for (const std::string& program : Programs) {
    const std::string page = tree_->ManPage(program);
    ChildResult rendered = RunTool({groff, "-man", "-ww", "-z", "-Tutf8", page});
    EXPECT_TRUE(rendered.exited && rendered.exitCode == 0 && rendered.output.empty())
        << program << ": " << Describe(rendered);
    if (!mandoc.empty()) {
      ChildResult lint = RunTool({mandoc, "-T", "lint", "-W", "warning", page});
      EXPECT_TRUE(lint.exited && lint.exitCode == 0 && lint.output.empty()) << program << ": " << Describe(lint);
    }
    // The page is the program's own: man finds it under that name.
    std::string upper = program;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string text = ReadWholeFile(page);
    EXPECT_EQ(text.rfind(".TH " + upper + " 1 ", 0), 0u) << program;
    EXPECT_NE(text.find(".SH NAME\n" + program + " \\- "), std::string::npos) << program;
  }
}

// The bold tags of a page's section THE DIALOG: the prompts as the page
// quotes them, in its order. Prompts with a number in them (.BI) are left
// out.
std::vector<std::string> DialogPrompts(const std::string& page) {
  std::vector<std::string> prompts;
  std::istringstream lines(page);
  std::string line;
  bool inDialog = false, tagNext = false;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH", 0) == 0) {
      inDialog = line == ".SH THE DIALOG";
      continue;
    }
    if (!inDialog) continue;
    if (line == ".TP" || line == ".TQ") {
      tagNext = true;
      continue;
    }
    if (tagNext && line.rfind(".B ", 0) == 0) {
      std::string text = line.substr(3);
      std::string plain;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\-") == 0) {
          plain += '-';
          ++i;
        } else {
          plain += text[i];
        }
      }
      prompts.push_back(plain);
    }
    tagNext = false;
  }
  return prompts;
}

struct ScriptedJob {
  std::string program;
  std::vector<std::string> arguments;
  std::string answers;  // one job with every question answered, then 0
};

// Each composing program through one job that asks every question of its
// page: a file, a change of placement, no preview, both outputs.
const ScriptedJob ScriptedJobs[] = {
    {"zenkett", {}, "out\n1\nA\ny\n100\n0\n0 0\nn\ny\n0.3\n0.3\n0.3\n0.3\n0.3\n0.3\n0.3\n0.3\n0\n"},
    {"trindlex", {}, "1\nA\ny\n100\n0\n0 0\nn\ny\ny\nout\nout.pcl\na\n4k\n0\n"},
    {"strelkos", {"/v"}, "1\nA\ny\n100\n0\n0 0\nn\ny\ny\nout\nout.pcl\na\n2\n2\n2\n2\n2\n2\n2\n2\n0\n"},
    {"strelko", {"/v"}, "1\nA\ny\n100\n0\n0 0\nn\ny\ny\nout.pcl\na\n2\n2\n2\n2\n2\n2\n2\n2\nout\n0\n"},
};

TEST_F(StagedInstall, ManPagesNameThePromptsInTheOrderTheProgramsAsk) {
  for (const ScriptedJob& job : ScriptedJobs) {
    const std::vector<std::string> prompts =
        DialogPrompts(ReadWholeFile(tree_->ManPage(job.program)));
    ASSERT_GE(prompts.size(), 5u) << job.program;

    ScratchFolder folder;
    folder.Write("A.PLT", "SP1;PU0,0;PD400,400;");
    std::vector<std::string> arguments = {tree_->PathOf("bin/" + job.program)};
    arguments.insert(arguments.end(), job.arguments.begin(), job.arguments.end());
    ChildResult run = RunTool(arguments, folder.path(), {}, job.answers);
    ASSERT_TRUE(run.exited && run.exitCode == 0) << job.program << ": " << Describe(run);

    std::size_t from = 0;
    for (const std::string& prompt : prompts) {
      const std::size_t at = run.output.find(prompt, from);
      ASSERT_NE(at, std::string::npos) << job.program << " does not ask \"" << prompt
                                       << "\" where its page says, in:\n"
                                       << run.output;
      from = at + prompt.size();
    }
  }
}

// --- the picture tool ----------------------------------------------------------

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST_F(StagedInstall, PictureToolAnswersHelpAndVersion) {
  const std::string tool = tree_->PathOf("bin/hpgl-to-png");
  ChildResult help = RunTool({tool, "--help"});
  ASSERT_TRUE(help.exited && help.exitCode == 0) << Describe(help);
  EXPECT_EQ(help.output.rfind("usage: hpgl-to-png PLOT PNG\n", 0), 0u) << help.output;
  EXPECT_NE(help.output.find("--version"), std::string::npos) << help.output;
  // A tool's help prints, where the interactive programs' shows.
  EXPECT_NE(help.output.find("\n\n  --help     print this help and exit\n"
                             "  --version  print the version and exit\n\n"
                             "Exit status: 0 when the picture was saved, 1 when"),
            std::string::npos)
      << help.output;

  ChildResult version = RunTool({tool, "--version"});
  ASSERT_TRUE(version.exited && version.exitCode == 0) << Describe(version);
  EXPECT_EQ(version.output.rfind("hpgl-to-png ", 0), 0u) << version.output;
  EXPECT_EQ(std::count(version.output.begin(), version.output.end(), '\n'), 1) << version.output;
}

TEST_F(StagedInstall, PictureToolSavesTheViewersScreen) {
  ScratchFolder folder;
  folder.Write("diagonal.plt", "SP1;PU0,0;PD10300,7650;");
  ChildResult run = RunTool({tree_->PathOf("bin/hpgl-to-png"), "diagonal.plt", "diagonal.png"}, folder.path());
  ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
  const std::string png = folder.Read("diagonal.png");
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // The viewer's in-memory screen: 640 x 480.
  EXPECT_EQ(BigEndian32(png, 16), 640u);
  EXPECT_EQ(BigEndian32(png, 20), 480u);
}

#ifdef INSTALLS_HPGL_CONVERT
TEST_F(StagedInstall, ConverterWritesAPdfOfTheExample) {
  ScratchFolder folder;
  ChildResult run = RunTool({tree_->PathOf("bin/hpgl-convert"),
                             tree_->PathOf("share/doc/hpgl-plot-tools/examples/usmap.plt"), "usmap.pdf"},
                            folder.path());
  ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
  const std::string pdf = folder.Read("usmap.pdf");
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  ChildResult version = RunTool({tree_->PathOf("bin/hpgl-convert"), "--version"});
  EXPECT_EQ(version.output.rfind("hpgl-convert ", 0), 0u) << version.output;
}
#endif

TEST_F(StagedInstall, PictureToolFailuresSayWhatAndExitNonZero) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{}, 2, "usage: hpgl-to-png PLOT PNG\n"},
      {{"only.plt"}, 2, "usage: hpgl-to-png PLOT PNG\n"},
      {{"missing.plt", "out.png"}, 1, "hpgl-to-png: cannot open 'missing.plt': No such file or directory\n"},
      {{"present.plt", "no-folder/out.png"}, 1, "hpgl-to-png: cannot write 'no-folder/out.png'"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    folder.Write("present.plt", "SP1;PD100,100;");
    std::vector<std::string> arguments = {tree_->PathOf("bin/hpgl-to-png")};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ChildResult run = RunTool(arguments, folder.path());
    EXPECT_TRUE(run.exited && run.exitCode == c.exitCode) << c.message << Describe(run);
    EXPECT_EQ(run.output.rfind(c.message, 0), 0u) << run.output;
    EXPECT_FALSE(folder.Exists("out.png"));
  }
}

// --- bash completion -----------------------------------------------------------

// What the completion offers for `words` (the last is the word being
// completed), run in `folder` by a bash that sourced the installed file.
std::set<std::string> Offered(const std::string& completionFile, const std::string& folder,
                              const std::vector<std::string>& words) {
  std::string script = "source \"$0\" || exit 3; COMP_WORDS=(";
  for (const std::string& word : words) script += " '" + word + "'";
  script += " ); COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )); " + CompletionFunction(words[0]) +
            "; printf '%s\\n' \"${COMPREPLY[@]}\"";
  ChildResult run = RunTool({"/bin/bash", "--norc", "--noprofile", "-c", script, completionFile}, folder);
  std::set<std::string> offered;
  if (!run.exited || run.exitCode != 0) {
    offered.insert("(bash failed: " + run.output + ")");
    return offered;
  }
  for (const std::string& line : OutputLines(run.output)) {
    if (!line.empty()) offered.insert(line);
  }
  return offered;
}

TEST_F(StagedInstall, CompletionOffersPlotFilesAndFolders) {
  if (!IsExecutableFile("/bin/bash")) GTEST_SKIP() << "no bash";
  ScratchFolder folder;
  folder.Write("a.plt", "");
  folder.Write("B.PLT", "");
  folder.Write("two words.plt", "");
  folder.Write("notes.txt", "");
  folder.Write("sub/c.plt", "");
  folder.Write("sub/d.txt", "");

  struct Case {
    std::vector<std::string> words;
    std::set<std::string> offered;
  };
  const Case cases[] = {
      {{"mirtan", ""}, {"a.plt", "B.PLT", "two words.plt", "sub"}},
      {{"zenkett", "a"}, {"a.plt"}},
      {{"trindlex", "s"}, {"sub"}},
      {{"mirtan", "sub/"}, {"sub/c.plt"}},
      {{"hpgl-to-png", "B"}, {"B.PLT"}},
      {{"strelko", "/?"}, {"/?"}},
      {{"zenkett", "<", "n"}, {"notes.txt"}},
      {{"mirtan", "--v"}, {"--version"}},
#ifdef INSTALLS_HPGL_CONVERT
      // The converter's options and their values; its files are any files.
      {{"hpgl-convert", "--pa"}, {"--paper", "--page"}},
      {{"hpgl-convert", "-t", "p"}, {"pdf", "png"}},
      {{"hpgl-convert", "--paper", "a4", "--paper", "le"}, {"letter", "legal"}},
      {{"hpgl-convert", "a.plt", "n"}, {"notes.txt"}},
      {{"hpgl-convert", "-o", "s"}, {"sub"}},
#endif
  };
  for (const Case& c : cases) {
    const std::string file = tree_->PathOf("share/bash-completion/completions/" + c.words[0]);
    EXPECT_EQ(Offered(file, folder.path(), c.words), c.offered) << c.words[0] << " '" << c.words.back() << "'";
  }
  // The LaserJet programs' switches come with the folders under "/".
  const std::set<std::string> root = Offered(tree_->PathOf("share/bash-completion/completions/strelkos"),
                                             folder.path(), {"strelkos", "/"});
  EXPECT_EQ(root.count("/v"), 1u);
  EXPECT_EQ(root.count("/?"), 1u);
  EXPECT_EQ(root.count("/tmp"), 1u);
}

// The composing programs' options, the files their options name, plot
// files of every usual extension and the PNG that hpgl-to-png writes.
TEST_F(StagedInstall, CompletionOffersOptionsAndEveryPlotExtension) {
  if (!IsExecutableFile("/bin/bash")) GTEST_SKIP() << "no bash";
  ScratchFolder folder;
  for (const char* name : {"a.plt", "b.HPGL", "c.hpg", "d.Hp", "e.hgl", "f.pcl", "g.png", "notes.txt"})
    folder.Write(name, "");
  folder.Write("sub/h.plt", "");
  struct Case {
    std::vector<std::string> words;
    std::set<std::string> offered;
  };
  const Case cases[] = {
      {{"trindlex", ""}, {"a.plt", "b.HPGL", "c.hpg", "d.Hp", "e.hgl", "f.pcl", "sub"}},
      {{"trindlex", "--p"}, {"--page", "--pen", "--pens", "--preview", "--progress"}},
      {{"strelko", "--h"}, {"--help", "--hpgl"}},
      {{"zenkett", "--h"}, {"--help"}},
      {{"zenkett", "--r"}, {}},
      {{"strelkos", "--re"}, {"--relative"}},
      {{"trindlex", "-o", "n"}, {"notes.txt"}},
      {{"zenkett", "--log", "n"}, {"notes.txt"}},
      {{"trindlex", "--pen", ""}, {}},
      {{"hpgl-to-png", "a.plt", ""}, {"g.png", "sub"}},
      {{"mirtan", "--"}, {"--help", "--version"}},
  };
  for (const Case& c : cases) {
    const std::string file = tree_->PathOf("share/bash-completion/completions/" + c.words[0]);
    EXPECT_EQ(Offered(file, folder.path(), c.words), c.offered) << c.words[0] << " '" << c.words.back() << "'";
  }
}

TEST_F(StagedInstall, BashCompletionLoadsTheFileOfEachProgram) {
  const std::string loader = "/usr/share/bash-completion/bash_completion";
  if (!IsRegularFile(loader)) GTEST_SKIP() << "bash-completion is not installed";
  for (const std::string& program : Programs) {
    // bash-completion looks for a command's file in the completions folder
    // of every folder of XDG_DATA_DIRS.
    const std::string script = "source \"$0\"; __load_completion \"$1\" && complete -p \"$1\"";
    ChildResult run = RunTool({"/bin/bash", "--norc", "--noprofile", "-c", script, loader, program}, {},
                          {{"XDG_DATA_DIRS", tree_->PathOf("share")}, {"BASH_COMPLETION_USER_DIR", "/nonexistent"}});
    EXPECT_TRUE(run.exited && run.exitCode == 0) << program << ": " << Describe(run);
    EXPECT_NE(run.output.find("-F " + CompletionFunction(program) + " " + program), std::string::npos) << run.output;
  }
}

// --- a direct install ------------------------------------------------------------

TEST(DirectInstall, RefreshesTheTexFileDatabaseSoThatMetafontFindsTheMacros) {
  const std::string mktexlsr = FindTool("mktexlsr");
  const std::string kpsewhich = FindTool("kpsewhich");
  if (mktexlsr.empty() || kpsewhich.empty()) GTEST_SKIP() << "TeX (texlive-binaries) is not installed";
  Installation installation;
  InstallDirect(installation);
  ASSERT_TRUE(installation.run.exited && installation.run.exitCode == 0) << Describe(installation.run);

  const std::string tree = installation.PathOf("share/texmf");
  const std::string database = ReadWholeFile(tree + "/ls-R");
  EXPECT_NE(database.find("\ngraphbase.mf\n"), std::string::npos) << database;
  // A tree marked !! is searched through its database only, as kpathsea
  // searches /usr/local/share/texmf.
  ScratchFolder elsewhere;
  ChildResult found = RunTool({kpsewhich, "graphbase.mf"}, elsewhere.path(),
                          {{"TEXMF", "!!" + tree}, {"TEXMFDBS", tree}});
  ASSERT_TRUE(found.exited && found.exitCode == 0) << Describe(found);
  EXPECT_EQ(found.output, tree + "/metafont/hpgl-plot-tools/graphbase.mf\n");
}

// --- the programs alone ------------------------------------------------------------

TEST(ProgramsAlone, ConfigureWithoutGoogleTestBenchmarkOrSdl) {
  ScratchFolder folder;
  const std::string build = folder.PathOf("build");
  folder.Write("no-pkgconfig/.keep", "");
  // find_package may not reach GoogleTest or Google Benchmark at all, and
  // pkg-config finds nothing, so SDL2 is missing too.
  ChildResult configure =
      RunTool({CMAKE_COMMAND_PATH, "-S", SOURCE_DIR, "-B", build, "-DPLOT_TESTS=OFF", "-DPLOT_BENCH=OFF",
           "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON",
           "-DCMAKE_BUILD_TYPE=Debug"},
          {}, {{"PKG_CONFIG_LIBDIR", folder.PathOf("no-pkgconfig")}, {"PKG_CONFIG_PATH", ""}});
  ASSERT_TRUE(configure.exited && configure.exitCode == 0) << Describe(configure);
  EXPECT_NE(configure.output.find("SDL2 was not found"), std::string::npos) << configure.output;
  EXPECT_NE(configure.output.find("no window"), std::string::npos) << configure.output;
  EXPECT_NE(configure.output.find("cairo was not found"), std::string::npos) << configure.output;
  EXPECT_NE(configure.output.find("hpgl-convert"), std::string::npos) << configure.output;

  // The generated build holds the programs and nothing that links the test
  // libraries.
  ChildResult targets = RunTool({CMAKE_COMMAND_PATH, "--build", build, "--target", "help"});
  ASSERT_TRUE(targets.exited && targets.exitCode == 0) << Describe(targets);
  for (const char* program : {"mirtan", "zenkett", "trindlex", "strelkos", "strelko", "hpgl-to-png"}) {
    EXPECT_NE(targets.output.find("... " + std::string(program) + "\n"), std::string::npos) << program;
  }
  EXPECT_EQ(targets.output.find("... hpgl-convert\n"), std::string::npos) << targets.output;
  EXPECT_EQ(targets.output.find("_test"), std::string::npos) << targets.output;
  EXPECT_EQ(targets.output.find("gtest"), std::string::npos) << targets.output;
  EXPECT_EQ(targets.output.find("bench_"), std::string::npos) << targets.output;
}

}  // namespace
