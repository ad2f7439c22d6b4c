#include "frontend/hpgl_output_file.h"

#include "frontend/job_answers.h"
#include "frontend/job_dialog.h"
#include "frontend/run_log.h"
#include "hpgl/hpgl.h"
#include "platform/console.h"

std::string CompleteHpglOutputName(const std::string& typed) {
  std::string name = typed.substr(0, FileSpecLength);
  if (name.find('.') == std::string::npos) name += ".PLT";
  return name;
}

bool HpglOutputHeld = false;

void OpenHpglOutput(RunLog* log) {
  if (Answers.asked) {
    ConsoleWrite("Output filespec for HP-GL? (.PLT) ");
    Answers.hpglName = ConsoleReadLine();
  }
  HpglOutput.name = NamesStandardOutput(Answers.hpglName) ? Answers.hpglName : CompleteHpglOutputName(Answers.hpglName);
  if (HpglOutputHeld && IsOpen(HpglOutput.file)) {
    WriteHpglText("PG;");  // the next page of the run's file
  } else {
    // Written under a temporary name beside it: a run stopped before the
    // end of the page (a run-time error, a signal) leaves the old file as
    // it was.
    CreateReplacingTextFile(HpglOutput.file, HpglOutput.name);
  }
  if (log != nullptr) WriteLogLine(*log, "HP-GL output in " + HpglOutput.name);
  HpglOutput.on = true;
}

void FinishHpglOutput() {
  WriteHpglText("SP0;");
  if (!HpglOutputHeld) CloseTextFile(HpglOutput.file);
  HpglOutput.on = false;
  ConsoleWriteLine("HP-GL output in " + HpglOutput.name);
}

void ReleaseHpglOutput() {
  HpglOutputHeld = false;
  if (IsOpen(HpglOutput.file)) CloseTextFile(HpglOutput.file);
}
