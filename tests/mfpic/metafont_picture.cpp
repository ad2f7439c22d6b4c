#include "tests/mfpic/metafont_picture.h"

#include <cstdio>
#include <iterator>
#include <sstream>

namespace {

const char* const kHeaderLines[] = {
    "mag:=1000/1000; input graphbase.mf; code:=64;",
    "mfpicenv;",
    "interim hdwdr:=1; interim hdten:=1;",
    "interim penwd:=0.5pt;",
    "pickup pencircle scaled penwd;",
};
const char* const kBeginChar =
    "beginchar(incr code,xscale*(xpos-xneg)*pt\\#,yscale*(ypos-yneg)*pt\\#,0);";

// sscanf that must consume the whole line.
template <typename... Out>
bool ScanWhole(const std::string& line, const char* format, Out*... out) {
  int consumed = -1;
  const std::string withEnd = std::string(format) + "%n";
  const int fields = std::sscanf(line.c_str(), withEnd.c_str(), out..., &consumed);
  return fields == static_cast<int>(sizeof...(Out)) && consumed == static_cast<int>(line.size());
}

}  // namespace

bool ParseMfPicture(const std::string& text, MfPicture& picture, std::string& error) {
  picture = MfPicture{};
  std::istringstream lines(text);
  std::string line;
  std::size_t lineNumber = 0;
  // The header's pen holds outside characters: beginchar's group ends every
  // interim setting made inside a character.
  const double headerPen = 0.5;
  double pen = headerPen;
  bool inCharacter = false, pendingBounds = false, ended = false;
  double xscale = 0, yscale = 0, bounds[4] = {0, 0, 0, 0};
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNumber) + ": " + why + ": \"" + line + "\"";
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (line.empty() || line.back() != '\r') return fail("no CR LF line end");
    line.pop_back();
    if (ended) return fail("text after end.");
    if (lineNumber <= std::size(kHeaderLines)) {
      if (line != kHeaderLines[lineNumber - 1]) return fail("not the header");
      continue;
    }
    double a = 0, b = 0, c = 0, d = 0;
    if (ScanWhole(line, "xscale:=%lf; yscale:=%lf; bounds(%lf,%lf,%lf,%lf);", &xscale, &yscale,
                  &bounds[0], &bounds[1], &bounds[2], &bounds[3])) {
      if (inCharacter) return fail("bounds inside a character");
      pendingBounds = true;
    } else if (line == kBeginChar) {
      if (inCharacter || !pendingBounds) return fail("beginchar without bounds");
      MfPage page;
      page.xscale = xscale;
      page.yscale = yscale;
      page.xneg = bounds[0];
      page.xpos = bounds[1];
      page.yneg = bounds[2];
      page.ypos = bounds[3];
      picture.pages.push_back(page);
      inCharacter = true;
      pendingBounds = false;
      pen = headerPen;
    } else if (line == "setztr;" || line == "pickup pencircle scaled penwd;") {
      if (!inCharacter) return fail("outside a character");
    } else if (ScanWhole(line, "interim penwd:=%lfpt;", &a)) {
      if (!inCharacter) return fail("pen outside a character");
      pen = a;
    } else if (ScanWhole(line, "line((%lf,%lf),(%lf,%lf));", &a, &b, &c, &d)) {
      if (!inCharacter) return fail("line outside a character");
      picture.pages.back().strokes.push_back({a, b, c, d, pen});
    } else if (line == "endchar;") {
      if (!inCharacter) return fail("endchar outside a character");
      inCharacter = false;
    } else if (line == "endmfpicenv;") {
      if (inCharacter) return fail("environment ends inside a character");
    } else if (line == "end.") {
      ended = true;
    } else {
      return fail("unknown line");
    }
  }
  if (!ended) return fail("no end.");
  return true;
}
