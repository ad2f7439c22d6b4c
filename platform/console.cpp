// The console: standard output for text, standard input through one buffer
// for lines, numbers and keys. While a graphics window is open every wait
// keeps the window alive (redraws, keys, the close button).
//
// The terminal's modes (keys mode, the line editor's) are changed only
// while the program is the terminal's foreground job: a background job that
// changes them is stopped by the system (SIGTTOU), and the modes belong to
// the shell then.
#include "platform/console.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console_input.h"
#include "platform/diagnostics.h"
#include "platform/graphics.h"
#include "platform/line_editor.h"
#include "platform/runtime_error.h"

namespace {

constexpr int WindowWaitMilliseconds = 20;

struct Console {
  InputBuffer input;
  bool routeToGraphics = false;
  // The terminal, when standard input is one: cooked for lines, keys
  // mode (no line editing, no echo) for single keys.
  int inputIsTerminal = -1;   // -1: not asked yet
  int outputIsTerminal = -1;
  bool keysMode = false;
  bool editorUsed = false;    // the line editor has set its modes at least once
  bool cookedSaved = false;
  bool afterCarriageReturn = false;  // the last key was a CR: an LF next belongs to it
  termios cooked{};
  bool outputStarted = false;
  bool outputBroken = false;  // a write failed and was reported: nothing more is written
  // The text written since the last line end, which the line editor draws
  // again as its prompt; colour sequences stand between PromptEscape bytes.
  // Not usable after text the editor could not draw the same way.
  std::string pendingPrompt;
  bool pendingPromptUsable = true;
  // The text written since the last line end or the last answer: the
  // question being answered, for a refused answer.
  std::string asked;
  ConsoleText place = ConsoleText::StandardOutput;
};

bool RefillForLine(InputBuffer& buffer);

Console& TheConsole() {
  static Console console = [] {
    Console c;
    c.input.refill = RefillForLine;
    return c;
  }();
  return console;
}

bool InputIsTerminal() {
  Console& c = TheConsole();
  if (c.inputIsTerminal < 0) c.inputIsTerminal = ::isatty(0) ? 1 : 0;
  return c.inputIsTerminal == 1;
}

bool OutputIsTerminal() {
  Console& c = TheConsole();
  if (c.outputIsTerminal < 0) c.outputIsTerminal = ::isatty(1) ? 1 : 0;
  return c.outputIsTerminal == 1;
}

// True when the program's process group owns the terminal on standard
// input; only then may the program change the terminal's modes or read it.
bool InForeground() {
  const pid_t owner = ::tcgetpgrp(0);
  return owner >= 0 && owner == ::getpgrp();
}

// Standard input may be read now: a pipe or file always, a terminal only
// by its foreground job.
bool InputReadable() { return !InputIsTerminal() || InForeground(); }

void RestoreTerminal() {
  Console& c = TheConsole();
  if (c.keysMode && c.cookedSaved && InForeground()) ::tcsetattr(0, TCSANOW, &c.cooked);
  c.keysMode = false;
}

// At the end of the run the terminal gets the modes it had before the
// first change, whoever (keys mode or the line editor) made it.
void RestoreTerminalAtExit() {
  Console& c = TheConsole();
  if ((c.keysMode || c.editorUsed) && c.cookedSaved && InForeground()) ::tcsetattr(0, TCSANOW, &c.cooked);
  c.keysMode = false;
}

// The handlers found before ours; the terminal picture may have one.
struct sigaction SignalHandlersBefore[65];

// A program stopped by Ctrl-C or a signal leaves the terminal as it found it.
void RestoreTerminalAndDie(int signalNumber) {
  Console& c = TheConsole();
  if ((c.keysMode || c.editorUsed) && c.cookedSaved && InForeground()) ::tcsetattr(0, TCSANOW, &c.cooked);
  ::sigaction(signalNumber, &SignalHandlersBefore[signalNumber], nullptr);
  ::raise(signalNumber);
}

void RestoreTerminalOnSignals() {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      SignalHandlersBefore[signalNumber] = current;
      ::signal(signalNumber, RestoreTerminalAndDie);
    }
  }
}

