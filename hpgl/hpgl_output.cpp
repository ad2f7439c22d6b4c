#include "hpgl/hpgl_output.h"

#include "hpgl/program_hooks.h"

HpglOutputChoice HpglOutput;

void WriteHpglText(std::string_view text) { WriteText(HpglOutput.file, text); }

namespace {

// Decimal digits of a 16-bit value, a minus sign before a negative one.
char* PutInteger(char* out, std::int16_t value) {
  int v = value;
  if (v < 0) {
    *out++ = '-';
    v = -v;
  }
  char digits[6];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

}  // namespace

void WriteHpglSegment(int kind, std::int16_t x, std::int16_t y) {
  // Built in place: this runs for every segment of the page. At most
  // "PU-32768,-32768;PD;", 19 characters.
  char text[24];
  char* end = text;
  *end++ = 'P';
  *end++ = kind == SinkDraw ? 'D' : 'U';
  end = PutInteger(end, x);
  *end++ = ',';
  end = PutInteger(end, y);
  *end++ = ';';
  if (kind == SinkPoint) {
    *end++ = 'P';
    *end++ = 'D';
    *end++ = ';';
  }
  WriteText(HpglOutput.file, std::string_view(text, static_cast<std::size_t>(end - text)));
}

void WriteHpglPen(int pen) { WriteText(HpglOutput.file, "SP" + std::to_string(pen) + ";"); }
