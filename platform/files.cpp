// Plot files, text files and raw byte outputs by name.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/diagnostics.h"
#include "platform/files_internal.h"
#include "platform/runtime_error.h"

namespace {

[[noreturn]] void FileFailure(int osError, const std::string& name) { RunTimeIoErrorOn(osError, Shown(name)); }

}  // namespace

// ---- plot files -------------------------------------------------------------

bool OpenByteFile(ByteFile& file, const std::string& name) {
  CloseByteFile(file);
  file.name = name;
  file.openError = 0;
  if (HoldsNul(name)) {
    file.openError = PlotNameHoldsNul;
    return false;
  }
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    file.openError = errno;
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {  // a folder is no plot file
    ::close(fd);
    errno = EISDIR;
    file.openError = EISDIR;
    return false;
  }
  file.fd = fd;
  file.seekable = ::lseek(fd, 0, SEEK_CUR) >= 0;
  file.keeping = !file.seekable;
  file.kept.clear();
  file.position = 0;
  return true;
}

namespace {

// The spellings tried for a name as typed, that name itself first.
std::vector<std::string> PlotSpellings(const std::string& spec) {
  std::vector<std::string> names = {spec};
  const std::size_t start = LastComponentStart(spec);
  const std::size_t point = spec.find('.', start);
  if (point == std::string::npos) {
    names.push_back(spec + ".PLT");
    names.push_back(spec + ".plt");
  } else if (point + 4 == spec.size() && spec.compare(point, 4, ".PLT") == 0) {
    names.push_back(spec.substr(0, point) + ".plt");
  }
  return names;
}

// Why a name cannot be read repeatedly, found before it is opened: a FIFO's
// open would wait for a writer, and a device (a link to one included) may
// never end, as /dev/zero and /dev/urandom do. 0: it may be tried.
int RepeatedReadingRefusal(const std::string& name) {
  struct stat info {};
  if (HoldsNul(name) || ::stat(name.c_str(), &info) != 0) return 0;
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return PlotIsAPipe;
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return PlotIsADevice;
  return 0;
}

bool OpenPlotSpelling(ByteFile& file, const std::string& name, PlotReading reading) {
  if (reading == PlotReading::Repeatedly) {
    if (const int refusal = RepeatedReadingRefusal(name); refusal != 0) {
      CloseByteFile(file);
      file.name = name;
      file.openError = refusal;
      return false;
    }
  }
  // An output of the run that is still being written under a temporary
  // name is no plot either, though its name holds nothing yet.
  if (reading == PlotReading::Repeatedly && NameIsAnOpenRunOutput(name)) {
    CloseByteFile(file);
    file.name = name;
    file.openError = PlotIsARunOutput;
    return false;
  }
  if (!OpenByteFile(file, name)) return false;
  if (reading == PlotReading::Repeatedly && !file.seekable) {
    CloseByteFile(file);
    file.name = name;
    file.openError = PlotIsAPipe;
    return false;
  }
  return true;
}

}  // namespace

bool OpenPlotFile(ByteFile& file, std::string& spec, PlotReading reading) {
  std::string failedName;
  int failedError = 0;
  for (const std::string& name : PlotSpellings(spec)) {
    if (OpenPlotSpelling(file, name, reading)) {
      spec = name;
      return true;
    }
    // The failure of the name as typed tells most, unless another spelling exists
    // and failed for a reason of its own.
    if (failedName.empty() || (failedError == ENOENT && file.openError != ENOENT)) {
      failedName = file.name;
      failedError = file.openError;
    }
  }
  file.name = failedName;
  file.openError = failedError;
  return false;
}

void WritePlotOpenFailureLine(const ByteFile& file) {
  const std::string name = "'" + Shown(file.name) + "'";
  switch (file.openError) {
    case PlotIsAPipe:
      WriteErrorLineInOrder("cannot read " + name + " more than once: it is a pipe, which cannot be read again");
      break;
    case PlotNameHoldsNul:
      WriteErrorLineInOrder("cannot open " + name + ": a file name cannot hold a NUL byte");
      break;
    case PlotIsADevice:
      WriteErrorLineInOrder("cannot read " + name + " as a plot file: it is a device, which may never end");
      break;
    case PlotIsARunOutput:
      WriteErrorLineInOrder("cannot read " + name + " as a plot file: this run writes it");
      break;
    default:
      WriteErrorLineInOrder("cannot open " + name + ": " + std::strerror(file.openError > 0 ? file.openError : ENOENT));
  }
}