// A job stopped (Ctrl-Z) and continued finds the terminal as the shell
// left it: keys mode is set again at the next key wait.
volatile std::sig_atomic_t ContinuedSinceKeysMode = 0;

void NoteContinued(int) { ContinuedSinceKeysMode = 1; }

// The terminal's modes before the first change, kept for the end.
bool SaveTerminalModes() {
  Console& c = TheConsole();
  if (c.cookedSaved) return true;
  if (::tcgetattr(0, &c.cooked) != 0) return false;
  c.cookedSaved = true;
  std::atexit(RestoreTerminalAtExit);
  RestoreTerminalOnSignals();
  struct sigaction current {};
  if (::sigaction(SIGCONT, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
    struct sigaction continued {};
    continued.sa_handler = NoteContinued;
    sigemptyset(&continued.sa_mask);
    continued.sa_flags = SA_RESTART;
    ::sigaction(SIGCONT, &continued, nullptr);
  }
  return true;
}

void EnterKeysMode() {
  Console& c = TheConsole();
  if (ContinuedSinceKeysMode != 0) {
    ContinuedSinceKeysMode = 0;
    c.keysMode = false;
  }
  if (c.keysMode || !InputIsTerminal() || !InForeground()) return;
  if (!SaveTerminalModes()) return;
  termios keys = c.cooked;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keys.c_iflag &= ~static_cast<tcflag_t>(ICRNL);  // Enter is 13, as on the classic console
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  if (::tcsetattr(0, TCSANOW, &keys) == 0) c.keysMode = true;
}

void LeaveKeysMode() { RestoreTerminal(); }

enum class Readable { Yes, No };

// Waits up to `milliseconds` (-1: for ever) for standard input.
Readable WaitForInput(int milliseconds) {
  pollfd request{0, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&request, 1, milliseconds);
    // Continued after a stop: the key wait sets its modes again first.
    if (ready < 0 && errno == EINTR && ContinuedSinceKeysMode != 0) return Readable::No;
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return Readable::Yes;  // let read report what is wrong
  return ready > 0 ? Readable::Yes : Readable::No;
}

// One read(2) into the buffer: true with bytes, false at the end of input.
bool ReadSomeInput(InputBuffer& buffer) {
  char chunk[4096];
  for (;;) {
    ssize_t got = ::read(0, chunk, sizeof chunk);
    if (got > 0) {
      buffer.bytes.append(chunk, static_cast<std::size_t>(got));
      return true;
    }
    if (got == 0) {
      buffer.ended = true;
      return false;
    }
    if (errno == EINTR) continue;
    // A non-blocking standard input with nothing to read yet: EAGAIN, which
    // Linux also names EWOULDBLOCK.
    static_assert(EAGAIN == EWOULDBLOCK);
    if (errno == EAGAIN) {
      WaitForInput(-1);
      continue;
    }
    RunTimeIoErrorWhile(errno, "reading standard input");
  }
}

// The end of a terminal's reply: ESC [ (CSI), parameter and intermediate
// bytes, then `final`. The reply is cut out of `bytes`; everything around it
// stays (keys typed before the reply belong to the dialog).
bool TakeTerminalReply(std::string& bytes, char final, std::string& reply) {
  for (std::size_t start = bytes.find("\033["); start != std::string::npos; start = bytes.find("\033[", start + 1)) {
    std::size_t end = start + 2;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
           static_cast<unsigned char>(bytes[end]) <= 0x3f)
      ++end;
    if (end < bytes.size() && bytes[end] == final) {
      reply = bytes.substr(start, end + 1 - start);
      bytes.erase(start, end + 1 - start);
      return true;
    }
  }
  return false;
}

// ---- output ----------------------------------------------------------------

[[noreturn]] void OutputFailed(int error) {
  TheConsole().outputBroken = true;
  RunTimeIoErrorWhile(error != 0 ? error : EIO, "writing standard output");
}

