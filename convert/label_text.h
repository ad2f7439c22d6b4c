// The text of plain labels beside their strokes: runs of printable ASCII
// characters that follow each other on one baseline, kept while a page is
// drawn and then laid over the strokes as invisible, selectable text: in
// PDF as text of the invisible rendering mode, in SVG as <text> elements
// with no fill. Labels in a national character set, and control characters,
// end a run.
#pragma once
#include <string>
#include <vector>

struct TextRun {
  std::string text;
  double x, y;     // device point of the first character's cell origin
  double ux, uy;   // device step from one character to the next
  double vx, vy;   // device vector of the character height (up the glyph)
};

struct LabelTextState {
  bool collecting = false;
  std::vector<TextRun> runs;  // completed runs of the page
  TextRun current{};
  bool open = false;          // current holds characters
  double nextX = 0, nextY = 0;  // where the current run's next character would stand
};

extern LabelTextState LabelText;

// Starts a page: collection on or off (PDF and SVG only), nothing kept.
void BeginLabelText(bool collect);
// The interpreter's hook (LabelCharacterHook).
void NoteLabelCharacter(unsigned char character);
// Ends the current run and returns all runs of the page.
const std::vector<TextRun>& FinishLabelText();
// The runs as SVG <text> elements, for the end of the document.
std::string SvgTextElements(const std::vector<TextRun>& runs);
