/*
 * Starts the zenkett binary in a scratch folder and collects its console text and exit code. A
 * forked child takes the answer file as standard input, sends both output streams into one pipe
 * and replaces itself with the program. The parent drains the pipe before it waits, so a child
 * with much output cannot block on a full pipe. The ScratchFolder must outlive the run and the
 * reading of its files.
 */
#include "zenkett_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "zenkett-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place. If it fails, path_ stays empty and the destructor
  // removes nothing.
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
  const fs::path file = fs::path(path_) / name;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

std::string ScratchFolder::Read(const std::string& name) const {
  std::ifstream in(fs::path(path_) / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ScratchFolder::Exists(const std::string& name) const { return fs::exists(fs::path(path_) / name); }

ZenkettResult RunZenkettIn(const ScratchFolder& folder, const std::string& answers, const char* display) {
  ZenkettResult result;
  // The answers go to a file, so the program meets the end of its input
  // right after the last one.
  const std::string inputPath = folder.path() + "/.answers";
  folder.Write(".answers", answers);
  int output[2];
  if (::pipe(output) != 0) return result;
  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    const int input = ::open(inputPath.c_str(), O_RDONLY);
    // The child leaves by _exit, so exit handlers and stream buffers copied from the test process
    // do not run a second time.
    if (input < 0 || ::chdir(folder.path().c_str()) != 0) ::_exit(127);
    ::dup2(input, 0);
    ::dup2(output[1], 1);
    ::dup2(output[1], 2);
    ::close(output[0]);
    ::close(output[1]);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    if (display != nullptr) ::setenv("DISPLAY", display, 1);
    ::execl(ZENKETT_PATH, "zenkett", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(output[1]);
  char chunk[4096];
  // read returns 0 once no write end is open any more, which is why the parent closes its own copy
  // first.
  for (ssize_t got; (got = ::read(output[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.console.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(output[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

std::string CrLfLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}
