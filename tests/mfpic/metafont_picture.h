// What a METAFONT file in zenkett's output form asks METAFONT to draw: per
// character its bounds, scale and straight strokes with their pen widths.
// Tests read it back to judge the bitmaps that METAFONT made of it.
#pragma once

#include <string>
#include <vector>

struct MfStroke {
  double fromX, fromY, toX, toY;  // cm
  double penPoints;               // pen diameter in points
};

struct MfPage {
  double xscale = 0, yscale = 0;  // points per cm
  double xneg = 0, xpos = 0, yneg = 0, ypos = 0;
  std::vector<MfStroke> strokes;
};

struct MfPicture {
  std::vector<MfPage> pages;
};

// Parses `text`, line by line. Any line that is not one of the forms that
// zenkett writes is an error (returned false, with the line in `error`), so
// that nothing METAFONT drew goes unchecked.
bool ParseMfPicture(const std::string& text, MfPicture& picture, std::string& error);
