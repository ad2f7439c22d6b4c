// The file layer under the programs' outputs, in forked copies of the test:
// a fault while a temporary is open removes it, a pipe is read once more
// from its start, the identities that tell two names of one file apart
// from two files, and the spellings tried for a plot file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "platform/files.h"
#include "tests/outputs/output_runs.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Tests that open files in the test process itself share this fixture. The registry of run files
// is cleared on both sides of each test, so that nothing recorded by one test can colour the next.
class OutputFiles : public testing::Test {
 protected:
  void SetUp() override { ForgetRunFiles(); }
  void TearDown() override { ForgetRunFiles(); }
  ScratchFolder folder;
};

// The child dies by a fault halfway through replacing out.MF, and the parent then looks at what is
// left in the folder. Nothing in the child finishes the file, so the old bytes must still stand
// under the name.
TEST_F(OutputFiles, AFaultWhileTheOutputIsWrittenLeavesTheOldFileAndNoTemporary) {
  folder.Write("out.MF", "old\r\n");
  const std::string path = folder.PathOf("out.MF");
  ChildOptions options;
  RunningChild child = StartChildCode(options, [&path] {
    // The fault is deliberate, so no core file may be dumped for it.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    static TextFile file;
    CreateReplacingTextFile(file, path);
    WriteTextLine(file, "new, never complete");
    // The line leaves the stdio buffer here, so the temporary already holds bytes when the fault
    // comes.
    std::fflush(file.stream);
    // A write to a page that may only be read: the processor's fault.
    void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Codes 3 (no page to write to) and 4 (the write raised no fault) are kept apart from a real
    // crash, and the check below refuses both.
    if (page == MAP_FAILED) ::_exit(3);
    *static_cast<volatile char*>(page) = 1;
    ::_exit(4);
  });
  const ChildResult result = WaitChild(child, 60);
  ASSERT_FALSE(result.timedOut);
  // Ended by the fault, or by a sanitizer's report of it.
  EXPECT_TRUE(result.signal == SIGSEGV || (result.exited && result.exitCode != 0 && result.exitCode != 4 &&
                                           result.exitCode != 3))
      << result.output;
  EXPECT_EQ(folder.Read("out.MF"), "old\r\n");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"out.MF"});
}

// Two kinds of output meet the same error: mf replaces an old file and must vanish, while runLog
// is written under its own name and must keep its line.
TEST_F(OutputFiles, ARunTimeErrorRemovesTheTemporaryOfAnOutputAndKeepsTheLog) {
  folder.Write("out.MF", "old\r\n");
  const std::string out = folder.PathOf("out.MF"), log = folder.PathOf("out.LOG");
  const ChildResult result = RunInChild("", [&] {
    if (std::freopen("/dev/null", "w", stderr) == nullptr) return;
    static TextFile mf, runLog;
    CreateReplacingTextFile(mf, out);
    CreateTextFile(runLog, log);
    WriteTextLine(mf, "new");
    WriteTextLine(runLog, "kept");
    // A read error of a plot file: the run-time error report.
    ByteFile folderAsPlot;
    // A folder can be opened for reading, but read() on it fails with EISDIR. That gives a
    // dependable read error without a damaged disk, and the same number is expected as the exit
    // code.
    folderAsPlot.fd = ::open(".", O_RDONLY | O_DIRECTORY);
    unsigned char block[16];
    ReadBlock(folderAsPlot, block, sizeof block);
  });
  EXPECT_EQ(result.exitCode, EISDIR) << result.output;
  EXPECT_EQ(folder.Read("out.MF"), "old\r\n");
  EXPECT_EQ(folder.Read("out.LOG"), "kept\r\n");
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"out.LOG", "out.MF"}));
}

// A pipe fed by a forked writer, as a plot file.
struct FedPipe {
  int readEnd = -1;
  pid_t writer = -1;
};

