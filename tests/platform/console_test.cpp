// The console on piped standard input, in child processes.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <string>

#include "platform/format.h"
#include "tests/support/child_runner.h"

namespace {

TEST(ConsolePipe, LinesKeysAndKeyTestsShareOneStream) {
  const ChildResult child = RunInChild("ab\ncd\nxyz\n", [] {
    std::string seen;
    seen += ConsoleKeyPressed() ? "K" : "-";
    seen += static_cast<char>(ConsoleReadKey());  // a
    seen += "[" + ConsoleReadLine() + "]";       // the rest of the line: b
    seen += ConsoleKeyPressed() ? "K" : "-";      // the test takes nothing away
    seen += "[" + ConsoleReadLine() + "]";       // cd
    seen += static_cast<char>(ConsoleReadKey());
    seen += static_cast<char>(ConsoleReadKey());
    seen += "[" + ConsoleReadLine() + "]";       // z
    std::printf("%s", seen.c_str());
  });
  EXPECT_EQ(child.exitCode, 0);
  EXPECT_EQ(child.output, "Ka[b]K[cd]xy[z]");
}

TEST(ConsolePipe, EnterIsOneKeyThirteenWhateverTheLineEnd) {
  const ChildResult child = RunInChild("a\nb\r\nc\r\nnext line\n", [] {
    std::string keys;
    for (int i = 0; i < 6; ++i) keys += std::to_string(ConsoleReadKey()) + " ";
    // The LF of the last CR LF was part of its Enter: the line comes next.
    std::printf("%s[%s]", keys.c_str(), ConsoleReadLine().c_str());
  });
  EXPECT_EQ(child.exitCode, 0);
  EXPECT_EQ(child.output, "97 13 98 13 99 13 [next line]");
}

TEST(ConsolePipe, NumbersAreReadAsReadlnReadsThem) {
  const ChildResult child = RunInChild("  12 junk\n\n-3.5 .5\n5. 1e3 extra\nnext\n", [] {
    const long count = ConsoleReadInteger();
    const std::vector<double> pair = ConsoleReadReals(2);
    const double a = ConsoleReadReal();
    const std::string line = ConsoleReadLine();
    std::printf("%ld|%s|%s|%s|%s", count, FormatReal(pair[0], 0, 2).c_str(),
                FormatReal(pair[1], 0, 2).c_str(), FormatReal(a, 0, 1).c_str(), line.c_str());
  });
  EXPECT_EQ(child.exitCode, 0);
  EXPECT_EQ(child.output, "12|-3.50|0.50|5.0|next");
}

TEST(ConsolePipe, RealsMaySpreadOverLines) {
  const ChildResult child = RunInChild("1\n2\n3 4\nafter\n", [] {
    const std::vector<double> values = ConsoleReadReals(3);
    std::printf("%g %g %g|%s", values[0], values[1], values[2], ConsoleReadLine().c_str());
  });
  EXPECT_EQ(child.output, "1 2 3|after");
}

struct FailureCase {
  const char* input;
  void (*read)();
  int exitCode;
  const char* report;
};

TEST(ConsolePipe, FailedReadsEndTheProgramWithTheReport) {
  const FailureCase cases[] = {
      {"", [] { ConsoleReadLine(); }, 100, "Runtime error 100: "},
      {"one\n", [] { ConsoleReadLine(); ConsoleReadLine(); }, 100, "Runtime error 100: "},
      {"\n  \n", [] { ConsoleReadInteger(); }, 100, "Runtime error 100: "},
      {"abc\n", [] { ConsoleReadInteger(); }, 106, "Runtime error 106: invalid numeric format\n"},
      {"12abc\n", [] { ConsoleReadReal(); }, 106, "Runtime error 106: invalid numeric format\n"},
      {"1.5\n", [] { ConsoleReadInteger(); }, 106, "Runtime error 106: invalid numeric format\n"},
      {"1 x\n", [] { ConsoleReadReals(2); }, 106, "Runtime error 106: invalid numeric format\n"},
      {"", [] { ConsoleReadKey(); }, 100, "Runtime error 100: "},
  };
  for (const FailureCase& c : cases) {
    const ChildResult child = RunInChild(c.input, [&c] {
      ConsoleWrite("prompt: ");
      c.read();
      ConsoleWrite("not reached");
    });
    EXPECT_EQ(child.exitCode, c.exitCode) << "input: " << c.input;
    EXPECT_EQ(child.output.rfind(std::string("prompt: ") + c.report, 0), 0u) << child.output;
    EXPECT_EQ(child.output.back(), '\n');
  }
}

TEST(ConsolePipe, TheEndOfPipedInputCountsAsAKeyWithoutAWindow) {
  // So that a viewer run headless with no input ends at once.
  const ChildResult child = RunInChild("", [] {
    const int empty = ::open("/dev/null", O_RDONLY);
    ::dup2(empty, 0);
    std::printf("%d", ConsoleKeyPressed() ? 1 : 0);
  });
  EXPECT_EQ(child.output, "1");
}

TEST(ConsolePipe, TheLazyKeyTestSeesAWaitingKeyAtTheFirstQuestion) {
  // A key typed before the plot starts stops it before its first
  // instruction; so does the end of piped input. Asking takes no key away.
  const ChildResult waiting = RunInChild("k", [] {
    const bool seen = ConsoleKeyPressedLazily();
    std::printf("%d %c", seen ? 1 : 0, ConsoleReadKey());
  });
  EXPECT_EQ(waiting.output, "1 k");
  const ChildResult ended = RunInChild("", [] { std::printf("%d", ConsoleKeyPressedLazily() ? 1 : 0); });
  EXPECT_EQ(ended.output, "1");
}

TEST(ConsolePipe, TheLazyKeyTestSeesAKeyThatArrivesWhileItIsAsked) {
  // The child asks as a plot loop does, without end, until the key is
  // seen; the test sends the key only when the child has asked for a while.
  ChildOptions options;
  options.input = ChildInput::OpenEmpty;
  options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  RunningChild child = StartChildCode(options, [] {
    long questions = 0;
    while (!ConsoleKeyPressedLazily()) {
      if (++questions == 100000) {
        std::printf("asking ");
        std::fflush(stdout);
      }
    }
    std::printf("then %c", ConsoleReadKey());
  });
  for (int i = 0; i < 3000 && ChildOutputSoFar(child).empty(); ++i) ::usleep(1000);
  EXPECT_EQ(ChildOutputSoFar(child), "asking ");
  ASSERT_TRUE(SendChildInput(child, "q"));
  const ChildResult result = WaitChild(child, 30.0);
  EXPECT_FALSE(result.timedOut) << "the key was never seen";
  EXPECT_EQ(result.output, "asking then q");
}

TEST(ConsolePipe, TextOutputIsPlainWithoutATerminal) {
  // Colours are written only to a terminal; bell, backspace and carriage
  // return are single bytes.
  const ChildResult child = RunInChild("", [] {
    ConsoleSetTextColour(12);
    ConsoleWrite("red");
    ConsoleResetTextColour();
    ConsoleBell();
    ConsoleBackspace();
    ConsoleCarriageReturn();
    ConsoleWriteLine("end");
  });
  EXPECT_EQ(child.output, std::string("red\a\b\rend\n"));
}

TEST(ConsolePipe, ALargeInputCrossesManyReads) {
  std::string input;
  for (int i = 0; i < 5000; ++i) input += std::to_string(i) + "\n";
  const ChildResult child = RunInChild(input, [] {
    long sum = 0;
    for (int i = 0; i < 5000; ++i) sum += ConsoleReadInteger();
    std::printf("%ld", sum);
  });
  EXPECT_EQ(child.output, std::to_string(4999L * 5000 / 2));
}

}  // namespace