// Output still buffered when the program ends must reach its place too;
// the report is made here, as exit cannot be called again.
void CheckOutputAtExit() {
  Console& c = TheConsole();
  if (c.outputBroken || RunTimeErrorReported()) return;
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    c.outputBroken = true;
    RunTimeIoErrorAtExit(errno != 0 ? errno : EIO, "writing standard output");
  }
}

void StartOutput() {
  Console& c = TheConsole();
  if (c.outputStarted) return;
  c.outputStarted = true;
  // A closed pipe on standard output is a failed write to report, not a
  // silent end by SIGPIPE.
  struct sigaction current {};
  if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
  std::atexit(CheckOutputAtExit);
  // A pipe or file gets every line as it ends: a run that is killed keeps
  // what it said after its last prompt. A terminal is line-buffered anyway.
  if (!OutputIsTerminal()) std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

// Bytes to standard output through its buffer; a failure ends the run.
void WriteOutput(std::string_view bytes) {
  Console& c = TheConsole();
  if (c.place == ConsoleText::Nowhere) return;
  if (c.place == ConsoleText::StandardError) {
    // Unbuffered, as the error lines beside it are.
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    return;
  }
  StartOutput();
  if (c.outputBroken) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::ferror(stdout)) OutputFailed(errno);
}

void FlushOutput() {
  Console& c = TheConsole();
  if (c.outputBroken) return;
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) OutputFailed(errno);
}

// Keeps the text of the current row for the line editor's prompt.
void TrackPrompt(std::string_view text) {
  Console& c = TheConsole();
  for (const char byte : text) {
    if (byte == '\n' || byte == '\r') c.asked.clear();
    else if (static_cast<unsigned char>(byte) >= 32 && byte != 127 && c.asked.size() < 2000) c.asked.push_back(byte);
    if (byte == '\n' || byte == '\r') {
      c.pendingPrompt.clear();
      c.pendingPromptUsable = true;
    } else if (byte == '\b') {
      if (c.pendingPrompt.empty() || c.pendingPrompt.back() == PromptEscape)
        c.pendingPromptUsable = false;
      else
        c.pendingPrompt.pop_back();
    } else if (byte == '\a') {
      // the bell takes no room
    } else if (static_cast<unsigned char>(byte) < 32 || byte == 127) {
      c.pendingPromptUsable = false;
    } else {
      c.pendingPrompt.push_back(byte);
    }
  }
  constexpr std::size_t LongestPrompt = 2000;
  if (c.pendingPrompt.size() > LongestPrompt) {
    c.pendingPrompt.clear();
    c.pendingPromptUsable = false;
  }
}

// The part of the pending text on the cursor's row: a prompt longer than
// the terminal is wide has wrapped, and only its last row is redrawn.
bool PromptOnCursorRow(std::string& prompt) {
  Console& c = TheConsole();
  if (!c.pendingPromptUsable) return false;
  prompt = c.pendingPrompt;
  winsize window{};
  if (::ioctl(1, TIOCGWINSZ, &window) != 0 || window.ws_col == 0) return true;
  const std::size_t columns = window.ws_col;
  if (prompt.size() < columns) return true;
  if (prompt.find(PromptEscape) != std::string::npos) return false;
  prompt = prompt.substr(prompt.size() - prompt.size() % columns);
  return true;
}

// ---- input -------------------------------------------------------------------

// Lines typed at the terminal go through the line editor, when there is
// one and nothing else needs the wait: no window to keep alive, no picture
// in the terminal, standard output on the terminal too.
bool LineEditorWanted() {
  return LineEditorBuilt() && InputIsTerminal() && OutputIsTerminal() && InForeground() && !GraphicsWindowOpen() &&
         !GraphicsShownInTerminal();
}

// One edited line into the buffer; false at the end of the input.
bool RefillFromEditor(InputBuffer& buffer, const std::string& prompt) {
  Console& c = TheConsole();
  c.editorUsed = true;
  // The editor draws the prompt again from the row's start, over itself.
  WriteOutput("\r");
  FlushOutput();
  std::string line;
  switch (ReadEditedLine(prompt, line)) {
    case EditedLine::Line:
      c.pendingPrompt.clear();
      c.pendingPromptUsable = true;
      buffer.bytes += line;
      return true;
    case EditedLine::End:
      buffer.ended = true;
      return false;
    case EditedLine::Failed:
      break;
  }
  RunTimeIoErrorWhile(errno, "reading standard input");
}