// The writer is a process of its own because a pipe holds only a limited amount: one process
// writing 25000 bytes or more before reading could block for good. If no pipe can be made, readEnd
// stays -1. The parent closes its copy of the write end, since the reader would otherwise never
// see the end of the data.
FedPipe FeedPipe(const std::string& bytes) {
  FedPipe fed;
  int ends[2];
  if (::pipe(ends) != 0) return fed;
  fed.writer = ::fork();
  if (fed.writer == 0) {
    ::close(ends[0]);
    std::size_t done = 0;
    // write() may take only part of what it is given, so done moves on by what was really taken.
    while (done < bytes.size()) {
      const ssize_t n = ::write(ends[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) ::_exit(1);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  fed.readEnd = ends[0];
  return fed;
}

std::string ReadAll(ByteFile& file) {
  std::string text;
  unsigned char block[10000];
  // Both the end of the data (0) and a negative result stop the loop.
  for (int got; (got = ReadBlock(file, block, sizeof block)) > 0;) text.append(reinterpret_cast<char*>(block), got);
  return text;
}

TEST_F(OutputFiles, APipeIsReadOnceMoreFromItsStart) {
  std::string bytes;
  // The pattern repeats every 23 bytes, and 10000 is no multiple of 23 (the remainder is 18). A
  // block replayed at the wrong place therefore differs from the text: byte 10000 is 's', not 'a'.
  for (int i = 0; i < 25000; ++i) bytes.push_back(static_cast<char>('a' + i % 23));
  FedPipe fed = FeedPipe(bytes);
  ASSERT_GE(fed.readEnd, 0);
  ByteFile file;
  // Opening /dev/fd/N yields a separate descriptor for the same pipe, so the original can be
  // closed straight afterwards.
  ASSERT_TRUE(OpenByteFile(file, "/dev/fd/" + std::to_string(fed.readEnd)));
  ::close(fed.readEnd);
  EXPECT_FALSE(file.seekable);
  unsigned char first[10000];
  ASSERT_EQ(ReadBlock(file, first, sizeof first), 10000);
  // Only 10000 of the 25000 bytes have been taken so far. The next pass has to join those kept
  // bytes to the 15000 still to come from the pipe.
  RewindByteFile(file);
  EXPECT_EQ(ReadAll(file), bytes);
  RewindByteFile(file);  // everything is still kept: a third pass reads the same
  EXPECT_EQ(ReadAll(file), bytes);
  // Closed before the wait: a writer still blocked on a full pipe would then be ended by the lost
  // reader instead of holding up waitpid.
  CloseByteFile(file);
  ::waitpid(fed.writer, nullptr, 0);
}

TEST_F(OutputFiles, APipeReadBeyondWhatIsKeptCannotStartAgain) {
  // 3 << 20 is 3145728 bytes, more than the file layer keeps for a second pass.
  const std::string bytes(3 << 20, 'x');
  const ChildResult result = RunInChild("", [&bytes] {
    if (std::freopen("/dev/null", "w", stderr) == nullptr) return;
    FedPipe fed = FeedPipe(bytes);
    ByteFile file;
    if (!OpenByteFile(file, "/dev/fd/" + std::to_string(fed.readEnd))) ::_exit(3);
    if (ReadAll(file).size() != bytes.size()) ::_exit(4);
    // The rewind itself must end the process; code 5 is reached only if it returns.
    RewindByteFile(file);
    ::_exit(5);
  });
  // ESPIPE is 29 on Linux, the number the report shows. The report is found in the output although
  // standard error was discarded.
  EXPECT_EQ(result.exitCode, ESPIPE) << result.output;
  EXPECT_TRUE(Contains(result.output, "Runtime error 29: ")) << result.output;
}

struct SameFileCase {
  const char* name;
  std::string first, second;
  bool same;
};
void PrintTo(const SameFileCase& c, std::ostream* out) { *out << c.name; }

class FileIdentities : public testing::TestWithParam<SameFileCase> {};

// The folder holds one file under three paths: sub/there, link/there through the symbolic link,
// and the hard link named hard. The link's target "sub" is relative, so it is resolved from the
// scratch folder.
TEST_P(FileIdentities, TellOneFileFromTwo) {
  const SameFileCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("sub/there", "x");
  fs::create_symlink("sub", folder.PathOf("link"));
  fs::create_hard_link(folder.PathOf("sub/there"), folder.PathOf("hard"));
  const std::string base = folder.path() + "/";
  EXPECT_EQ(SameFile(IdentityOfName(base + c.first), IdentityOfName(base + c.second)), c.same);
}

// The names ending in "new" do not exist, so they have no inode to compare; they must still match
// when their folder is the same one. CaseDiffers expects a file system that respects case.
INSTANTIATE_TEST_SUITE_P(
    Names, FileIdentities,
    testing::Values(SameFileCase{"ExistingThroughAFolderLink", "sub/there", "link/there", true},
                    SameFileCase{"HardLink", "sub/there", "hard", true},
                    SameFileCase{"NewThroughAFolderLink", "sub/new", "link/new", true},
                    SameFileCase{"NewWithDots", "sub/new", "sub/../sub/./new", true},
                    SameFileCase{"CaseDiffers", "sub/new", "sub/NEW", false},
                    SameFileCase{"NewBesideExisting", "sub/there", "sub/there2", false}),
    [](const testing::TestParamInfo<SameFileCase>& test) { return std::string(test.param.name); });

struct SpellingCase {
  const char* name;
  std::vector<std::string> files;  // in the folder
  std::string spec;                // as the dialog completed it
  std::string opened;              // empty: nothing opens
};
void PrintTo(const SpellingCase& c, std::ostream* out) { *out << c.name; }

class PlotSpellings : public testing::TestWithParam<SpellingCase> {};

TEST_P(PlotSpellings, AreTriedAfterTheSpecItself) {
  const SpellingCase& c = GetParam();
  ScratchFolder folder;
  // Each file contains its own name, so the bytes read back tell which spelling was opened.
  for (const std::string& name : c.files) folder.Write(name, name);
  std::string spec = folder.path() + "/" + c.spec;
  ByteFile file;
  // spec is passed by reference and comes back as the spelling that opened.
  const bool opened = OpenPlotFile(file, spec, PlotReading::Repeatedly);
  EXPECT_EQ(opened, !c.opened.empty());
  if (opened) {
    EXPECT_EQ(spec, folder.path() + "/" + c.opened);
    unsigned char block[64];
    const int got = ReadBlock(file, block, sizeof block);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), static_cast<std::size_t>(got)), c.opened);
  } else {
    EXPECT_EQ(file.name, folder.path() + "/" + c.spec);  // the failure of the name as typed is the one told
    EXPECT_EQ(file.openError, ENOENT);
  }
  CloseByteFile(file);
}

