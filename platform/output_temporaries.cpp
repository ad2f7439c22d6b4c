// Outputs not yet complete are written under a temporary name beside their
// file and put in its place only when complete. The temporaries are known
// to an exit handler and to handlers of the signals that end a run, so that
// an interrupted or failed run leaves the old file as it was and no
// temporary behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files_internal.h"

namespace {

// Kept where a signal handler may reach them: fixed storage, no allocation.
constexpr int MaxTemporaries = 8;
char TemporaryNames[MaxTemporaries][PATH_MAX];
volatile std::sig_atomic_t TemporaryInUse[MaxTemporaries];
pid_t TemporaryOwner[MaxTemporaries];  // a forked child must not remove its parent's files

// SIGPIPE is left alone: the console ignores it, so that a closed pipe is
// a failed write with its report.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2};
constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
struct sigaction ActionsBefore[65];

void RemoveTemporaries() {
  const pid_t self = ::getpid();
  for (int i = 0; i < MaxTemporaries; ++i) {
    if (TemporaryInUse[i] && TemporaryOwner[i] == self) {
      ::unlink(TemporaryNames[i]);
      TemporaryInUse[i] = 0;
    }
  }
}

bool IsFault(int signalNumber) {
  for (int fault : FaultSignals)
    if (fault == signalNumber) return true;
  return false;
}

// Removes the temporaries, then lets whoever handled the signal before
// (another part of the program, or the system's default) end the program.
void RemoveTemporariesAndPassOn(int signalNumber, siginfo_t* info, void*) {
  const int savedErrno = errno;
  RemoveTemporaries();
  ::sigaction(signalNumber, &ActionsBefore[signalNumber], nullptr);
  // A fault sent by the processor comes again when the handler returns, now
  // to the handler before (a sanitizer's report, or a core dump).
  const bool fromProcessor = IsFault(signalNumber) && info != nullptr && info->si_code > 0;
  if (!fromProcessor) ::raise(signalNumber);
  errno = savedErrno;
}

void InstallTemporaryCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(RemoveTemporaries);
  auto install = [](int signalNumber) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    ActionsBefore[signalNumber] = current;
    struct sigaction action {};
    action.sa_sigaction = RemoveTemporariesAndPassOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    ::sigaction(signalNumber, &action, nullptr);
  };
  for (int signalNumber : EndingSignals) install(signalNumber);
  for (int signalNumber : FaultSignals) install(signalNumber);
}

// The slot of a new temporary; -1 when none is free or the name is too long.
int ReserveTemporarySlot(const std::string& name) {
  if (name.size() >= PATH_MAX) return -1;
  InstallTemporaryCleanup();
  for (int i = 0; i < MaxTemporaries; ++i) {
    if (!TemporaryInUse[i]) {
      std::memcpy(TemporaryNames[i], name.c_str(), name.size() + 1);
      TemporaryOwner[i] = ::getpid();
      TemporaryInUse[i] = 1;
      return i;
    }
  }
  return -1;
}

void ReleaseTemporarySlot(const std::string& name) {
  for (int i = 0; i < MaxTemporaries; ++i)
    if (TemporaryInUse[i] && name == TemporaryNames[i]) TemporaryInUse[i] = 0;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int CreateTemporaryFor(const std::string& name, std::string& temporary, std::string& target) {
  temporary.clear();
  target = name;
  struct stat info {};
  mode_t mode = NewFileMode();
  if (::stat(name.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return -1;
    mode = info.st_mode & 07777;
    // A link stays a link: the file it points to is replaced.
    char* resolved = ::realpath(name.c_str(), nullptr);
    if (resolved == nullptr) return -1;
    target = resolved;
    std::free(resolved);
  } else {
    struct stat link {};
    if (::lstat(name.c_str(), &link) == 0) return -1;  // a link to nothing yet
  }
  const std::size_t start = LastComponentStart(target);
  std::string base = target.substr(start);
  if (base.empty() || base == "." || base == "..") return -1;
  // Room for ".", base and ".XXXXXX" within the longest file name.
  constexpr std::size_t MaxBase = NAME_MAX - 8;
  if (base.size() > MaxBase) base.resize(MaxBase);
  std::string pattern = target.substr(0, start) + "." + base + ".XXXXXX";
  const int slot = ReserveTemporarySlot(pattern);
  if (slot < 0) return -1;
  const int fd = ::mkostemp(TemporaryNames[slot], O_CLOEXEC);
  if (fd < 0) {
    TemporaryInUse[slot] = 0;
    return -1;
  }
  temporary = TemporaryNames[slot];
  ::fchmod(fd, mode);
  return fd;
}

void RemoveTemporary(std::string& temporary) {
  if (temporary.empty()) return;
  ::unlink(temporary.c_str());
  ReleaseTemporarySlot(temporary);
  temporary.clear();
}

int CommitTemporary(std::string& temporary, const std::string& target) {
  if (temporary.empty()) return 0;
  int error = 0;
  // Swapping the two names keeps the step atomic as a rename over the old
  // file does, but ext4 flushes a file renamed over another at once, which
  // cost 40 ms on a page of 20 MB; after the swap the temporary name holds
  // the old file, still known to the handlers until it is removed. File
  // systems without the swap take the rename.
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0 &&
      ::rename(temporary.c_str(), target.c_str()) != 0)
    error = errno;
  ::unlink(temporary.c_str());
  ReleaseTemporarySlot(temporary);
  temporary.clear();
  return error;
}
