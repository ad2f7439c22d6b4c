#include "hpgl_output.h"

#include <charconv>

#include "program_hooks.h"

HpglOutputChoice HpglOutput;

void WriteHpglText(std::string_view text) { WriteText(HpglOutput.file, text); }

void WriteHpglSegment(int kind, std::int16_t x, std::int16_t y) {
  // Built in place: this runs for every segment of the page.
  char text[32];
  char* end = text;
  *end++ = 'P';
  *end++ = kind == SinkDraw ? 'D' : 'U';
  end = std::to_chars(end, text + sizeof text, x).ptr;
  *end++ = ',';
  end = std::to_chars(end, text + sizeof text, y).ptr;
  *end++ = ';';
  if (kind == SinkPoint) {
    *end++ = 'P';
    *end++ = 'D';
    *end++ = ';';
  }
  WriteText(HpglOutput.file, std::string_view(text, static_cast<std::size_t>(end - text)));
}

void WriteHpglPen(int pen) { WriteText(HpglOutput.file, "SP" + std::to_string(pen) + ";"); }
