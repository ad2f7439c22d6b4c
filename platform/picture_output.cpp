#include "platform/picture_output.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/files_internal.h"

namespace {

int PictureStandardOutput = STDOUT_FILENO;

}  // namespace

void KeepStandardOutputForPictures() {
  if (PictureStandardOutput != STDOUT_FILENO) return;
  std::fflush(stdout);
  const int kept = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (kept < 0) return;  // then text and pictures share standard output
  if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    ::close(kept);
    return;
  }
  PictureStandardOutput = kept;
}

bool OpenPictureOutput(PictureOutput& out, const std::string& name) {
  out = PictureOutput{};
  out.name = name;
  if (name == "-") {
    out.fd = PictureStandardOutput;
    out.standardOutput = true;
    return true;
  }
  if (name.empty() || HoldsNul(name)) {
    out.refusal = "not a file name";
    out.failed = true;
    return false;
  }
  if (std::string conflict = OutputNameConflict(name); !conflict.empty()) {
    out.refusal = conflict;
    out.failed = true;
    return false;
  }
  out.fd = CreateTemporaryFor(name, out.temporary, out.target);
  if (out.fd < 0) {
    // A device, a pipe, a link to nothing yet, or a folder that takes no
    // temporary: written under its own name, and its own open says why not.
    out.temporary.clear();
    do {
      out.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (out.fd < 0 && errno == EINTR);
    if (out.fd < 0) {
      out.error = errno;
      out.failed = true;
      return false;
    }
  }
  return true;
}

bool WritePictureBytes(PictureOutput& out, const void* bytes, std::size_t count) {
  if (out.failed || out.fd < 0) return false;
  const char* at = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t wrote = ::write(out.fd, at, count);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      out.error = errno;
      out.failed = true;
      return false;
    }
    at += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
  return true;
}

bool ClosePictureOutput(PictureOutput& out) {
  if (out.fd < 0) return !out.failed;
  if (!out.standardOutput && ::close(out.fd) != 0 && !out.failed) {
    out.error = errno;
    out.failed = true;
  }
  out.fd = -1;
  if (out.failed) {
    RemoveTemporary(out.temporary);
    return false;
  }
  if (int error = CommitTemporary(out.temporary, out.target); error != 0) {
    out.error = error;
    out.failed = true;
    return false;
  }
  return true;
}

void AbandonPictureOutput(PictureOutput& out) {
  if (out.fd >= 0 && !out.standardOutput) ::close(out.fd);
  out.fd = -1;
  RemoveTemporary(out.temporary);
}

void WritePictureOutputFailureLine(const PictureOutput& out) {
  const std::string shown = out.name == "-" ? "standard output" : "'" + Shown(out.name) + "'";
  std::string reason = !out.refusal.empty() ? out.refusal : std::strerror(out.error != 0 ? out.error : EIO);
  WriteErrorLineInOrder("cannot write " + shown + ": " + reason);
}

namespace {

// The bytes of a pipe copied once into an unnamed temporary file, which
// the passes then read as often as they need, so memory stays flat however
// long the plot is.
bool SpoolIntoTemporary(ByteFile& file, int source) {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::string pattern = std::string(folder) + "/.hpgl-input.XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(pattern.c_str());
  }
  if (fd < 0) {
    file.openError = errno;
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(source, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      file.openError = errno;
      ::close(fd);
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t wrote = ::write(fd, buffer + done, static_cast<std::size_t>(got - done));
      if (wrote < 0) {
        if (errno == EINTR) continue;
        file.openError = errno;
        ::close(fd);
        return false;
      }
      done += wrote;
    }
  }
  if (::lseek(fd, 0, SEEK_SET) < 0) {
    file.openError = errno;
    ::close(fd);
    return false;
  }
  file.fd = fd;
  file.seekable = true;
  return true;
}

void StartPlotRecord(ByteFile& file, const std::string& name) {
  CloseByteFile(file);
  file.name = name;
  file.openError = 0;
  file.kept.clear();
  file.position = 0;
  file.keeping = false;
}

}  // namespace

bool OpenStandardInputPlot(ByteFile& file) {
  StartPlotRecord(file, "-");
  struct stat info {};
  if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && ::lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0) {
    file.fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (file.fd < 0) {
      file.openError = errno;
      return false;
    }
    file.seekable = true;
    return true;
  }
  return SpoolIntoTemporary(file, STDIN_FILENO);
}

bool OpenPlotForPasses(ByteFile& file, const std::string& name) {
  if (name == "-") return OpenStandardInputPlot(file);
  struct stat info {};
  if (!HoldsNul(name) && ::stat(name.c_str(), &info) == 0) {
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
      StartPlotRecord(file, name);
      file.openError = PlotIsADevice;
      return false;
    }
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
      StartPlotRecord(file, name);
      const int source = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (source < 0) {
        file.openError = errno;
        return false;
      }
      const bool ok = SpoolIntoTemporary(file, source);
      ::close(source);
      return ok;
    }
  }
  return OpenByteFile(file, name);
}
