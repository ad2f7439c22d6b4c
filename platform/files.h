// Files and devices by name: plot files read in blocks of bytes, text files
// written with CR LF line ends, and raw byte output to a file or a character
// device (a terminal device is switched to raw mode). Failures other than a
// failed open end the program with the run-time error report.
//
// A disk file that a program writes as its output is written under a
// temporary name beside it (".NAME.PID.XXXXXX" in the same folder) and put
// in the old file's place only when it is complete: a run stopped by a
// signal, a crash or a run-time error leaves the previous file as it was
// and no temporary behind (a run killed by SIGKILL leaves its temporaries,
// which the next run that writes NAME removes). A file whose folder takes
// no temporary is written in place, and emptied if the run ends before it
// is complete. Devices, pipes and "|command" outputs are written directly;
// a command is stopped if the run ends before the page is complete. An
// output that takes nothing for a second is named on standard error as
// what the run waits for. No run writes over one of its own plot files, and
// two outputs that are open at the same time never share a file.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/block_output.h"

struct ByteFile {
  int fd = -1;
  std::string name;   // after a failed open: the name last tried
  int openError = 0;  // after a failed open: errno, or one of the refusals below
  // A pipe cannot seek: the bytes read from its start are kept, so that it
  // can be read once more from its start (the viewer reads its first block
  // before the interpreter starts the file again).
  bool seekable = true;
  bool keeping = false;
  std::vector<unsigned char> kept;
  std::size_t position = 0;  // bytes delivered since the last start
};
// The reasons for refusing a plot file, beside the system's errno values.
constexpr int PlotIsAPipe = -1;         // read more than once, but cannot seek
constexpr int PlotNameHoldsNul = -2;    // a NUL byte cannot stand in a file name
constexpr int PlotIsARunOutput = -3;    // this run writes that file
constexpr int PlotIsADevice = -4;       // read more than once, and may never end

bool OpenByteFile(ByteFile& file, const std::string& name);  // false: cannot be opened
int ReadBlock(ByteFile& file, unsigned char* buffer, int size);  // bytes read, 0 at end

// How often the program reads a plot file: the viewer reads it once (a pipe
// or a device will do), the composing programs once for every pass, which
// a pipe cannot give and a device such as /dev/zero never ends.
enum class PlotReading { Once, Repeatedly };
// Opens a plot file spec as the dialog completed it. When that name cannot
// be opened, other spellings are tried: a last component that ends in its
// only point as ".PLT" with ".plt" (on Linux plot files are mostly spelled
// so), and a last component without a point with ".PLT" and ".plt" appended
// (a point in a folder, "./plots/a", kept the default extension away). spec
// then holds the name opened. On failure file.name and file.openError tell
// which name failed and why.
bool OpenPlotFile(ByteFile& file, std::string& spec, PlotReading reading = PlotReading::Once);
// The line on standard error for a plot file that did not open:
// "mirtan: cannot open 'x.PLT': No such file or directory".
void WritePlotOpenFailureLine(const ByteFile& file);
void RewindByteFile(ByteFile& file);
void CloseByteFile(ByteFile& file);
bool IsOpen(const ByteFile& file);

// An open text file is registered by its address, so that the run-time
// error report can flush it: the record must not move while it is open.
struct TextFile {
  std::FILE* stream = nullptr;
  std::string name;
  std::string temporary;  // written here until it is complete; empty: under its name
  std::string target;     // the file the temporary replaces
  bool keptAtAnyEnd = false;  // a run log: put in place however the run ends
  int guard = -1;             // written in place over an old file, see GuardInPlaceOutput
  BlockOutput blocks;         // started by WriteTextInBlocks: the bytes go there, not to stream
};
// A run log: written line by line under a temporary name and put in the old
// file's place when the run ends, however it ends (normal end, run-time
// error, signal), so a run stopped by an error keeps what it wrote, and two
// runs in one folder never mix their lines: every log is one run's whole
// log.
void CreateTextFile(TextFile& file, const std::string& name);
// Written under a temporary name and put in place by CloseTextFile.
void CreateReplacingTextFile(TextFile& file, const std::string& name);
void WriteText(TextFile& file, std::string_view text);
void WriteTextLine(TextFile& file, std::string_view text = {});  // text and CR LF
// An output of many short writes (a converter's lines; not a run log)
// goes to its file in large blocks from now on, by a writer thread of its
// own when the run has processors to spare and the file is not written in
// place over an old one. The file's writes, close and discard take the
// blocks into account; a write error comes at a later write or the close.
// With an encoder and a writer thread the blocks take records (see
// BlockOutput), and WriteText puts its text in records of its own: returns
// whether they do.
bool WriteTextInBlocks(TextFile& file, RecordEncoder encoder = nullptr);
inline bool TakesRecords(const TextFile& file) { return file.blocks.records; }
// Room for `size` bytes (up to BlockOutputMaxRoom) to write straight into a
// file written in blocks (records, when it takes them), then TextWrittenTo
// with the end of what was written; nullptr for a file not written in
// blocks (or not open).
char* MakeTextRoom(TextFile& file, std::size_t size);
inline char* TextRoom(TextFile& file, std::size_t size) {
  if (static_cast<std::size_t>(file.blocks.end - file.blocks.next) >= size) [[likely]]
    return file.blocks.next;
  return MakeTextRoom(file, size);
}
inline void TextWrittenTo(TextFile& file, char* end) { file.blocks.next = end; }
// Closes; a file written under a temporary name now replaces the old one.
void CloseTextFile(TextFile& file);
// After a failure: closes without reporting anything; a temporary is
// removed and the old file stays (a log goes into place as it is).
void DiscardTextFile(TextFile& file);
// At the end of a failed run: closes without reporting anything and puts
// the file in place as far as it was written.
void CloseTextFileQuietly(TextFile& file);
bool IsOpen(const TextFile& file);

