// The pages of a plot file. PG ends a page, and inside a PCL job so does a
// page eject (ESC E, a form feed, ESC &l#H). A page counts only once
// something was drawn on it, so a PG on an empty page or at the end of the
// file makes no page. InterpretFile shows one page, ShownPage: it reads the
// pages before it hidden, with their settings in force but nothing sent to
// the program (no sink call, no pen selection, no pass-through, no number
// report), and stops at the end of the shown page.
#pragma once
#include <string>

#include "hpgl/program_hooks.h"

struct PlotPageState {
  int shown;        // the page shown, from 1; 0 shows none
  int current;      // the page being read, from 1
  bool marked;      // a dot or a line was drawn on the current page
  bool hidden;      // the current page is not the one shown
  bool penChanged;  // a pen was selected on a hidden page: the shown one starts with SelectPen
  bool ended;       // the shown page has ended: the interpretation stops
};
extern PlotPageState PlotPages;

// The page InterpretFile shows; 1 unless the program asks for another.
extern int ShownPage;

// Every sink call of the interpreter goes through here.
inline void SinkOnPage(double x, double y, int kind) {
  if (kind != SinkMove) PlotPages.marked = true;
  if (!PlotPages.hidden) LineSink(x, y, kind);
}
// SelectPen, held back until the shown page begins.
void SelectPenOnPage();

void StartPlotPages();   // at the start of InterpretFile
void EndPlotPage();      // PG, or a PCL page eject
void FinishPlotPages();  // at the end of InterpretFile: drawing outside it is shown

// The number of pages of the input file, read from a reset plotter state
// with nothing shown, to its end whatever key waits (so only for a file
// that ends, never a device); the plotter state is as it was before. 0 for
// a file that draws nothing.
int CountPlotPages();

// False when the input, read from its start, cannot end a page: it holds
// no ESC but those of ESC . sequences (a PCL job starts with another) and
// no G after a P with nothing but non-letters between (PG, in either case). A quick look for the programs
// that need only know whether a file may hold more than one page: such a
// file holds at most one, and CountPlotPages need not read it. The input is
// left at its end.
bool InputMayEndAPage();

// A plot file named NAME#N is page N (from 1) of the file NAME, where no
// file of the whole name opens: true with name and page for such a spec.
bool SplitPageSuffix(const std::string& spec, std::string& name, int& page);
