#include "tests/support/page_segments.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// Reads an integer at text[at], moving at past it.
bool ReadInt(std::string_view text, std::size_t& at, int& value) {
  std::size_t start = at;
  if (at < text.size() && text[at] == '-') ++at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  if (at == start || (at == start + 1 && text[start] == '-')) return false;
  value = std::atoi(std::string(text.substr(start, at - start)).c_str());
  return true;
}

}  // namespace

std::vector<PageSegmentRecord> ReadPageSegments(std::string_view hpgl) {
  std::vector<PageSegmentRecord> segments;
  int pen = 0, x = 0, y = 0;
  std::size_t at = 0;
  while (at < hpgl.size()) {
    if (hpgl[at] == 27) {  // device control: ESC, the point, a letter and for some letters values up to ":"
      at += 3;
      const char letter = at - 1 < hpgl.size() ? hpgl[at - 1] : 0;
      if (letter == '@' || letter == 'H' || letter == 'I' || letter == 'M' || letter == 'N') {
        while (at < hpgl.size() && hpgl[at] != ':') ++at;
        ++at;
      }
      continue;
    }
    if (at + 2 > hpgl.size()) break;
    const std::string_view name = hpgl.substr(at, 2);
    at += 2;
    if (name == "SP") {
      ReadInt(hpgl, at, pen);
    } else if (name == "PU" || name == "PD") {
      int nx, ny;
      if (ReadInt(hpgl, at, nx) && at < hpgl.size() && hpgl[at] == ',' && ReadInt(hpgl, ++at, ny)) {
        if (name == "PD") segments.push_back({pen, x, y, nx, ny});
        x = nx;
        y = ny;
      } else if (name == "PD") {
        segments.push_back({pen, x, y, x, y});  // "PU x,y;PD;": a dot
      }
    }
    while (at < hpgl.size() && hpgl[at] != ';') ++at;
    if (at < hpgl.size()) ++at;
  }
  return segments;
}