// Keys typed in the window while a line is awaited become part of the line.
bool TakeWindowKeysIntoLine(InputBuffer& buffer) {
  bool lineEnded = false;
  for (int key = GraphicsReadKey(); key >= 0; key = GraphicsReadKey()) {
    if (key == 13) {
      buffer.bytes.push_back('\n');
      ConsoleWrite("\n");
      lineEnded = true;
      break;
    }
    if (key == 8) {
      if (buffer.bytes.size() > buffer.next && buffer.bytes.back() != '\n') {
        buffer.bytes.pop_back();
        ConsoleWrite("\b \b");
      }
    } else if (key >= 32 && key < 127) {
      const char typed = static_cast<char>(key);
      buffer.bytes.push_back(typed);
      ConsoleWrite(std::string_view(&typed, 1));
    }
  }
  return lineEnded;
}

// The refill of the input buffer while a line or a number is read.
bool RefillForLine(InputBuffer& buffer) {
  FlushOutput();
  std::string prompt;
  if (buffer.bytes.size() == buffer.next && LineEditorWanted() && SaveTerminalModes() && PromptOnCursorRow(prompt))
    return RefillFromEditor(buffer, prompt);
  for (;;) {
    if (GraphicsWindowOpen()) {
      GraphicsPumpEvents();
      if (TakeWindowKeysIntoLine(buffer)) return true;
      // A background job takes its line from the window only.
      if (!InputReadable()) {
        ::usleep(WindowWaitMilliseconds * 1000);
        continue;
      }
      if (WaitForInput(WindowWaitMilliseconds) == Readable::No) continue;
    }
    // Bytes typed in the window before the line end stay in the buffer.
    const std::size_t typed = buffer.bytes.size() - buffer.next;
    const std::size_t before = buffer.bytes.size();
    if (ReadSomeInput(buffer)) {
      // The terminal echoed the line and its end: the cursor starts a row.
      if (InputIsTerminal() && buffer.bytes.find('\n', before) != std::string::npos) {
        TheConsole().pendingPrompt.clear();
        TheConsole().pendingPromptUsable = true;
      }
      return true;
    }
    return typed > 0;
  }
}

[[noreturn]] void InputEnded() { RunTimeError(ReadPastEnd, "read past the end of the console input"); }

// The LF of a CR LF whose CR was read as the Enter key is no key and no line.
void DropLineFeedAfterEnter() {
  Console& c = TheConsole();
  if (!c.afterCarriageReturn) return;
  c.afterCarriageReturn = false;
  if (InputBytesBuffered(c.input) && PeekInputByte(c.input) == '\n') TakeInputByte(c.input);
}

// Before every read the window shows what was drawn, even when the answer
// is already buffered.
void PrepareLineRead() {
  FlushOutput();
  if (GraphicsWindowOpen() || GraphicsShownInTerminal()) GraphicsPumpEvents();
  LeaveKeysMode();
  DropLineFeedAfterEnter();
}

}  // namespace

void ConsoleWrite(std::string_view text) {
  if (text.empty()) return;
  WriteOutput(text);
  TrackPrompt(text);
  if (TheConsole().routeToGraphics && GraphicsActive()) GraphicsOutText(text);
}

void ConsoleWriteLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\n");
}

void ConsoleSendTextTo(ConsoleText place) { TheConsole().place = place; }

bool ConsoleAnswersTyped() { return InputIsTerminal(); }

void ConsoleWriteFailureLine(std::string_view text) {
  if (TheConsole().place == ConsoleText::StandardOutput) {
    ConsoleWriteLine(text);
    return;
  }
  WriteErrorLine(text);
}

std::string ConsoleReadLine() {
  PrepareLineRead();
  std::string line;
  if (!ReadInputLine(TheConsole().input, line)) InputEnded();
  TheConsole().asked.clear();
  return line;
}

