#include "runtime_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "child_runner.h"
#include "console.h"
#include "files.h"

namespace {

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
  EXPECT_EQ(child.output, "before Runtime error 106: invalid numeric format\n");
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
  EXPECT_EQ(child.output, "first again;Runtime error 100: end\n");
}

TEST(RunTimeIoError, ReportsTheSystemErrorText) {
  const ChildResult child = RunInChild("", [] { RunTimeIoError(ENOENT); });
  EXPECT_EQ(child.exitCode, ENOENT);
  EXPECT_EQ(child.output, "Runtime error " + std::to_string(ENOENT) + ": " + std::strerror(ENOENT) + "\n");
}

}  // namespace