// Raw byte output to a disk file, a character device (a printer port, a USB
// printer, a serial line: a terminal device is switched to raw mode), or a
// command: a name that begins with "|" runs the rest through /bin/sh with the
// bytes on its standard input, as "|lp -o raw" prints through the spooler.
// Unbuffered: every write goes straight to the file, device or pipe. A disk
// file is written under a temporary name and put in place when closed.
struct RawOutput {
  int fd = -1;
  std::string name;
  int command = -1;          // process id of a "|" command (and its process group), else -1
  int commandReadEnd = -1;   // the parent's copy of the command's input: what is left unread
  int commandStatus = -1;    // the command's end, once it has ended; -1 before
  bool regularFile = false;  // a disk file, which a failed job may delete
  bool pollable = false;     // a pipe or FIFO, written without blocking
  bool toldWaiting = false;  // standard error has said that the run waits for it
  std::string temporary;     // as for TextFile
  std::string target;
  int guard = -1;            // in place over an old file, or the command
  int lastError = 0;         // why WriteRawUntilFull stopped short
};
void OpenRawOutput(RawOutput& out, const std::string& name);  // failure: run-time error
// All bytes or the run-time error report.
void WriteRaw(RawOutput& out, const unsigned char* bytes, std::size_t count);
// As many bytes as the output takes: a full disk (or quota, or file size
// limit) gives a short count; any other failure is the run-time error report.
std::size_t WriteRawUntilFull(RawOutput& out, const unsigned char* bytes, std::size_t count);
// Closes; for a command, waits for it: a command that fails (exit status not
// 0, or killed) is reported like a failed device, and so is one that ends
// before it has read the whole page.
void CloseRawOutput(RawOutput& out);
// After a failure: closes without reporting anything; a disk file's
// temporary is removed (the old file stays), a file written in place over
// an old one is emptied, and a command is stopped before its input closes.
void AbandonRawOutput(RawOutput& out);

// A run from the command line writes an output named "-" to standard
// output (a dialog's "-" is a file of that name). Such an output is never
// written under a temporary name and never removed.
void TakeDashAsStandardOutput(bool on);
bool NamesStandardOutput(const std::string& name);

bool DeleteFile(const std::string& name);
// A disk file (not a device, pipe or folder) stands under this name.
bool IsRegularFile(const std::string& name);

// ---- the files of one run ------------------------------------------------------
// A file is known by its device and inode while it exists, and by its
// resolved path (folder resolved, last name as given) before it exists.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;
};
FileIdentity IdentityOfName(const std::string& name);
bool SameFile(const FileIdentity& a, const FileIdentity& b);
// The plot files of the run (the job dialog notes every file it opens): no
// output of the run may replace one of them later. False, and nothing
// noted, when the open file is one that an output of this run, open now,
// writes or will replace.
bool NoteRunPlotFile(const ByteFile& file);
// What stands against writing an output under this name now: empty when
// nothing does, else the reason ("it is a plot file of this run").
std::string OutputNameConflict(const std::string& name, const void* self = nullptr);
// Ends the run, as an output that cannot be opened does, when the name
// holds a NUL byte or OutputNameConflict finds something against it; a
// dialog calls it as soon as the name is typed.
void RefuseConflictingOutputName(const std::string& name);
// An output the job has completed and closed before it opens another one
// (Strelkos writes its HP-GL file before it asks for its page): no other
// output of the job may replace it, until ForgetFinishedOutputs at the end
// of the job, after which it may be written again or read as a plot.
void NoteFinishedOutput(const std::string& name);
void ForgetFinishedOutputs();
// Forgets the plot files and open outputs noted so far (for tests).
void ForgetRunFiles();
