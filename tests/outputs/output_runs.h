// Runs of the real programs for the output tests: standard output and
// standard error apart (so that a test sees that standard output kept its
// bytes), the files a folder holds (temporaries included), and the
// answers of the dialogs.
#pragma once
#include <string>
#include <vector>

#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

struct SplitRun {
  ChildResult run;            // run.output: standard output alone
  std::string standardError;  // what the program wrote there
};

// The program in `folder` with the answers typed; `shellSetup` runs in the
// shell that starts it (a ulimit, a trap).
SplitRun RunSplit(const ScratchFolder& folder, const std::string& program, const std::string& answers,
                  const std::vector<std::string>& arguments = {}, const std::string& shellSetup = "");
// The same program started with an open standard input: answers are sent
// while it runs. No core file is written (a test may end it by a fault).
// Standard error goes to errorPath (a file outside the folder).
RunningChild StartSplit(const ScratchFolder& folder, const std::string& program,
                        const std::vector<std::string>& arguments = {}, const std::string& errorPath = "/dev/null");
// A path for standard error outside every scratch folder, unique for `tag`.
std::string StandardErrorPath(const std::string& tag);
// Waits until the child has written `text` (true) or has ended (false).
bool WaitForOutput(const RunningChild& child, const std::string& text, double seconds = 60);

// Waits until the file `name` in the folder holds something (true), or the
// child has ended without it (false).
bool WaitForFile(const ScratchFolder& folder, const std::string& name, const RunningChild& child,
                 double seconds = 60);

// A small file system of its own (tmpfs with the mount options given, such
// as "size=64k,nr_inodes=2") on the folder `sub` of `folder`, so that a test
// can fill a disk or use up its inodes. It is mounted in a mount namespace
// of the test process alone, which the programs it starts share; unmounted
// when the object goes. failure() says why it could not be made (not root,
// no mount namespaces): the test skips then.
class SmallFileSystem {
 public:
  SmallFileSystem(const ScratchFolder& folder, const std::string& sub, const std::string& options);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  const std::string& failure() const { return failure_; }

 private:
  std::string path_;
  std::string failure_;
  bool mounted_ = false;
};

// Every name in the folder (or one of its folders), hidden ones included,
// sorted.
std::vector<std::string> FolderEntries(const ScratchFolder& folder, const std::string& sub = "");

// A plot of `count` short strokes with pen 1.
std::string StrokesPlot(int count);

// zenkett: one job of plot files, placements kept, no preview, the page
// accepted with eight pen widths.
std::string ZenkettPage(const std::vector<std::string>& files);
// trindlex: one job of one plot file with only the HP-GL output.
std::string TrindlexHpglJob(const std::string& plot, const std::string& output);

bool Contains(const std::string& text, const std::string& part);
