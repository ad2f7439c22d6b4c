#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch_.path();
    ASSERT_FALSE(folder.empty());
  }
  std::string Path(const char* name) const { return folder + "/" + name; }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  ScratchFolder scratch_;
  std::string folder;
};

TEST_F(FilesTest, ByteFileReadsInBlocksRewindsAndEnds) {
  std::string bytes;
  for (int i = 0; i < 25; ++i) bytes.push_back(static_cast<char>(i * 11));
  Write(Path("plot.plt"), bytes);
  ByteFile file;
  ASSERT_TRUE(OpenByteFile(file, Path("plot.plt")));
  EXPECT_TRUE(IsOpen(file));
  unsigned char block[10];
  EXPECT_EQ(ReadBlock(file, block, 10), 10);
  EXPECT_EQ(block[9], static_cast<unsigned char>(99));
  EXPECT_EQ(ReadBlock(file, block, 10), 10);
  EXPECT_EQ(ReadBlock(file, block, 10), 5);  // the short block is the last
  EXPECT_EQ(block[4], static_cast<unsigned char>(24 * 11));
  EXPECT_EQ(ReadBlock(file, block, 10), 0);
  RewindByteFile(file);
  EXPECT_EQ(ReadBlock(file, block, 10), 10);
  EXPECT_EQ(block[1], 11);
  CloseByteFile(file);
  EXPECT_FALSE(IsOpen(file));
}

TEST_F(FilesTest, MissingFilesAndFoldersAreNotOpened) {
  ByteFile file;
  EXPECT_FALSE(OpenByteFile(file, Path("missing.plt")));
  EXPECT_FALSE(OpenByteFile(file, folder));
  EXPECT_FALSE(IsOpen(file));
}

TEST_F(FilesTest, ByteFileFillsWholeBlocksFromAPipe) {
  // A pipe delivers what the writer wrote so far; a block is still whole.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::close(ends[0]);
    for (int i = 0; i < 30; ++i) {
      const char byte = static_cast<char>('a' + i % 26);
      if (::write(ends[1], &byte, 1) != 1) ::_exit(1);
      ::usleep(500);
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  ByteFile file;
  ASSERT_TRUE(OpenByteFile(file, "/dev/fd/" + std::to_string(ends[0])));
  ::close(ends[0]);
  unsigned char block[16];
  EXPECT_EQ(ReadBlock(file, block, 16), 16);
  EXPECT_EQ(ReadBlock(file, block, 16), 14);
  EXPECT_EQ(block[13], 'd');
  CloseByteFile(file);
  ::waitpid(writer, nullptr, 0);
}

TEST_F(FilesTest, TextFileReplacesTheOldFileAndEndsLinesWithCrLf) {
  Write(Path("run.log"), "an old and longer content\n");
  TextFile log;
  CreateTextFile(log, Path("run.log"));
  EXPECT_TRUE(IsOpen(log));
  WriteText(log, "Files: ");
  WriteTextLine(log, "2");
  WriteTextLine(log);
  CloseTextFile(log);
  EXPECT_FALSE(IsOpen(log));
  EXPECT_EQ(Read(Path("run.log")), "Files: 2\r\n\r\n");
}

TEST_F(FilesTest, TextFileThatCannotBeCreatedEndsTheProgram) {
  const std::string path = Path("no-such-folder/run.log");
  const ChildResult child = RunInChild("", [&path] {
    TextFile log;
    CreateTextFile(log, path);
  });
  EXPECT_EQ(child.exitCode, ENOENT);
  EXPECT_EQ(child.output.rfind("Runtime error " + std::to_string(ENOENT) + ": ", 0), 0u);
}

TEST_F(FilesTest, RawOutputTruncatesAndWritesBytesAsTheyAre) {
  Write(Path("page.pcl"), "old content that is longer");
  RawOutput out;
  OpenRawOutput(out, Path("page.pcl"));
  const unsigned char bytes[] = {27, 'E', 0, 255, 13, 10};
  WriteRaw(out, bytes, sizeof bytes);
  CloseRawOutput(out);
  EXPECT_EQ(Read(Path("page.pcl")), std::string("\x1b" "E\0\xff\r\n", 6));
}

TEST_F(FilesTest, RawOutputToACharacterDevice) {
  RawOutput out;
  OpenRawOutput(out, "/dev/null");
  const unsigned char bytes[] = {1, 2, 3};
  WriteRaw(out, bytes, sizeof bytes);
  CloseRawOutput(out);
  EXPECT_EQ(out.fd, -1);
}

TEST_F(FilesTest, DeleteFileRemovesOnlyWhatIsThere) {
  Write(Path("old.plt"), "x");
  EXPECT_TRUE(DeleteFile(Path("old.plt")));
  EXPECT_FALSE(DeleteFile(Path("old.plt")));
  struct stat info {};
  EXPECT_NE(::stat(Path("old.plt").c_str(), &info), 0);
}

}  // namespace
