// Outputs written in large blocks: every byte arrives in order across many
// blocks (the writer threads' ring wraps many times), a failed write stops
// the output with the system's error, a text file written in blocks takes
// its short writes, its room and its close as a file written through the C
// library does, and records turned into text on the writer threads come
// out in their place among the text.
#include "platform/block_output.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Pieces of every length up to the largest room, numbered so that a piece
// out of order or lost shows.
std::string Piece(int number) {
  const std::size_t length = 1 + static_cast<std::size_t>(number) * 7919 % BlockOutputMaxRoom;
  std::string piece = std::to_string(number) + ":";
  while (piece.size() < length) piece.push_back(static_cast<char>('a' + (number + piece.size()) % 26));
  piece.resize(length);
  return piece;
}

class BlockOutputs : public ::testing::TestWithParam<bool> {
 protected:
  ScratchFolder folder;
};

TEST_P(BlockOutputs, EveryPieceArrivesInOrder) {
  const std::string path = folder.PathOf("out.txt");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  BlockOutput out;
  StartBlockOutput(out, fd, GetParam());
  std::string expected;
  for (int number = 0; expected.size() < (std::size_t{6} << 20); ++number) {
    const std::string piece = Piece(number);
    ASSERT_EQ(BlockRoom(out, piece.size()), 0);
    std::memcpy(out.next, piece.data(), piece.size());
    out.next += piece.size();
    expected += piece;
  }
  EXPECT_EQ(FinishBlockOutput(out), 0);
  EXPECT_FALSE(IsStarted(out));
  ::close(fd);
  const std::string written = ReadFile(path);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

TEST_P(BlockOutputs, AFailedWriteStopsTheOutputWithItsError) {
  // /dev/full takes no byte: ENOSPC, as on a full disk.
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  BlockOutput out;
  StartBlockOutput(out, fd, GetParam());
  // Found at a later request for room, a few blocks on at most.
  int error = 0;
  std::size_t handed = 0;
  while (error == 0 && handed < (std::size_t{64} << 20)) {
    error = BlockRoom(out, BlockOutputMaxRoom);
    if (error != 0) break;
    std::memset(out.next, 'x', BlockOutputMaxRoom);
    out.next += BlockOutputMaxRoom;
    handed += BlockOutputMaxRoom;
  }
  EXPECT_EQ(error, ENOSPC);
  EXPECT_FALSE(IsStarted(out));
  EXPECT_EQ(FinishBlockOutput(out), 0);  // stopped already: nothing more to say

  // An output shorter than a block fails at its finish.
  StartBlockOutput(out, fd, GetParam());
  ASSERT_EQ(BlockRoom(out, 3), 0);
  std::memcpy(out.next, "abc", 3);
  out.next += 3;
  EXPECT_EQ(FinishBlockOutput(out), ENOSPC);
  ::close(fd);
}

TEST_P(BlockOutputs, AnAbandonedOutputWritesNoMore) {
  const std::string path = folder.PathOf("out.txt");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  BlockOutput out;
  StartBlockOutput(out, fd, GetParam());
  ASSERT_EQ(BlockRoom(out, 5), 0);
  std::memcpy(out.next, "never", 5);
  out.next += 5;
  AbandonBlockOutput(out);
  EXPECT_FALSE(IsStarted(out));
  ::close(fd);
  EXPECT_EQ(ReadFile(path), "");
}

INSTANTIATE_TEST_SUITE_P(WriterThread, BlockOutputs, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& test) {
                           return test.param ? "OnItsOwnThread" : "OnTheCallersThread";
                         });

