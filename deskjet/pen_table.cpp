// The pen table of the current job and the fixed colour data.
#include "deskjet/pen_table.h"

#include <string>

PenEntry PenTable[PenCount] = {
    {false, DefaultThickness, DefaultColour}, {false, DefaultThickness, DefaultColour},
    {false, DefaultThickness, DefaultColour}, {false, DefaultThickness, DefaultColour},
    {false, DefaultThickness, DefaultColour}, {false, DefaultThickness, DefaultColour},
    {false, DefaultThickness, DefaultColour}, {false, DefaultThickness, DefaultColour},
    {false, DefaultThickness, DefaultColour}, {false, DefaultThickness, DefaultColour},
    {false, DefaultThickness, DefaultColour}, {false, DefaultThickness, DefaultColour},
    {false, DefaultThickness, DefaultColour}, {false, DefaultThickness, DefaultColour},
    {false, DefaultThickness, DefaultColour}, {false, DefaultThickness, DefaultColour},
    {false, DefaultThickness, DefaultColour}, {false, DefaultThickness, DefaultColour},
    {false, DefaultThickness, DefaultColour}, {false, DefaultThickness, DefaultColour},
};

// Secondary colours are two full planes; the mixed ones add a quarter of a
// third plane or take a quarter of a second.
const ColourEntry ColourTable[ColourCount] = {
    {1, 'C', "Cyan", {4, 0, 0}},
    {2, 'M', "Magenta", {0, 4, 0}},
    {3, 'Y', "Yellow", {0, 0, 4}},
    {4, 'R', "Red", {0, 4, 4}},
    {5, 'G', "Green", {4, 0, 4}},
    {6, 'B', "Blue", {4, 4, 0}},
    {7, 'K', "Black 1", {4, 4, 4}},
    {8, 'A', "Azure", {4, 1, 0}},
    {9, 'V', "Violet", {1, 4, 0}},
    {10, 'J', "Jade", {4, 0, 1}},
    {11, 'L', "Lime", {1, 0, 4}},
    {12, 'N', "Orange", {0, 1, 4}},
    {13, 'E', "Teal", {4, 1, 1}},
    {14, 'W', "Brown", {1, 4, 4}},
    {15, 'S', "Rose", {0, 4, 1}},
    {16, 'I', "Dark Blue (I)", {4, 4, 1}},
    {17, 'F', "Forest", {4, 1, 4}},
    {18, 'P', "Purple", {1, 4, 1}},
    {19, 'D', "Black 2 (D)", {3, 4, 4}},
    {20, 'H', "Dark Yellow (H)", {1, 1, 4}},
};

const ColourListItem ColourList[ColourCount] = {
    {1, 1},  {2, 1},  {3, 1},  {4, 1},  {6, 1},  {5, 1},   {7, 5},  {8, 1},  {9, 1},   {10, 1},
    {11, 1}, {12, 4}, {13, 2}, {14, 4}, {15, 3}, {16, 12}, {17, 1}, {18, 1}, {19, 10}, {20, 14},
};

int PenSlot(int penNumber) {
  // Wide and non-negative arithmetic: any int maps without overflow.
  long long slot = (static_cast<long long>(penNumber) - 1) % PenCount;
  if (slot < 0) slot += PenCount;
  return static_cast<int>(slot) + 1;
}

const PenEntry& LookupPen(int penNumber) { return PenTable[PenSlot(penNumber) - 1]; }

const ColourEntry& LookupColour(int code) {
  if (code < 1 || code > ColourCount) code = DefaultColour;
  return ColourTable[code - 1];
}

int ColourCodeForLetter(int letter) {
  if (letter <= 0 || letter > 127) return 0;
  const std::size_t at = ColourLetters.find(static_cast<char>(letter));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

namespace {

// "Dark Blue (I)" -> "darkblue": lower case, without blanks, dashes and the
// letter in brackets.
std::string PlainColourName(std::string_view name) {
  std::string plain;
  bool inBrackets = false;
  for (const char c : name) {
    if (c == '(') inBrackets = true;
    if (!inBrackets && c != ' ' && c != '-' && c != '_')
      plain.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    if (c == ')') inBrackets = false;
  }
  return plain;
}

}  // namespace

int ColourCodeOfWord(std::string_view word) {
  if (word.size() == 1) {
    const char c = word[0];
    return ColourCodeForLetter(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  const std::string plain = PlainColourName(word);
  if (plain.empty()) return 0;
  if (plain == "black") return DefaultColour;
  for (const ColourEntry& entry : ColourTable)
    if (PlainColourName(entry.name) == plain) return entry.code;
  return 0;
}

void ClearUsedPens() {
  for (PenEntry& pen : PenTable) pen.used = false;
}

int MarkPenUsed(int penNumber) {
  if (penNumber <= 0) return penNumber;
  const int pen = PenSlot(penNumber);
  PenTable[pen - 1].used = true;
  return pen;
}
