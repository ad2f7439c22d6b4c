// Plot files, text files and raw byte outputs by name.
#include "files.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "runtime_error.h"

// ---- plot files -------------------------------------------------------------

bool OpenByteFile(ByteFile& file, const std::string& name) {
  CloseByteFile(file);
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {  // a folder is no plot file
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  file.fd = fd;
  file.name = name;
  return true;
}

bool OpenPlotFile(ByteFile& file, std::string& spec) {
  if (OpenByteFile(file, spec)) return true;
  const std::size_t point = spec.find('.');
  if (point == std::string::npos || point + 4 != spec.size() || spec.compare(point, 4, ".PLT") != 0) return false;
  std::string lower = spec.substr(0, point) + ".plt";
  if (!OpenByteFile(file, lower)) return false;
  spec = lower;
  return true;
}

int ReadBlock(ByteFile& file, unsigned char* buffer, int size) {
  if (file.fd < 0 || size <= 0) return 0;
  // Fill the whole block unless the file ends, so that a short block always
  // means the end of the file, also for pipes and devices.
  int total = 0;
  while (total < size) {
    ssize_t got = ::read(file.fd, buffer + total, static_cast<std::size_t>(size - total));
    if (got < 0) {
      if (errno == EINTR) continue;
      RunTimeIoError(errno);
    }
    if (got == 0) break;
    total += static_cast<int>(got);
  }
  return total;
}

void RewindByteFile(ByteFile& file) {
  if (file.fd < 0) return;
  if (::lseek(file.fd, 0, SEEK_SET) < 0) RunTimeIoError(errno);
}

void CloseByteFile(ByteFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
}

bool IsOpen(const ByteFile& file) { return file.fd >= 0; }

// ---- text files ---------------------------------------------------------------

namespace {

void FlushTextFile(void* target) {
  auto* file = static_cast<TextFile*>(target);
  if (file->stream != nullptr) std::fflush(file->stream);
}

}  // namespace

void CreateTextFile(TextFile& file, const std::string& name) {
  CloseTextFile(file);
  std::FILE* stream = std::fopen(name.c_str(), "wb");
  if (stream == nullptr) RunTimeIoError(errno);
  file.stream = stream;
  file.name = name;
  RegisterOpenOutput(&file, FlushTextFile);
}

void WriteText(TextFile& file, std::string_view text) {
  if (file.stream == nullptr || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file.stream) != text.size()) {
    int error = errno;
    UnregisterOpenOutput(&file);
    RunTimeIoError(error);
  }
}

void WriteTextLine(TextFile& file, std::string_view text) {
  WriteText(file, text);
  WriteText(file, "\r\n");
}

void CloseTextFile(TextFile& file) {
  if (file.stream == nullptr) return;
  UnregisterOpenOutput(&file);
  std::FILE* stream = file.stream;
  file.stream = nullptr;
  errno = 0;
  if (std::fclose(stream) != 0) RunTimeIoError(errno);
}

bool IsOpen(const TextFile& file) { return file.stream != nullptr; }

// ---- raw output ---------------------------------------------------------------

namespace {

void OpenCommandOutput(RawOutput& out, const std::string& name) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) RunTimeIoError(errno);
  // A command that ends early must make the write fail, not kill the program.
  ::signal(SIGPIPE, SIG_IGN);
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    RunTimeIoError(error);
  }
  if (pid == 0) {
    ::dup2(ends[0], 0);
    ::signal(SIGPIPE, SIG_DFL);
    const char* command = name.c_str() + 1;
    ::execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ends[0]);
  out.fd = ends[1];
  out.command = pid;
  out.regularFile = false;
}

bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// The command's end: 0 when it exited with status 0.
int WaitCommand(RawOutput& out) {
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(out.command, &status, 0);
  } while (done < 0 && errno == EINTR);
  out.command = -1;
  if (done < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

void OpenRawOutput(RawOutput& out, const std::string& name) {
  CloseRawOutput(out);
  out.name = name;
  if (!name.empty() && name[0] == '|') {
    OpenCommandOutput(out, name);
    return;
  }
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RunTimeIoError(errno);
  struct stat info {};
  out.regularFile = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (::isatty(fd)) {
    // A printer on a serial line or a terminal must pass every byte as is.
    struct termios mode {};
    if (::tcgetattr(fd, &mode) == 0) {
      ::cfmakeraw(&mode);
      ::tcsetattr(fd, TCSANOW, &mode);
    }
  }
  out.fd = fd;
}

std::size_t WriteRawUntilFull(RawOutput& out, const unsigned char* bytes, std::size_t count) {
  if (out.fd < 0) return 0;
  std::size_t done = 0;
  while (done < count) {
    ssize_t wrote = ::write(out.fd, bytes + done, count - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      if (IsDiskFull(errno)) break;
      RunTimeIoError(errno);
    }
    if (wrote == 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  return done;
}

void WriteRaw(RawOutput& out, const unsigned char* bytes, std::size_t count) {
  if (WriteRawUntilFull(out, bytes, count) != count) RunTimeIoError(out.fd < 0 ? EBADF : ENOSPC);
}

void CloseRawOutput(RawOutput& out) {
  if (out.fd < 0) return;
  int fd = out.fd;
  out.fd = -1;
  const bool closed = ::close(fd) == 0 || errno == EINTR;
  const int closeError = errno;
  if (out.command >= 0) {
    const int status = WaitCommand(out);
    if (status != 0)
      RunTimeError(EIO, "Input/output error: the command \"" + out.name.substr(1) + "\" failed (status " +
                            std::to_string(status) + ")");
  }
  if (!closed) RunTimeIoError(closeError);
}

void AbandonRawOutput(RawOutput& out) {
  if (out.fd >= 0) ::close(out.fd);
  out.fd = -1;
  if (out.command >= 0) {
    ::kill(out.command, SIGTERM);
    WaitCommand(out);
  }
  if (out.regularFile) DeleteFile(out.name);
  out.regularFile = false;
}

bool DeleteFile(const std::string& name) { return ::unlink(name.c_str()) == 0; }

bool IsRegularFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
