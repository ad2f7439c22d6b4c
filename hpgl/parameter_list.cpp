#include "hpgl/parameter_list.h"

#include "hpgl/input_reader.h"

int ReadParameters(double* values, int max) {
  SkipToParameter();
  int count = 0;
  while (count < max && NumberFollows()) {
    values[count++] = ReadNumber();
    if (!AtInstruction()) SkipToParameter();
  }
  SkipToLetterUnlessAtInstruction();
  return count;
}

int ReadParameterList(double* values, int room) {
  SkipToParameter();
  int kept = 0;
  while (NumberFollows()) {
    // ReadNumber takes at least the character it starts at, so the loop
    // ends; numbers beyond the room are read and dropped.
    const double value = ReadNumber();
    if (kept < room) values[kept++] = value;
    if (AtInstruction()) break;
    // A semicolon ends the list: what follows it is the next instruction.
    if (Reader.currentChar == ';') {
      SkipToLetter();
      break;
    }
    SkipToParameter();
  }
  return kept;
}
