// The lines of the METAFONT file and the page extent.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "mfpic/zenkett.h"
#include "platform/format.h"

std::string CompleteMfName(const std::string& typed) {
  std::string name = typed;
  if (name.find('.') == std::string::npos) name += ".MF";
  return name;
}

std::string LogNameFor(const std::string& mfName) {
  // A point in a folder ("./sub/out") belongs to the folder, not the name.
  const std::size_t slash = mfName.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t point = mfName.find('.', start);
  if (point == std::string::npos) return mfName + ".LOG";
  return mfName.substr(0, point + 1) + "LOG";
}

namespace {

char* WriteLiteral(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

char* WriteLineCommandLine(char* out, double a1, double b1, double a2, double b2) {
  out = WriteLiteral(out, "line((");
  out = WriteReal(out, a1, 6, 3);
  *out++ = ',';
  out = WriteReal(out, b1, 6, 3);
  out = WriteLiteral(out, "),(");
  out = WriteReal(out, a2, 6, 3);
  *out++ = ',';
  out = WriteReal(out, b2, 6, 3);
  return WriteLiteral(out, "));\r\n");
}

namespace {

constexpr char LineRecordKind = 1;

}  // namespace

char* WriteLineRecord(char* out, const SinkPage& page) {
  const std::uint64_t words[5] = {RecordKindWord(LineRecordKind), std::bit_cast<std::uint64_t>(page.fromX),
                                  std::bit_cast<std::uint64_t>(page.fromY), std::bit_cast<std::uint64_t>(page.toX),
                                  std::bit_cast<std::uint64_t>(page.toY)};
  StoreRecordWords(out, words, 5);
  return out + MfLineRecordSize;
}

const char* MfLineRecordText(const char* record, char*& out) {
  double points[4];
  std::memcpy(points, record + RecordWord, sizeof points);
  out = WriteLineCommandLine(out, MetafontX(points[0], points[1]), MetafontY(points[0], points[1]),
                             MetafontX(points[2], points[3]), MetafontY(points[2], points[3]));
  return record + MfLineRecordSize;
}

std::string LineCommand(double a1, double b1, double a2, double b2) {
  char line[MfLineRoom];
  const char* end = WriteLineCommandLine(line, a1, b1, a2, b2);
  return std::string(line, static_cast<std::size_t>(end - 2 - line));  // without the line end
}

std::string BoundsLine(const MfExtent& e) {
  return "xscale:=28.45; yscale:=28.45; bounds(" + FormatReal(e.xneg, 7, 3) + "," + FormatReal(e.xpos, 7, 3) + "," +
         FormatReal(e.yneg, 7, 3) + "," + FormatReal(e.ypos, 7, 3) + ");";
}

std::string PenWidthLine(double points) { return "interim penwd:=" + FormatReal(points, 6, 3) + "pt;"; }

void StartMfExtent(MfExtent& extent) { extent = {1E20, 0, 1E20, 0}; }

void WidenMfExtent(MfExtent& extent, double a, double b) {
  extent.xneg = std::min(extent.xneg, a);
  extent.xpos = std::max(extent.xpos, a);
  extent.yneg = std::min(extent.yneg, b);
  extent.ypos = std::max(extent.ypos, b);
}

void SettlePageBounds(MfExtent& extent) {
  if (extent.xneg > extent.xpos || extent.yneg > extent.ypos) {
    extent = {0, PageWidthY / UnitsPerCm, 0, PageLengthX / UnitsPerCm};
    return;
  }
  AddMargins(extent);
}

void AddMargins(MfExtent& extent) {
  const double mx = 0.03 * (extent.xpos - extent.xneg);
  const double my = 0.03 * (extent.ypos - extent.yneg);
  extent.xpos += mx;
  extent.xneg -= mx;
  extent.ypos += my;
  extent.yneg -= my;
}