namespace {

// The question a number answers, for the line on standard error: the text
// written since the last line end or answer, without trailing blanks.
std::string QuestionOfPrompt(std::string question) {
  while (!question.empty() && (question.back() == ' ' || question.back() == '\t')) question.pop_back();
  return question;
}

// `count` numbers, read by `read`, on one line or across lines. A malformed
// one is named on standard error with its question; typed at a terminal it
// is refused with the bell and the question is asked again, while from a
// pipe or a file it ends the run with run-time error 106.
template <typename Value>
std::vector<Value> ReadNumbers(int count, NumberRead (*read)(InputBuffer&, Value&, std::string*)) {
  Console& c = TheConsole();
  const std::string prompt = c.pendingPrompt;
  const bool promptUsable = c.pendingPromptUsable;
  const std::string question = QuestionOfPrompt(c.asked);
  for (;;) {
    PrepareLineRead();
    std::vector<Value> values;
    std::string token;
    NumberRead result = NumberRead::Ok;
    for (int i = 0; i < count && result == NumberRead::Ok; ++i) {
      Value value{};
      result = read(c.input, value, &token);
      values.push_back(value);
    }
    if (result == NumberRead::Ok) {
      SkipInputLine(c.input);
      c.asked.clear();
      return values;
    }
    if (result == NumberRead::EndOfInput) InputEnded();
    const bool typed = InputIsTerminal();
    if (typed) {
      SkipInputLine(c.input);  // the rest of the refused answer
      ConsoleBell();
    }
    const std::string refusal = "'" + token + "' is not a number (" + question + ")";
    if (!typed) RunTimeErrorExplained(InvalidNumericFormat, "invalid numeric format", refusal);
    FlushOutput();
    WriteErrorLine(refusal);
    // The same question once more, where the editor can draw it again.
    std::string shown;
    for (const char byte : prompt)
      if (byte != PromptEscape) shown.push_back(byte);
    WriteOutput(shown);
    c.pendingPrompt = prompt;
    c.pendingPromptUsable = promptUsable;
  }
}

}  // namespace

long ConsoleReadInteger() { return ReadNumbers<long>(1, ReadInputInteger).front(); }

double ConsoleReadReal() { return ReadNumbers<double>(1, ReadInputReal).front(); }

std::vector<double> ConsoleReadReals(int count) {
  if (count <= 0) {
    PrepareLineRead();
    SkipInputLine(TheConsole().input);
    return {};
  }
  return ReadNumbers<double>(count, ReadInputReal);
}

bool ConsoleKeyPressed() {
  Console& c = TheConsole();
  if (InputBytesBuffered(c.input)) return true;
  if (GraphicsKeyWaiting()) return true;
  // A background job does not look at the terminal: its keys belong to the
  // foreground job.
  if (!c.input.ended && InputReadable()) {
    EnterKeysMode();
    if (WaitForInput(0) == Readable::Yes && ReadSomeInput(c.input)) return true;
  }
  // Piped input that has ended never brings a key: only a window can.
  return c.input.ended && !GraphicsWindowOpen();
}

bool ConsoleKeyPressedLazily() {
  // The clock is read every 64th question only: a question between two
  // looks is a decrement and a test.
  constexpr int QuestionsPerClockRead = 64;
  constexpr auto LookInterval = std::chrono::milliseconds(1);
  static int questionsLeft = 0;
  static std::chrono::steady_clock::time_point lastLook{};
  if (InputBytesBuffered(TheConsole().input)) return true;
  if (--questionsLeft > 0) return false;
  questionsLeft = QuestionsPerClockRead;
  const auto now = std::chrono::steady_clock::now();
  if (lastLook != std::chrono::steady_clock::time_point{} && now - lastLook < LookInterval) return false;
  lastLook = now;
  return ConsoleKeyPressed();
}

