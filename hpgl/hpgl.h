// The HP-GL interpreter as a program sees it: include this header and
// nothing else of hpgl/.
//
// A program built on the interpreter defines, in its own sources (not in a
// library, so that each executable links exactly one set):
//   InterpreterVariant Variant;            its differences (pass-through, VS, keys, moves)
//   void LineSink(double x, double y, int kind);
//                                          every dot, draw and move, in the centred frame:
//                                          add windowCentreX/Y for absolute plotter units; a
//                                          draw starts at (Plotter.penX, Plotter.penY)
//   void SelectPen();                      after SP has stored Plotter.penNumber; may replace it
// and uses:
//   ResetPlotterState();                   before a page (and wherever the program resets)
//   PageTransform                          the current file's placement on the page
//   SetInputFile(&file); InterpretFile();  one file from its start to its end (its page
//                                          ShownPage; CountPlotPages() counts its pages)
//   SetInputBytes(bytes, size)             or a plot held in memory, in place of the file
//   DialogActive                           set while the program's dialog or counting pass runs
//   PenSelectionsOnly                      set while a pass only learns the pens: lines after
//                                          the shown page's first mark are not drawn
//   HpglOutput, WriteHpgl...               the transformed HP-GL output of the printing programs
//   CurrentPlotFrame()                     the plotter's page, or a PCL job's picture frame
//   Plotter.selectedPenWidthMm, penWidthMm, SelectedPenColour(), PenColourOf()
//                                          the HP-GL/2 width (PW) and colour (PC) of the pens;
//                                          penStyleVersion changes when they may have changed
#pragma once

#include "hpgl/hpgl_output.h"
#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/numbers.h"
#include "hpgl/page_geometry.h"
#include "hpgl/pen_attributes.h"
#include "hpgl/plot_frame.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"
#include "hpgl/transform.h"