int ReadBlock(ByteFile& file, unsigned char* buffer, int size) {
  if (file.fd < 0 || size <= 0) return 0;
  int total = 0;
  // A pipe read again from its start first gives back what it kept.
  if (!file.seekable && file.position < file.kept.size()) {
    const std::size_t take = std::min(file.kept.size() - file.position, static_cast<std::size_t>(size));
    std::memcpy(buffer, file.kept.data() + file.position, take);
    file.position += take;
    total = static_cast<int>(take);
  }
  // Fill the whole block unless the file ends, so that a short block always
  // means the end of the file, also for pipes and devices.
  while (total < size) {
    ssize_t got = ::read(file.fd, buffer + total, static_cast<std::size_t>(size - total));
    if (got < 0) {
      if (errno == EINTR) continue;
      FileFailure(errno, file.name);
    }
    if (got == 0) break;
    if (!file.seekable) {
      // Kept up to a limit that holds the viewer's first block many times.
      constexpr std::size_t KeptLimit = 1 << 20;
      if (file.keeping && file.kept.size() + static_cast<std::size_t>(got) <= KeptLimit) {
        file.kept.insert(file.kept.end(), buffer + total, buffer + total + got);
      } else {
        file.keeping = false;
        file.kept.clear();
        file.kept.shrink_to_fit();
      }
      file.position += static_cast<std::size_t>(got);
    }
    total += static_cast<int>(got);
  }
  return total;
}

void RewindByteFile(ByteFile& file) {
  if (file.fd < 0) return;
  if (!file.seekable) {
    if (!file.keeping) FileFailure(ESPIPE, file.name);
    file.position = 0;
    return;
  }
  if (::lseek(file.fd, 0, SEEK_SET) < 0) FileFailure(errno, file.name);
}

void CloseByteFile(ByteFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  file.kept.clear();
  file.position = 0;
}

bool IsOpen(const ByteFile& file) { return file.fd >= 0; }

// ---- opening an output -------------------------------------------------------

namespace {

constexpr int WaitBeforeTellingMilliseconds = 1000;

void SleepMilliseconds(int milliseconds) { ::usleep(static_cast<useconds_t>(milliseconds) * 1000); }

// Opens an output under its own name. A FIFO that nothing reads yet would
// block the open for ever without a word: it is tried again every few
// milliseconds, and after a second standard error says what the run waits
// for. Ctrl-C ends the wait as it ends the run.
int OpenOutputInPlace(const std::string& name) {
  struct stat info {};
  const bool fifo = ::stat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  int waited = 0;
  bool told = false;
  for (;;) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (fifo ? O_NONBLOCK : 0), 0666);
    if (fd >= 0) {
      if (fifo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno == EINTR) continue;
    if (!fifo || errno != ENXIO) return -1;
    if (!told && waited >= WaitBeforeTellingMilliseconds) {
      WriteErrorLineInOrder("waiting for a program to read '" + Shown(name) + "', a FIFO that nothing reads yet");
      told = true;
    }
    SleepMilliseconds(10);
    waited += 10;
  }
}

}  // namespace

// ---- text files ---------------------------------------------------------------

namespace {

// At a run-time error: a log goes into place as far as it got, a
// temporary goes (so the old file stays), and a file written in place over
// an old one is emptied.
void EndTextFileAtError(void* target) {
  auto* file = static_cast<TextFile*>(target);
  if (file->stream == nullptr) return;
  if (file->keptAtAnyEnd)
    CloseTextFileQuietly(*file);
  else
    DiscardTextFile(*file);
}

enum class TextKeeping { AtAnyEnd, WhenComplete };

bool DashIsStandardOutput = false;

// A duplicate of standard output, which the output may close as its own.
// A reader that goes away early (a pipe into head) makes the writes fail
// with their report, as the console's own do, instead of killing the run
// by SIGPIPE with its log still a temporary.
int StandardOutputCopy() {
  struct sigaction current {};
  if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
  const int fd = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) RunTimeIoErrorWhile(errno, "writing standard output");
  return fd;
}