namespace {

// The key wait; endsAtInputEnd: the end of piped input gives -1.
int ReadKey(bool endsAtInputEnd) {
  Console& c = TheConsole();
  FlushOutput();
  if (GraphicsWindowOpen() || GraphicsShownInTerminal()) GraphicsPumpEvents();
  for (;;) {
    DropLineFeedAfterEnter();
    if (InputBytesBuffered(c.input)) {
      // Enter is 13 whatever the input's line ends: CR, LF or CR LF.
      const int key = TakeInputByte(c.input);
      if (key == '\r') c.afterCarriageReturn = true;
      c.asked.clear();
      return key == '\n' ? '\r' : key;
    }
    const int windowKey = GraphicsReadKey();
    if (windowKey >= 0) return windowKey;
    const bool window = GraphicsWindowOpen();
    if (c.input.ended) {
      if (!window) {
        if (endsAtInputEnd) return -1;
        InputEnded();
      }
      GraphicsPumpEvents();
      ::usleep(WindowWaitMilliseconds * 1000);
      continue;
    }
    if (!InputReadable()) {
      // In the background only the window can bring the key. Without one
      // the job stops as a background reader of the terminal does, and
      // reads its key once it is brought to the foreground.
      if (window) {
        GraphicsPumpEvents();
      } else {
        ::raise(SIGTTIN);
      }
      ::usleep(WindowWaitMilliseconds * 1000);
      continue;
    }
    EnterKeysMode();
    // The terminal picture is redrawn when the terminal is resized.
    const bool pumped = window || GraphicsShownInTerminal();
    if (pumped) GraphicsPumpEvents();
    if (WaitForInput(pumped ? WindowWaitMilliseconds : -1) == Readable::Yes) ReadSomeInput(c.input);
  }
}

}  // namespace

int ConsoleReadKey() { return ReadKey(false); }

int ConsoleAwaitKey() { return ReadKey(true); }

void ConsoleSetTextColour(int colour) {
  // The classic text palette in ANSI terms: the dark eight, then the bright.
  static constexpr int Ansi[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  colour &= 15;
  GraphicsSetTextColour(colour);
  if (!OutputIsTerminal() || TheConsole().place != ConsoleText::StandardOutput) return;
  const std::string sequence = "\033[" + std::to_string(Ansi[colour]) + "m";
  WriteOutput(sequence);
  TheConsole().pendingPrompt += PromptEscape + sequence + PromptEscape;
}

void ConsoleResetTextColour() {
  GraphicsSetTextColour(7);
  if (!OutputIsTerminal() || TheConsole().place != ConsoleText::StandardOutput) return;
  WriteOutput("\033[0m");
  TheConsole().pendingPrompt += std::string(1, PromptEscape) + "\033[0m" + PromptEscape;
}

void ConsoleBell() { ConsoleWrite("\a"); }
void ConsoleBackspace() { ConsoleWrite("\b"); }
void ConsoleCarriageReturn() { ConsoleWrite("\r"); }

void ConsoleRouteToGraphics(bool on) { TheConsole().routeToGraphics = on; }

void ConsoleTakeInputFromTerminal() {
  const int terminal = ::open("/dev/tty", O_RDONLY | O_CLOEXEC);
  if (terminal < 0) return;
  if (::dup2(terminal, 0) == 0) {
    Console& c = TheConsole();
    c.inputIsTerminal = -1;
    c.input.bytes.clear();
    c.input.next = 0;
    c.input.ended = false;
  }
  ::close(terminal);
}

std::string ConsoleAskTerminal(std::string_view query, char final, int milliseconds) {
  Console& c = TheConsole();
  if (!InputIsTerminal() || !OutputIsTerminal() || !InForeground()) return {};
  FlushOutput();
  const bool wasKeysMode = c.keysMode;
  EnterKeysMode();
  if (!c.keysMode) return {};
  WriteOutput(query);
  FlushOutput();
  // What arrives is kept apart from the input read so far, so that a reply
  // is never looked for in keys the dialog already holds.
  InputBuffer arriving;
  std::string reply;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || WaitForInput(static_cast<int>(left.count())) == Readable::No) break;
    if (!ReadSomeInput(arriving)) {
      c.input.ended = true;
      break;
    }
    if (TakeTerminalReply(arriving.bytes, final, reply)) break;
  }
  c.input.bytes += arriving.bytes;
  if (!wasKeysMode) LeaveKeysMode();
  return reply;
}
