// Placeholder while labels.cpp is being written: the instructions are skipped.
#include "../input_reader.h"
#include "../labels.h"
void HandleLabel() { SkipToLetter(); }
void HandleLabelTerminator() { SkipToLetter(); }
void HandleCharSize(bool) { SkipToLetter(); }
void HandleSlant() { SkipToLetter(); }
void HandleDirection(bool) { SkipToLetter(); }
void HandleCharacterPlot() { SkipToLetter(); }
void HandleCharacterSet(bool) { SkipToLetter(); }
void HandleSelectSet(bool) { SkipToLetter(); }
void HandleUserCharacter() { SkipToLetter(); }
void DrawGlyph(int, double, double) {}
