// Placeholder while arcs.cpp is being written: the instructions are skipped.
#include "../arcs.h"
#include "../input_reader.h"
void HandleCircle() { SkipToLetter(); }
void HandleArc(bool) { SkipToLetter(); }
