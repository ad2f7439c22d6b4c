// The files of one run: the plot files it reads and the outputs it writes,
// known by their identity, so that no output replaces a plot of the run and
// no two outputs share a file, however their names are spelled.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/runtime_error.h"

namespace {

struct RunOutput {
  const void* owner;
  FileIdentity target;   // the file it replaces, or where it will stand
  FileIdentity written;  // the temporary, or the file itself once created
};

struct RunFiles {
  std::vector<FileIdentity> plots;
  std::vector<RunOutput> outputs;
  // Outputs of the current job that are complete: no later output of the
  // job may replace one, as Strelkos asks for its page after it has
  // written the job's HP-GL file.
  std::vector<FileIdentity> finished;
};

RunFiles& TheRunFiles() {
  static RunFiles files;
  return files;
}

bool IsDevice(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

}  // namespace

FileIdentity IdentityOfOpenFile(int fd, const std::string& name) {
  FileIdentity identity = IdentityOfName(name);
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
  }
  return identity;
}

void NoteOutput(const void* owner, const FileIdentity& target, const FileIdentity& written) {
  auto& outputs = TheRunFiles().outputs;
  for (RunOutput& output : outputs) {
    if (output.owner == owner) {
      output = {owner, target, written};
      return;
    }
  }
  outputs.push_back({owner, target, written});
}

void ForgetOutput(const void* owner) {
  auto& outputs = TheRunFiles().outputs;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].owner == owner) {
      outputs.erase(outputs.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void NoteFinishedOutput(const std::string& name) {
  if (name.empty() || HoldsNul(name) || name[0] == '|' || IsDevice(name)) return;
  TheRunFiles().finished.push_back(IdentityOfName(name));
}

bool NameIsAnOpenRunOutput(const std::string& name) {
  if (name.empty() || HoldsNul(name)) return false;
  const FileIdentity wanted = IdentityOfName(name);
  for (const RunOutput& output : TheRunFiles().outputs)
    if (SameFile(wanted, output.target)) return true;
  return false;
}

void ForgetFinishedOutputs() { TheRunFiles().finished.clear(); }

[[noreturn]] void RefuseOutput(const std::string& name, const std::string& reason, int osError) {
  WriteErrorLineInOrder("refusing to write '" + Shown(name) + "': " + reason);
  RunTimeIoError(osError);
}

void CheckOutputName(const std::string& name, const void* self) {
  if (HoldsNul(name)) RefuseOutput(name, "a file name cannot hold a NUL byte", EINVAL);
  const std::string conflict = OutputNameConflict(name, self);
  if (!conflict.empty()) RefuseOutput(name, conflict, EEXIST);
}

FileIdentity IdentityOfName(const std::string& name) {
  FileIdentity identity;
  if (name.empty() || HoldsNul(name)) {
    identity.path = name;
    return identity;
  }
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0) {
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    if (char* resolved = ::realpath(name.c_str(), nullptr)) {
      identity.path = resolved;
      std::free(resolved);
      return identity;
    }
  }
  // Not there (yet): its folder resolved and its last name as given.
  const std::size_t start = LastComponentStart(name);
  const std::string folder = start == 0 ? "." : (start == 1 ? "/" : name.substr(0, start - 1));
  if (char* resolved = ::realpath(folder.c_str(), nullptr)) {
    identity.path = resolved;
    std::free(resolved);
    if (identity.path != "/") identity.path += "/";
    identity.path += name.substr(start);
  } else {
    identity.path = name;
  }
  return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists && b.exists && a.device == b.device && a.inode == b.inode) return true;
  return !a.path.empty() && a.path == b.path;
}

bool NoteRunPlotFile(const ByteFile& file) {
  if (file.fd < 0) return true;
  const FileIdentity plot = IdentityOfOpenFile(file.fd, file.name);
  for (const RunOutput& output : TheRunFiles().outputs)
    if (SameFile(plot, output.target) || SameFile(plot, output.written)) return false;
  TheRunFiles().plots.push_back(plot);
  return true;
}

std::string OutputNameConflict(const std::string& name, const void* self) {
  // Devices and commands may take any number of outputs, one after another.
  if (name.empty() || name[0] == '|' || IsDevice(name)) return {};
  const FileIdentity wanted = IdentityOfName(name);
  for (const FileIdentity& plot : TheRunFiles().plots)
    if (SameFile(wanted, plot)) return "it is a plot file of this run";
  for (const RunOutput& output : TheRunFiles().outputs) {
    if (output.owner == self) continue;
    if (SameFile(wanted, output.target) || SameFile(wanted, output.written))
      return "another output of this run is written to that file";
  }
  for (const FileIdentity& finished : TheRunFiles().finished)
    if (SameFile(wanted, finished)) return "another output of this run was written to that file in this job";
  return {};
}

void RefuseConflictingOutputName(const std::string& name) {
  if (!name.empty() && name[0] == '|') {
    if (HoldsNul(name)) RefuseOutput(name, "a command cannot hold a NUL byte", EINVAL);
    return;
  }
  CheckOutputName(name, nullptr);
}

void ForgetRunFiles() {
  TheRunFiles().plots.clear();
  TheRunFiles().outputs.clear();
  TheRunFiles().finished.clear();
}
