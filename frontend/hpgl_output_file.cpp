#include "hpgl_output_file.h"

#include <cstdio>

#include "../platform/console.h"
#include "../platform/runtime_error.h"
#include "hpgl.h"
#include "job_dialog.h"
#include "run_log.h"

namespace {

bool HpglOutputOnDisk = false;

// A run-time error while the page is written (a full disk, a failed write)
// leaves no half HP-GL file behind that looks like a page.
void RemovePartialHpglOutput(void*) {
  if (HpglOutput.file.stream != nullptr) {
    UnregisterOpenOutput(&HpglOutput.file);
    std::fclose(HpglOutput.file.stream);
    HpglOutput.file.stream = nullptr;
  }
  if (HpglOutputOnDisk) DeleteFile(HpglOutput.name);
}

}  // namespace

std::string CompleteHpglOutputName(const std::string& typed) {
  std::string name = typed.substr(0, FileSpecLength);
  if (name.find('.') == std::string::npos) name += ".PLT";
  return name;
}

void OpenHpglOutput(RunLog* log) {
  ConsoleWrite("Output filespec for HP-GL? (.PLT) ");
  HpglOutput.name = CompleteHpglOutputName(ConsoleReadLine());
  CreateTextFile(HpglOutput.file, HpglOutput.name);
  HpglOutputOnDisk = IsRegularFile(HpglOutput.name);
  RegisterOpenOutput(&HpglOutput, RemovePartialHpglOutput);
  if (log != nullptr) WriteLogLine(*log, "HP-GL output in " + HpglOutput.name);
  HpglOutput.on = true;
}

void FinishHpglOutput() {
  WriteHpglText("SP0;");
  CloseTextFile(HpglOutput.file);
  UnregisterOpenOutput(&HpglOutput);
  HpglOutput.on = false;
  ConsoleWriteLine("HP-GL output in " + HpglOutput.name);
}
