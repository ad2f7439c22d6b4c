// The job dialog of the composing programs: how many plot files go on one
// page, which files, and where each one is placed (scale, rotation, origin).
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

struct RunLog;

constexpr int MaxJobFiles = 4;

struct JobFile {
  ByteFile file;      // read from its start by every interpretation
  double scale;       // fraction of full size, 1.0 is 100 %
  double rotation;    // degrees, counter-clockwise
  double originX;     // position of the plot's origin on the page, cm
  double originY;
  std::string name;   // the file spec as completed by the dialog
  int page = 1;       // the page of the file that is taken (NAME#N takes page N)
};

struct JobTable {
  std::int8_t count;  // 1 .. MaxJobFiles, or 0 or less when there is no job
  JobFile files[MaxJobFiles];  // file number i is files[i - 1]
};

extern JobTable Job;
// The answer to the preview question of the latest review round.
extern bool PreviewRequested;

// Who runs the dialog. The printing programs (and the LaserJet programs with
// their preview switch) preview inside the review; the LaserJet programs
// without the switch never ask for a preview and repeat the review while
// something was changed; the converter runs its own pass after every
// preview question.
enum class DialogVariant {
  Printing,
  LaserJetPreview = Printing,
  LaserJetNoPreview,
  Converter,
};

// Longest file spec the dialog keeps: the system's limit of a path, so no
// name that could be opened is ever cut (a longer one fails to open).
constexpr int FileSpecLength = PATH_MAX;

// Opens a plot file spec for the job as the dialog does; a file the job
// cannot take (it does not open, it is a pipe or a device that the passes
// cannot read again, or one of the run's own outputs) gives false. "-" is
// standard input when StandardInputPlotAllowed (a command-line run).
bool OpenJobPlotFile(JobFile& entry, std::string& spec);
extern bool StandardInputPlotAllowed;
// A plot named on the command line: as typed (other spellings tried), or
// NAME#N for page N of NAME, as the dialog opens it; false when it cannot
// be taken. `spec` is the name opened.
bool OpenJobFileAsGiven(JobFile& entry, const std::string& given, std::string& spec);
// Every file afresh from a reset plotter state, drawn by the program's sink
// through the screen branch (PreviewRequested set).
void DrawJobPreview();

// Asks for the count and the files and opens them. The printing programs
// log the count and the names (log may be null for the converter), and ask
// again for a file that cannot be taken. The converter gives up there
// instead: false, with that file as it failed in `refused` (when given), so
// that it can end its output before the run ends.
bool AskJobFiles(DialogVariant variant, RunLog* log, ByteFile* refused = nullptr);
// The review-and-change rounds with the optional preview. The converter
// passes its own pass, which runs after every preview question.
void ReviewJob(DialogVariant variant, void (*afterPreviewQuestion)() = nullptr);
// Builds PageTransform for file number fileNumber (1-based) of the job.
void SetPageTransform(int fileNumber);
// Closes the job's plot files; the outputs the job completed are free again.
void CloseJobFiles();

// The four lines of a file's placement, as the review shows them and the
// printing programs log them.
std::vector<std::string> PlacementLines(int fileNumber);
// Every file's placement lines into the log (the printing programs, once
// the job's outputs are chosen).
void LogPlacements(RunLog& log);
// One file of a pass: its page transform, "Reading HP-GL file #i..." on the
// console, and the interpretation from its start.
void InterpretJobFile(int fileNumber);
// File number fileNumber becomes the interpreter's input, with its page.
void SetInputJobFile(int fileNumber);

// The pieces of the dialog that need no console, kept apart for tests.
std::int8_t JobCountFromAnswer(long answer);
std::string CompleteFileSpec(const std::string& typed, int maxLength);
bool IsYes(const std::string& answer);
