// What the file layer's parts share among themselves (plot and output
// files, the files of one run, the temporaries of unfinished outputs); not
// for the programs, which use files.h.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/diagnostics.h"
#include "platform/files.h"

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
// An output of the run, open now, is written to or will replace this name.
bool NameIsAnOpenRunOutput(const std::string& name);
// An output that cannot be written under this name ends the run as any
// output that cannot be opened does, with a line that says why.
[[noreturn]] void RefuseOutput(const std::string& name, const std::string& reason, int osError);
// Refuses a NUL byte or a name that OutputNameConflict finds against.
void CheckOutputName(const std::string& name, const void* self);

// ---- outputs not yet complete (output_temporaries.cpp) ----
// A temporary beside the file `name`, with the old file's permissions (or
// those of a new file); stale temporaries of the same name, whose process
// is gone, are removed first. Returns its descriptor, or -1 when the output
// is written under its own name: a device, a pipe, a dangling link, or a
// folder that takes no new file, in which case whyInPlace holds the
// system's reason (0 for the others).
int CreateTemporaryFor(const std::string& name, std::string& temporary, std::string& target, int& whyInPlace);
inline int CreateTemporaryFor(const std::string& name, std::string& temporary, std::string& target) {
  int whyInPlace = 0;
  return CreateTemporaryFor(name, temporary, target, whyInPlace);
}
// The temporary goes into the target's place however the run ends, as far
// as it was written (a run log), instead of being removed.
void KeepTemporaryAtAnyEnd(const std::string& temporary, const std::string& target);
void RemoveTemporary(std::string& temporary);
// Puts the complete temporary in the target's place, atomically; 0 or
// errno. The data is not forced to the disk first: the step is atomic for
// every way the program itself can end, and a sync cost the converter a
// third of its time on a 20 MB page.
int CommitTemporary(std::string& temporary, const std::string& target);
// An output written in place over an old file: if the run ends before it
// is complete, it is emptied and standard error says that its old content
// is gone and why. A print command: if the run ends before the page is
// complete, its process group is stopped before its input closes. Both
// give a guard (-1 when none could be kept).
int GuardInPlaceOutput(int fd, const std::string& name, int whyInPlace);
int GuardCommand(pid_t command);
// Does now what the end of the run would do to the guarded output.
void EndGuardedOutputNow(int& guard);
// The output is complete: nothing is done to it at the end.
void ReleaseGuard(int& guard);
