// Outputs not yet complete, and what becomes of each when the run ends
// before it is complete (a signal, a run-time error, an exit on the way):
//   - a temporary beside its file is removed, so the old file stays;
//   - a run log's temporary is put in the log's place, so the log on disk
//     is always one run's whole log, as far as the run got;
//   - a file that had to be written in place is emptied, with a line on
//     standard error that its old content is gone and why;
//   - a print command is stopped (its process group signalled) before its
//     input closes, so it never takes half a page for a whole one.
// The records are kept where a signal handler may reach them: fixed
// storage, no allocation, only async-signal-safe calls at the end.
//
// A temporary is named ".NAME.PID.XXXXXX" beside NAME: a run ended by
// SIGKILL, which no handler sees, leaves its temporaries behind, and the
// next run that writes NAME removes those whose process no longer exists.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/files_internal.h"
#include "platform/whole_write.h"

namespace {

enum EndAction : int { Unused = 0, RemoveFile, CommitFile, EmptyFile, StopCommand };

struct Unfinished {
  volatile std::sig_atomic_t action;
  pid_t owner;  // a forked child must not act on its parent's outputs
  int fd;
  pid_t command;
  char name[PATH_MAX];
  char target[PATH_MAX];
  char message[1024];
  std::size_t messageLength;
};

constexpr int MaxUnfinished = 8;
Unfinished Outputs[MaxUnfinished];

// SIGPIPE is left alone: the console ignores it, so that a closed pipe is
// a failed write with its report.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2};
constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
struct sigaction ActionsBefore[65];

void SleepMilliseconds(long milliseconds) {
  timespec pause{0, milliseconds * 1000000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// Signals the command's process group and waits a little for the command
// to end, then ends the group for good. Async-signal-safe.
void StopCommandGroup(pid_t command) {
  if (command <= 0) return;
  ::kill(-command, SIGTERM);
  ::kill(command, SIGTERM);
  constexpr int Looks = 100;  // a second in all
  for (int look = 0; look < Looks; ++look) {
    int status = 0;
    const pid_t done = ::waitpid(command, &status, WNOHANG);
    if (done == command || (done < 0 && errno == ECHILD)) return;
    SleepMilliseconds(10);
  }
  ::kill(-command, SIGKILL);
  ::kill(command, SIGKILL);
  int status = 0;
  while (::waitpid(command, &status, 0) < 0 && errno == EINTR) {
  }
}

// What the run's end does to one unfinished output. Async-signal-safe.
void EndUnfinished(Unfinished& output) {
  switch (output.action) {
    case RemoveFile:
      ::unlink(output.name);
      break;
    case CommitFile:
      ::rename(output.name, output.target);
      break;
    case EmptyFile:
      if (::ftruncate(output.fd, 0) == 0) static_cast<void>(WriteWhole(STDERR_FILENO, output.message, output.messageLength));
      break;
    case StopCommand:
      StopCommandGroup(output.command);
      break;
    default:
      break;
  }
  output.action = Unused;
}

void EndAllUnfinished() {
  const pid_t self = ::getpid();
  for (Unfinished& output : Outputs)
    if (output.action != Unused && output.owner == self) EndUnfinished(output);
}

bool IsFault(int signalNumber) {
  for (int fault : FaultSignals)
    if (fault == signalNumber) return true;
  return false;
}

// Ends the unfinished outputs, then lets whoever handled the signal before
// (another part of the program, or the system's default) end the program.
void EndOutputsAndPassOn(int signalNumber, siginfo_t* info, void*) {
  const int savedErrno = errno;
  EndAllUnfinished();
  ::sigaction(signalNumber, &ActionsBefore[signalNumber], nullptr);
  // A fault sent by the processor comes again when the handler returns, now
  // to the handler before (a sanitizer's report, or a core dump).
  const bool fromProcessor = IsFault(signalNumber) && info != nullptr && info->si_code > 0;
  if (!fromProcessor) ::raise(signalNumber);
  errno = savedErrno;
}

void InstallEndHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(EndAllUnfinished);
  auto install = [](int signalNumber) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    ActionsBefore[signalNumber] = current;
    struct sigaction action {};
    action.sa_sigaction = EndOutputsAndPassOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    ::sigaction(signalNumber, &action, nullptr);
  };
  for (int signalNumber : EndingSignals) install(signalNumber);
  for (int signalNumber : FaultSignals) install(signalNumber);
}

// A free record, filled but not yet active; -1 when none is free.
int ReserveRecord() {
  InstallEndHandlers();
  for (int i = 0; i < MaxUnfinished; ++i) {
    Unfinished& output = Outputs[i];
    if (output.action == Unused) {
      output.owner = ::getpid();
      output.fd = -1;
      output.command = -1;
      output.name[0] = '\0';
      output.target[0] = '\0';
      output.messageLength = 0;
      return i;
    }
  }
  return -1;
}

int RecordOfTemporary(const std::string& temporary) {
  for (int i = 0; i < MaxUnfinished; ++i)
    if ((Outputs[i].action == RemoveFile || Outputs[i].action == CommitFile) && temporary == Outputs[i].name) return i;
  return -1;
}

void ReleaseTemporaryRecord(const std::string& temporary) {
  const int record = RecordOfTemporary(temporary);
  if (record >= 0) Outputs[record].action = Unused;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Removes ".BASE.PID.XXXXXX" in the folder whose process is gone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
  DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
  if (directory == nullptr) return;
  const std::string start = "." + base + ".";
  while (const dirent* entry = ::readdir(directory)) {
    const std::string name = entry->d_name;
    if (name.size() <= start.size() + 8 || name.compare(0, start.size(), start) != 0) continue;
    // PID, a point and the six characters of mkostemp.
    const std::string rest = name.substr(start.size());
    const std::size_t point = rest.find('.');
    if (point == 0 || point == std::string::npos || rest.size() - point - 1 != 6 || point > 10) continue;
    if (rest.find_first_not_of("0123456789") != point) continue;
    const long pid = std::strtol(rest.substr(0, point).c_str(), nullptr, 10);
    if (pid <= 0 || pid > INT_MAX || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to know
    const std::string path = folder + name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(directory);
}

}  // namespace

int CreateTemporaryFor(const std::string& name, std::string& temporary, std::string& target, int& whyInPlace) {
  temporary.clear();
  target = name;
  whyInPlace = 0;
  struct stat info {};
  mode_t mode = NewFileMode();
  const bool exists = ::stat(name.c_str(), &info) == 0;
  if (exists) {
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
  // Room for ".", base, ".", the process id and ".XXXXXX" within the longest
  // file name.
  constexpr std::size_t MaxBase = NAME_MAX - 19;
  if (base.size() > MaxBase) base.resize(MaxBase);
  const std::string folder = target.substr(0, start);
  RemoveStaleTemporaries(folder, base);
  const std::string pattern = folder + "." + base + "." + std::to_string(::getpid()) + ".XXXXXX";
  const int record = pattern.size() < PATH_MAX ? ReserveRecord() : -1;
  if (record < 0) {
    whyInPlace = exists ? ENAMETOOLONG : 0;
    return -1;
  }
  Unfinished& output = Outputs[record];
  std::memcpy(output.name, pattern.c_str(), pattern.size() + 1);
  // Active before the file exists: a signal between the two removes
  // nothing that is not there.
  output.action = RemoveFile;
  const int fd = ::mkostemp(output.name, O_CLOEXEC);
  if (fd < 0) {
    whyInPlace = exists ? errno : 0;
    output.action = Unused;
    return -1;
  }
  temporary = output.name;
  ::fchmod(fd, mode);
  return fd;
}

void KeepTemporaryAtAnyEnd(const std::string& temporary, const std::string& target) {
  const int record = RecordOfTemporary(temporary);
  if (record < 0 || target.size() >= PATH_MAX) return;
  std::memcpy(Outputs[record].target, target.c_str(), target.size() + 1);
  Outputs[record].action = CommitFile;
}

void RemoveTemporary(std::string& temporary) {
  if (temporary.empty()) return;
  ::unlink(temporary.c_str());
  ReleaseTemporaryRecord(temporary);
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
  const int record = RecordOfTemporary(temporary);
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    if (record >= 0) Outputs[record].action = RemoveFile;  // now the old file
  } else if (::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
  }
  ::unlink(temporary.c_str());
  ReleaseTemporaryRecord(temporary);
  temporary.clear();
  return error;
}

int GuardInPlaceOutput(int fd, const std::string& name, int whyInPlace) {
  const int record = ReserveRecord();
  if (record < 0) return -1;
  Unfinished& output = Outputs[record];
  output.fd = fd;
  const std::string line = ProgramName() + ": '" + Shown(name) +
                           "' is left empty: its old content is gone, as it was written in place (its folder took no "
                           "temporary file: " +
                           std::strerror(whyInPlace) + ")\n";
  output.messageLength = std::min(line.size(), sizeof output.message);
  std::memcpy(output.message, line.data(), output.messageLength);
  output.action = EmptyFile;
  return record;
}

int GuardCommand(pid_t command) {
  const int record = ReserveRecord();
  if (record < 0) return -1;
  Outputs[record].command = command;
  Outputs[record].action = StopCommand;
  return record;
}

void EndGuardedOutputNow(int& guard) {
  if (guard < 0 || guard >= MaxUnfinished) return;
  if (Outputs[guard].action == EmptyFile || Outputs[guard].action == StopCommand) {
    // Flush what the console holds first, so that the line comes after it.
    std::fflush(stdout);
    EndUnfinished(Outputs[guard]);
  }
  guard = -1;
}

void ReleaseGuard(int& guard) {
  if (guard >= 0 && guard < MaxUnfinished && (Outputs[guard].action == EmptyFile || Outputs[guard].action == StopCommand))
    Outputs[guard].action = Unused;
  guard = -1;
}
