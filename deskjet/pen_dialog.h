// The pen dialog of the DeskJet program, between the counting pass and the
// output pass: it lists the 20 colours, reports how many pens the job's
// files select and asks thickness and colour of each of them with single
// keys, Enter taking the shown default. Every answered pen is a log line.
#pragma once
#include "frontend/run_log.h"

void RunPenDialog(RunLog& log);
// A command-line run's answer to the dialog: every used pen takes its
// --pen or --pens setting, else thickness 4 and colour K, and is logged as
// the dialog logs it.
void SetPensFromCommandLine(RunLog& log);