INSTANTIATE_TEST_SUITE_P(
    Specs, PlotSpellings,
    testing::Values(SpellingCase{"AsTypedFirst", {"d.x/a", "d.x/a.PLT"}, "d.x/a", "d.x/a"},
                    SpellingCase{"DefaultExtension", {"d.x/a.PLT", "d.x/a.plt"}, "d.x/a", "d.x/a.PLT"},
                    SpellingCase{"LowerCaseExtension", {"d.x/a.plt"}, "d.x/a", "d.x/a.plt"},
                    SpellingCase{"CompletedSpecLowerCase", {"a.plt"}, "a.PLT", "a.plt"},
                    SpellingCase{"OtherExtensionKept", {"a.hgl.PLT", "a.PLT"}, "a.hgl", ""},
                    SpellingCase{"Missing", {"b.PLT"}, "d.x/a", ""}),
    [](const testing::TestParamInfo<SpellingCase>& test) { return std::string(test.param.name); });

TEST_F(OutputFiles, ANulByteInAPlotNameIsRefused) {
  folder.Write("a", "a file that the cut name would open");
  ByteFile file;
  // The explicit length 6 counts the NUL and "b.PLT"; without it the string would end at the NUL
  // and add nothing. Cut at that byte, the name would be that of the existing file a.
  std::string spec = folder.PathOf("a") + std::string("\0b.PLT", 6);
  EXPECT_FALSE(OpenPlotFile(file, spec));
  EXPECT_EQ(file.openError, PlotNameHoldsNul);
}

// The "/./" makes the two names differ as text while they mean one file. The second creation must
// end the run with EEXIST, and the empty folder shows that the first output's temporary went too.
TEST_F(OutputFiles, OutputsOpenAtOneTimeNeverShareAFile) {
  const std::string name = folder.PathOf("x.LOG"), otherSpelling = folder.path() + "/./x.LOG";
  const ChildResult result = RunInChild("", [&name, &otherSpelling] {
    if (std::freopen("/dev/null", "w", stderr) == nullptr) return;
    static TextFile first, second;
    CreateReplacingTextFile(first, name);
    CreateTextFile(second, otherSpelling);
  });
  EXPECT_EQ(result.exitCode, EEXIST) << result.output;
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{});
}

}  // namespace