void OpenTextStream(TextFile& file, const std::string& name, TextKeeping keeping) {
  CloseTextFile(file);
  if (NamesStandardOutput(name)) {
    file.stream = ::fdopen(StandardOutputCopy(), "wb");
    if (file.stream == nullptr) RunTimeIoErrorWhile(errno, "writing standard output");
    file.name = name;
    file.temporary.clear();
    file.target.clear();
    file.keptAtAnyEnd = true;  // what reached standard output stays there
    file.guard = -1;
    RegisterOpenOutput(&file, EndTextFileAtError);
    return;
  }
  CheckOutputName(name, &file);
  std::FILE* stream = nullptr;
  int whyInPlace = 0;
  const int temporaryFd = CreateTemporaryFor(name, file.temporary, file.target, whyInPlace);
  if (temporaryFd >= 0) {
    stream = ::fdopen(temporaryFd, "wb");
    if (stream == nullptr) {
      const int error = errno;
      ::close(temporaryFd);
      RemoveTemporary(file.temporary);
      FileFailure(error, name);
    }
    if (keeping == TextKeeping::AtAnyEnd) KeepTemporaryAtAnyEnd(file.temporary, file.target);
  }
  const FileIdentity target = IdentityOfName(name);
  file.guard = -1;
  if (stream == nullptr) {
    file.temporary.clear();
    file.target = name;
    const int fd = OpenOutputInPlace(name);
    if (fd < 0) FileFailure(errno, name);
    stream = ::fdopen(fd, "wb");
    if (stream == nullptr) {
      const int error = errno;
      ::close(fd);
      FileFailure(error, name);
    }
    if (keeping == TextKeeping::WhenComplete && whyInPlace != 0) file.guard = GuardInPlaceOutput(fd, name, whyInPlace);
  }
  file.keptAtAnyEnd = keeping == TextKeeping::AtAnyEnd;
  // A log's temporary is written line by line, so that a signal finds whole
  // lines in it when it puts it in place.
  if (file.keptAtAnyEnd && !file.temporary.empty()) std::setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
  file.stream = stream;
  file.name = name;
  NoteOutput(&file, target, IdentityOfOpenFile(::fileno(stream), file.temporary.empty() ? name : file.temporary));
  RegisterOpenOutput(&file, EndTextFileAtError);
}

}  // namespace

void CreateTextFile(TextFile& file, const std::string& name) { OpenTextStream(file, name, TextKeeping::AtAnyEnd); }

void CreateReplacingTextFile(TextFile& file, const std::string& name) {
  OpenTextStream(file, name, TextKeeping::WhenComplete);
}

namespace {

[[noreturn]] void TextWriteFailure(TextFile& file, int error) {
  if (file.keptAtAnyEnd)
    CloseTextFileQuietly(file);
  else
    DiscardTextFile(file);
  FileFailure(error, file.name);
}

}  // namespace

void WriteText(TextFile& file, std::string_view text) {
  if (file.stream == nullptr || text.empty()) return;
  if (IsStarted(file.blocks)) {
    // Blocks of records take text in records of its own.
    const bool records = file.blocks.records;
    const std::size_t head = records ? TextRecordHead : 0;
    while (!text.empty()) {
      const std::size_t piece = std::min(text.size(), records ? MaxTextRecordText : BlockOutputMaxRoom);
      const std::size_t size = records ? WholeRecordWords(head + piece) : piece;
      if (const int error = BlockRoom(file.blocks, size); error != 0) TextWriteFailure(file, error);
      char* out = file.blocks.next;
      if (records) {
        out[0] = TextRecordKind;
        out[1] = static_cast<char>(piece & 0xff);
        out[2] = static_cast<char>(piece >> 8);
      }
      std::memcpy(out + head, text.data(), piece);
      file.blocks.next = out + size;
      text.remove_prefix(piece);
    }
    return;
  }
  if (std::fwrite(text.data(), 1, text.size(), file.stream) != text.size()) TextWriteFailure(file, errno);
}

