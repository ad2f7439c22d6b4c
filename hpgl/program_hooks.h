// The seam between the interpreter and the program it is built into. Each
// program defines these once (the library only declares them), so the
// drawing path has no indirect calls.
#pragma once

// Sink kinds.
constexpr int SinkPoint = 1;  // a dot at (x, y)
constexpr int SinkDraw = 2;   // a segment from (penX, penY) to (x, y)
constexpr int SinkMove = 3;   // the pen moves to (x, y)

// Every visible result of the interpreter, in the centred frame.
void LineSink(double x, double y, int kind);
// Runs after SP has stored the new penNumber; may replace it.
void SelectPen();

// Optional, null unless a program sets it: a program that keeps the text of
// labels (beside their strokes) is told every character of a label just
// before it is drawn, with that character's carriage and labelTransform in
// force.
extern void (*LabelCharacterHook)(unsigned char character);

// The per-program differences of the interpreter, fixed by each program.
struct InterpreterVariant {
  bool passThrough;                // IN, DF, IP, VS and ESC sequences echoed to HpglOutput
  bool passThroughNeedsDialogOff;  // and only while DialogActive is false
  bool knowsVelocity;              // VS is an instruction (else V is unknown)
  bool stopOnKey;                  // the main loop ends when a key is waiting
  bool alwaysSendPenUpMove;        // a pen-up move even to the pen position
  bool circleMoveOnlyInside;       // the circle's first move only when inside
  double fillSpacing;              // plotter units between solid-fill chords: the output's dot pitch on the page
};
extern InterpreterVariant Variant;

// Set by a composing program while its job dialog (and, in the DeskJet
// program, its counting pass) runs: sinks then write and store nothing.
// Defined with the interpreter; the viewer leaves it clear.
extern bool DialogActive;

// Set by a program while a pass only learns which pens the plot selects (the
// DeskJet program's counting pass over a job's last file, with no screen
// drawing): once the shown page holds a mark, DrawSegment draws no more
// lines. Nothing such a pass sees depends on them any more: the pens are
// selected and numbers read as before, and the page's next end ends the
// file, marked either way. Defined with the interpreter; clear otherwise.
extern bool PenSelectionsOnly;