TEST(TextFileInBlocks, TakesShortWritesRoomAndLinesInOrder) {
  ScratchFolder folder;
  const std::string path = folder.PathOf("out.MF");
  folder.Write("out.MF", "an old and longer content\r\n");
  static TextFile file;
  CreateReplacingTextFile(file, path);
  WriteTextLine(file, "first, through the C library");
  WriteTextInBlocks(file);
  std::string expected = "first, through the C library\r\n";
  for (int number = 0; expected.size() < (std::size_t{3} << 20); ++number) {
    const std::string piece = Piece(number);
    if (number % 3 == 0) {
      char* room = TextRoom(file, piece.size());
      ASSERT_NE(room, nullptr);
      std::memcpy(room, piece.data(), piece.size());
      TextWrittenTo(file, room + piece.size());
    } else {
      WriteTextLine(file, piece);
    }
    expected += piece;
    if (number % 3 != 0) expected += "\r\n";
  }
  // A text longer than any room is written whole too.
  const std::string longText(3 * BlockOutputMaxRoom + 17, 'L');
  WriteText(file, longText);
  expected += longText;
  CloseTextFile(file);
  EXPECT_FALSE(IsOpen(file));
  EXPECT_EQ(TextRoom(file, 1), nullptr);  // closed
  const std::string written = ReadFile(path);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

// Records for the writer threads, a word each (the kind, then a number in
// the second half): kind 1 is the number written in decimal with a line
// end, kind 2 the largest text a record may give, so that the text of a
// block comes out far longer than its records.
constexpr std::size_t TestRecordSize = RecordWord;

const char* TestRecordText(const char* record, char*& out) {
  std::uint32_t number;
  std::memcpy(&number, record + 4, sizeof number);
  if (record[0] == 1) {
    const std::string text = std::to_string(number) + "\n";
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  } else {
    std::memset(out, 'a' + static_cast<int>(number % 26), BlockOutputMaxRoom);
    out += BlockOutputMaxRoom;
  }
  return record + TestRecordSize;
}

TEST(TextFileInBlocks, RecordsAndTextComeOutInTheirOrder) {
  ScratchFolder folder;
  const std::string path = folder.PathOf("out.MF");
  static TextFile file;
  CreateReplacingTextFile(file, path);
  if (!WriteTextInBlocks(file, TestRecordText)) {
    CloseTextFile(file);
    GTEST_SKIP() << "a single processor: no writer thread to take records";
  }
  EXPECT_TRUE(TakesRecords(file));
  std::string expected;
  for (std::uint32_t number = 0; expected.size() < (std::size_t{40} << 20); ++number) {
    if (number % 5 == 0) {
      const std::string piece = Piece(static_cast<int>(number));
      WriteTextLine(file, piece);
      expected += piece + "\r\n";
      continue;
    }
    const char kind = number % 97 == 1 ? 2 : 1;
    char* room = TextRoom(file, TestRecordSize);
    ASSERT_NE(room, nullptr);
    // Every other record past the caches, as the converter stores its lines.
    std::uint64_t words[1] = {RecordKindWord(kind)};
    std::memcpy(reinterpret_cast<char*>(words) + 4, &number, sizeof number);
    if (number % 2 == 0)
      StoreRecordWords(room, words, 1);
    else
      std::memcpy(room, words, sizeof words);
    TextWrittenTo(file, room + TestRecordSize);
    expected += kind == 1 ? std::to_string(number) + "\n"
                          : std::string(BlockOutputMaxRoom, static_cast<char>('a' + number % 26));
  }
  CloseTextFile(file);
  EXPECT_FALSE(TakesRecords(file));
  const std::string written = ReadFile(path);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

TEST(TextFileInBlocks, AFileNotWrittenInBlocksGivesNoRoom) {
  ScratchFolder folder;
  static TextFile file;
  CreateTextFile(file, folder.PathOf("run.log"));
  EXPECT_EQ(TextRoom(file, 10), nullptr);
  WriteTextLine(file, "kept");
  CloseTextFile(file);
  EXPECT_EQ(folder.Read("run.log"), "kept\r\n");
}

TEST(TextFileInBlocks, AFullDeviceEndsTheProgramWithTheSystemsError) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const ChildResult child = RunInChild("", [] {
    static TextFile file;
    CreateTextFile(file, "/dev/full");
    WriteTextInBlocks(file);
    for (int i = 0; i < 100000; ++i) WriteTextLine(file, "line((1.000,2.000),(3.000,4.000));");
    CloseTextFile(file);
    ::_exit(0);
  });
  EXPECT_EQ(child.exitCode, ENOSPC) << child.output;
  EXPECT_EQ(child.output.rfind("Runtime error " + std::to_string(ENOSPC) + ": ", 0), 0u) << child.output;
}

}  // namespace