bool WriteTextInBlocks(TextFile& file, RecordEncoder encoder) {
  if (file.stream == nullptr) return false;
  if (IsStarted(file.blocks)) return file.blocks.records;
  if (std::fflush(file.stream) != 0) TextWriteFailure(file, errno);
  // A file in place over an old one is emptied by a signal's handler, which
  // a write still under way on another thread must not outlast.
  StartBlockOutput(file.blocks, ::fileno(file.stream), file.guard < 0, encoder);
  return file.blocks.records;
}

char* MakeTextRoom(TextFile& file, std::size_t size) {
  if (file.stream == nullptr || !IsStarted(file.blocks)) return nullptr;
  if (const int error = BlockRoom(file.blocks, size); error != 0) TextWriteFailure(file, error);
  return file.blocks.next;
}

void WriteTextLine(TextFile& file, std::string_view text) {
  WriteText(file, text);
  WriteText(file, "\r\n");
}

void CloseTextFile(TextFile& file) {
  if (file.stream == nullptr) return;
  UnregisterOpenOutput(&file);
  ForgetOutput(&file);
  std::FILE* stream = file.stream;
  file.stream = nullptr;
  errno = 0;
  int error = FinishBlockOutput(file.blocks);
  if (std::fflush(stream) != 0 && error == 0) error = errno;
  if (error != 0 && file.guard >= 0) EndGuardedOutputNow(file.guard);
  ReleaseGuard(file.guard);
  if (std::fclose(stream) != 0 && error == 0) error = errno;
  if (error != 0) {
    if (file.keptAtAnyEnd)
      CommitTemporary(file.temporary, file.target);
    else
      RemoveTemporary(file.temporary);
    FileFailure(error, file.name);
  }
  if (const int renameError = CommitTemporary(file.temporary, file.target); renameError != 0)
    FileFailure(renameError, file.name);
}

void DiscardTextFile(TextFile& file) {
  if (file.keptAtAnyEnd) {
    CloseTextFileQuietly(file);
    return;
  }
  UnregisterOpenOutput(&file);
  ForgetOutput(&file);
  AbandonBlockOutput(file.blocks);
  if (file.stream != nullptr) {
    EndGuardedOutputNow(file.guard);
    std::fclose(file.stream);
  }
  file.stream = nullptr;
  RemoveTemporary(file.temporary);
}

void CloseTextFileQuietly(TextFile& file) {
  UnregisterOpenOutput(&file);
  ForgetOutput(&file);
  if (file.stream != nullptr) {
    FinishBlockOutput(file.blocks);
    std::fflush(file.stream);
    std::fclose(file.stream);
  }
  AbandonBlockOutput(file.blocks);
  file.stream = nullptr;
  ReleaseGuard(file.guard);
  CommitTemporary(file.temporary, file.target);
}

bool IsOpen(const TextFile& file) { return file.stream != nullptr; }

// ---- raw output ---------------------------------------------------------------

namespace {

void OpenCommandOutput(RawOutput& out, const std::string& name) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) RunTimeIoError(errno);
  // A command that ends early is found by its end, not by a signal that
  // would kill the program.
  ::signal(SIGPIPE, SIG_IGN);
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    RunTimeIoError(error);
  }
  if (pid == 0) {
    // A process group of its own, so that the run can stop the command and
    // everything it started, and a signal meant for the program alone (a
    // kill of its process id) leaves the command to the program.
    ::setpgid(0, 0);
    ::dup2(ends[0], 0);
    ::signal(SIGPIPE, SIG_DFL);
    const char* command = name.c_str() + 1;
    ::execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  out.command = pid;
  out.guard = GuardCommand(pid);
  // The read end stays open here too: what the command leaves unread when
  // it ends tells a page it did not take whole.
  out.commandReadEnd = ends[0];
  out.commandStatus = -1;
  out.fd = ends[1];
  ::fcntl(out.fd, F_SETFL, ::fcntl(out.fd, F_GETFL) | O_NONBLOCK);
  out.pollable = true;
  out.regularFile = false;
}

bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

int StatusCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// The command's end, if it has ended: true and out.commandStatus set.
bool CommandEnded(RawOutput& out) {
  if (out.commandStatus >= 0) return true;
  if (out.command < 0) return false;
  int status = 0;
  const pid_t done = ::waitpid(out.command, &status, WNOHANG);
  if (done == out.command) {
    out.commandStatus = StatusCode(status);
    return true;
  }
  if (done < 0 && errno == ECHILD) {
    out.commandStatus = 255;
    return true;
  }
  return false;
}

std::string WhatTheOutputIs(const RawOutput& out) {
  if (out.command >= 0) return "the command \"" + Shown(out.name.substr(1)) + "\"";
  return "'" + Shown(out.name) + "'";
}

// Once a second without progress: standard error says what the run waits
// for, once for each output.
void TellWaiting(RawOutput& out, const std::string& what) {
  if (out.toldWaiting) return;
  out.toldWaiting = true;
  WriteErrorLineInOrder("waiting for " + WhatTheOutputIs(out) + " " + what);
}

[[noreturn]] void CommandEndedEarly(RawOutput& out) {
  RunTimeError(EIO, "Input/output error: the command \"" + out.name.substr(1) + "\" ended before it read the whole page");
}

// Waits until the output takes bytes again; for a command, false when the
// command has ended instead.
bool AwaitRoom(RawOutput& out) {
  constexpr int Slice = 50;
  int waited = 0;
  for (;;) {
    pollfd request{out.fd, POLLOUT, 0};
    const int ready = ::poll(&request, 1, Slice);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // let the write say what is wrong
    if (out.command >= 0 && CommandEnded(out)) return false;
    waited += Slice;
    if (waited >= WaitBeforeTellingMilliseconds) TellWaiting(out, "to take more of the output");
  }
}

// Unread bytes left in the command's input.
int UnreadBytes(const RawOutput& out) {
  int unread = 0;
  if (out.commandReadEnd < 0 || ::ioctl(out.commandReadEnd, FIONREAD, &unread) != 0) return 0;
  return unread;
}

// Waits for the command to end after its input has ended.
void AwaitCommandEnd(RawOutput& out) {
  int waited = 0;
  while (!CommandEnded(out)) {
    SleepMilliseconds(10);
    waited += 10;
    if (waited >= WaitBeforeTellingMilliseconds) TellWaiting(out, "to end");
  }
}

void CloseCommandReadEnd(RawOutput& out) {
  if (out.commandReadEnd >= 0) ::close(out.commandReadEnd);
  out.commandReadEnd = -1;
}

}  // namespace

void TakeDashAsStandardOutput(bool on) { DashIsStandardOutput = on; }

bool NamesStandardOutput(const std::string& name) { return DashIsStandardOutput && name == "-"; }

void OpenRawOutput(RawOutput& out, const std::string& name) {
  CloseRawOutput(out);
  out.name = name;
  out.temporary.clear();
  out.target = name;
  out.lastError = 0;
  out.guard = -1;
  out.command = -1;
  out.commandStatus = -1;
  out.pollable = false;
  out.toldWaiting = false;
  if (NamesStandardOutput(name)) {
    out.fd = StandardOutputCopy();
    out.regularFile = false;  // never removed, whatever stands behind it
    out.target.clear();
    return;
  }
  if (!name.empty() && name[0] == '|') {
    if (HoldsNul(name)) RefuseOutput(name, "a command cannot hold a NUL byte", EINVAL);
    OpenCommandOutput(out, name);
    return;
  }
  CheckOutputName(name, &out);
  const FileIdentity target = IdentityOfName(name);
  int whyInPlace = 0;
  int fd = CreateTemporaryFor(name, out.temporary, out.target, whyInPlace);
  if (fd < 0) {
    out.temporary.clear();
    out.target = name;
    fd = OpenOutputInPlace(name);
    if (fd < 0) FileFailure(errno, name);
  }
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  out.regularFile = known && S_ISREG(info.st_mode);
  if (out.regularFile && out.temporary.empty() && whyInPlace != 0) out.guard = GuardInPlaceOutput(fd, name, whyInPlace);
  if (known && S_ISFIFO(info.st_mode)) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    out.pollable = true;
  }
  if (::isatty(fd)) {
    // A printer on a serial line or a terminal must pass every byte as is.
    struct termios mode {};
    if (::tcgetattr(fd, &mode) == 0) {
      ::cfmakeraw(&mode);
      ::tcsetattr(fd, TCSANOW, &mode);
    }
  }
  out.fd = fd;
  if (out.regularFile) NoteOutput(&out, target, IdentityOfOpenFile(fd, out.temporary.empty() ? name : out.temporary));
}

