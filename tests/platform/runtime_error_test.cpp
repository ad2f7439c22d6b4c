#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/console.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "tests/support/child_runner.h"

namespace {

// What the child wrote begins with `expected` (a sanitizer build may add
// its own lines on standard error at the end).
::testing::AssertionResult BeginsWith(const std::string& output, const std::string& expected) {
  if (output.rfind(expected, 0) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "output:\n" << output << "\ndoes not begin with:\n" << expected;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RunTimeError, FlushesOpenFilesWritesOneLineAndExitsWithTheCode) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.PathOf("log.txt");
  const ChildResult child = RunInChild("", [&path] {
    static TextFile log;
    CreateTextFile(log, path);
    WriteTextLine(log, "kept");  // still in the stream's buffer
    ConsoleWrite("before ");
    RunTimeError(106, "invalid numeric format");
  });
  EXPECT_EQ(child.exitCode, 106);
  // Standard output's report first, then the line on standard error.
  EXPECT_TRUE(BeginsWith(child.output, "before Runtime error 106: invalid numeric format\n" + ProgramName() +
                                           ": runtime error 106: invalid numeric format\n"));
  EXPECT_EQ(FileText(path), "kept\r\n");
}

TEST(RunTimeError, RegisteredOutputsAreFlushedOnceAndClosedOnesNot) {
  const ChildResult child = RunInChild("", [] {
    static int first = 0;
    static int second = 0;
    RegisterOpenOutput(&first, [](void*) { std::printf("first;"); });
    RegisterOpenOutput(&second, [](void*) { std::printf("second;"); });
    RegisterOpenOutput(&first, [](void*) { std::printf("first again;"); });  // replaces
    UnregisterOpenOutput(&second);
    RunTimeError(100, "end");
  });
  EXPECT_EQ(child.exitCode, 100);
  EXPECT_TRUE(BeginsWith(child.output, "first again;Runtime error 100: end\n" + ProgramName() + ": runtime error 100: end\n"));
}

TEST(RunTimeIoError, ReportsTheSystemErrorText) {
  const ChildResult child = RunInChild("", [] { RunTimeIoError(ENOENT); });
  EXPECT_EQ(child.exitCode, ENOENT);
  const std::string code = std::to_string(ENOENT);
  EXPECT_TRUE(BeginsWith(child.output, "Runtime error " + code + ": " + std::strerror(ENOENT) + "\n" + ProgramName() +
                                           ": runtime error " + code + ": " + std::strerror(ENOENT) + "\n"));
}

TEST(RunTimeIoError, NamesTheFileOnStandardErrorOnly) {
  const ChildResult child = RunInChild("", [] { RunTimeIoErrorOn(EIO, "x.PLT"); });
  EXPECT_EQ(child.exitCode, EIO);
  const std::string code = std::to_string(EIO);
  EXPECT_TRUE(BeginsWith(child.output, "Runtime error " + code + ": " + std::strerror(EIO) + "\n" + ProgramName() +
                                           ": runtime error " + code + " on 'x.PLT': " + std::strerror(EIO) + "\n"));
}

}  // namespace
