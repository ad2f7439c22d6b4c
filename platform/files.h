// Files and devices by name: plot files read in blocks of bytes, text files
// written with CR LF line ends, and raw byte output to a file or a character
// device (a terminal device is switched to raw mode). Failures other than a
// failed open end the program with the run-time error report.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

struct ByteFile {
  int fd = -1;
  std::string name;
};
bool OpenByteFile(ByteFile& file, const std::string& name);  // false: cannot be opened
int ReadBlock(ByteFile& file, unsigned char* buffer, int size);  // bytes read, 0 at end
// Opens a plot file spec that the program completed with the default
// extension ".PLT". On Linux plot files are mostly spelled ".plt", so when
// the name ends in its only point as ".PLT" and no such file exists, the
// same name with ".plt" is opened; spec then holds that name.
bool OpenPlotFile(ByteFile& file, std::string& spec);
void RewindByteFile(ByteFile& file);
void CloseByteFile(ByteFile& file);
bool IsOpen(const ByteFile& file);

// An open text file is registered by its address, so that the run-time
// error report can flush it: the record must not move while it is open.
struct TextFile {
  std::FILE* stream = nullptr;
  std::string name;
};
void CreateTextFile(TextFile& file, const std::string& name);  // replaces an old file
void WriteText(TextFile& file, std::string_view text);
void WriteTextLine(TextFile& file, std::string_view text = {});  // text and CR LF
void CloseTextFile(TextFile& file);
bool IsOpen(const TextFile& file);

// Raw byte output to a disk file, a character device (a printer port, a USB
// printer, a serial line: a terminal device is switched to raw mode), or a
// command: a name that begins with "|" runs the rest through /bin/sh with the
// bytes on its standard input, as "|lp -o raw" prints through the spooler.
// Unbuffered: every write goes straight to the file, device or pipe.
struct RawOutput {
  int fd = -1;
  std::string name;
  int command = -1;          // process id of a "|" command, else -1
  bool regularFile = false;  // a disk file, which a failed job may delete
};
void OpenRawOutput(RawOutput& out, const std::string& name);  // failure: run-time error
// All bytes or the run-time error report.
void WriteRaw(RawOutput& out, const unsigned char* bytes, std::size_t count);
// As many bytes as the output takes: a full disk (or quota, or file size
// limit) gives a short count; any other failure is the run-time error report.
std::size_t WriteRawUntilFull(RawOutput& out, const unsigned char* bytes, std::size_t count);
// Closes; for a command, waits for it: a command that fails (exit status not
// 0, or killed) is reported like a failed device.
void CloseRawOutput(RawOutput& out);
// After a failure: closes without reporting anything and deletes the output
// when it is a disk file (a device or command has nothing to delete).
void AbandonRawOutput(RawOutput& out);

bool DeleteFile(const std::string& name);
// A disk file (not a device, pipe or folder) stands under this name.
bool IsRegularFile(const std::string& name);