std::size_t WriteRawUntilFull(RawOutput& out, const unsigned char* bytes, std::size_t count) {
  if (out.fd < 0) return 0;
  std::size_t done = 0;
  while (done < count) {
    if (out.pollable && !AwaitRoom(out)) CommandEndedEarly(out);
    ssize_t wrote = ::write(out.fd, bytes + done, count - done);
    if (wrote < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      if (IsDiskFull(errno)) {
        out.lastError = errno;
        break;
      }
      // The reader of a FIFO went away: the command's counterpart.
      if (errno == EPIPE && out.command >= 0) CommandEndedEarly(out);
      FileFailure(errno, out.name);
    }
    if (wrote == 0) {
      out.lastError = ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return done;
}

void WriteRaw(RawOutput& out, const unsigned char* bytes, std::size_t count) {
  if (WriteRawUntilFull(out, bytes, count) != count) FileFailure(out.fd < 0 ? EBADF : out.lastError, out.name);
}

void CloseRawOutput(RawOutput& out) {
  if (out.fd < 0) return;
  ForgetOutput(&out);
  int fd = out.fd;
  out.fd = -1;
  const bool closed = ::close(fd) == 0 || errno == EINTR;
  const int closeError = errno;
  if (out.command >= 0) {
    // The page is whole in the command's input: its end tells whether it
    // took all of it. Until then an interrupt still stops it.
    AwaitCommandEnd(out);
    const int unread = UnreadBytes(out);
    CloseCommandReadEnd(out);
    ReleaseGuard(out.guard);
    const int status = out.commandStatus;
    out.command = -1;
    out.commandStatus = -1;
    if (unread > 0)
      RunTimeError(EIO, "Input/output error: the command \"" + out.name.substr(1) +
                            "\" ended before it read the whole page");
    if (status != 0)
      RunTimeError(EIO, "Input/output error: the command \"" + out.name.substr(1) + "\" failed (status " +
                            std::to_string(status) + ")");
  }
  if (!closed) {
    EndGuardedOutputNow(out.guard);
    RemoveTemporary(out.temporary);
    FileFailure(closeError, out.name);
  }
  ReleaseGuard(out.guard);
  if (const int renameError = CommitTemporary(out.temporary, out.target); renameError != 0)
    FileFailure(renameError, out.name);
}

void AbandonRawOutput(RawOutput& out) {
  ForgetOutput(&out);
  // A command is stopped while its input is still open, so that it never
  // sees a normal end of a page that is not whole; a file written in place
  // is emptied through the descriptor it was written by.
  const bool inPlace = out.command < 0 && out.temporary.empty() && out.guard >= 0;
  if (out.command >= 0 || inPlace) EndGuardedOutputNow(out.guard);
  if (out.fd >= 0) ::close(out.fd);
  out.fd = -1;
  if (out.command >= 0) {
    if (!CommandEnded(out)) {
      ::kill(-out.command, SIGKILL);
      int status = 0;
      while (::waitpid(out.command, &status, 0) < 0 && errno == EINTR) {
      }
    }
    CloseCommandReadEnd(out);
    out.command = -1;
    out.commandStatus = -1;
  }
  if (!out.temporary.empty()) {
    RemoveTemporary(out.temporary);
  } else if (inPlace) {
    // emptied above, with its line on standard error: the folder that took
    // no temporary may not let it be removed either
  } else if (out.regularFile) {
    DeleteFile(out.name);  // written under its own name: its old content is gone anyway
  }
  out.guard = -1;
  out.regularFile = false;
}

bool DeleteFile(const std::string& name) { return ::unlink(name.c_str()) == 0; }

bool IsRegularFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
