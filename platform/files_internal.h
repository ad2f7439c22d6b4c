// What the file layer's parts share among themselves (plot and output
// files, the files of one run, the temporaries of unfinished outputs); not
// for the programs, which use files.h.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "diagnostics.h"
#include "files.h"

inline bool HoldsNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

// The name as it can be shown: a NUL byte as \0.
inline std::string Shown(std::string_view name) {
  std::string shown;
  for (char c : name) {
    if (c == '\0')
      shown += "\\0";
    else
      shown.push_back(c);
  }
  return shown;
}

// A line on standard error after what standard output holds so far, so
// that both read in order where they go to one place.
inline void WriteErrorLineInOrder(const std::string& message) {
  std::fflush(stdout);
  WriteErrorLine(message);
}

inline std::size_t LastComponentStart(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// ---- the files of one run (run_files.cpp) ----
FileIdentity IdentityOfOpenFile(int fd, const std::string& name);
// Records the output `owner` (a TextFile or RawOutput) writing `written`
// in place of `target`, and forgets it again once it is closed.
void NoteOutput(const void* owner, const FileIdentity& target, const FileIdentity& written);
void ForgetOutput(const void* owner);
// An output that cannot be written under this name ends the run as any
// output that cannot be opened does, with a line that says why.
[[noreturn]] void RefuseOutput(const std::string& name, const std::string& reason, int osError);
// Refuses a NUL byte or a name that OutputNameConflict finds against.
void CheckOutputName(const std::string& name, const void* self);

// ---- temporaries of unfinished outputs (output_temporaries.cpp) ----
// A temporary beside the file `name`, with the old file's permissions (or
// those of a new file). Returns its descriptor, or -1 when the output is
// written under its own name: a device, a pipe, a dangling link, or a folder
// that takes no new file.
int CreateTemporaryFor(const std::string& name, std::string& temporary, std::string& target);
void RemoveTemporary(std::string& temporary);
// Puts the complete temporary in the target's place, atomically; 0 or
// errno. The data is not forced to the disk first: the step is atomic for
// every way the program itself can end, and a sync cost the converter a
// third of its time on a 20 MB page.
int CommitTemporary(std::string& temporary, const std::string& target);
