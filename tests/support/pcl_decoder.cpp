#include "tests/support/pcl_decoder.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr uint8_t Esc = 27;
constexpr uint8_t FormFeed = 12;
constexpr int MaxColumns = 65536;        // dots kept per row; a bound on memory for any input
constexpr size_t MaxRowBytes = MaxColumns / 8;
constexpr double MaxCursor = 1000000;    // cursor values are held to this, so sums cannot overflow
constexpr double MaxValue = 1e9;

// One parameter of an escape sequence: ESC *p-354x is '*', 'p', "-354", 'X'.
struct PclParameter {
  char parameterized;  // '!'..'/'
  char group;          // '`'..'~', or 0 when the sequence has none
  char letter;         // terminator in upper case
  double value;        // 0 when the field is empty
  char sign;           // '+', '-' or 0
  bool fraction;       // the field had a decimal point with digits after it
};

int CursorValue(double v) { return static_cast<int>(std::clamp(std::trunc(v), -MaxCursor, MaxCursor)); }

size_t RowBytesFor(int widthDots) { return (static_cast<size_t>(widthDots) + 7) / 8; }

// ORs `count` bytes of bits into a plane row at page column col0.
void OrBitsIntoRow(PclPlane& plane, int row, long col0, const uint8_t* bits, size_t count, size_t& offPage) {
  bool any = false;
  for (size_t i = 0; i < count && !any; ++i) any = bits[i] != 0;
  if (!any) return;
  long end = col0 + 8 * static_cast<long>(count);
  if (row < 0 || col0 < 0 || end > MaxColumns) {
    for (size_t i = 0; i < count; ++i)
      for (int b = 0; b < 8; ++b) {
        if (!(bits[i] & (0x80 >> b))) continue;
        long col = col0 + 8 * static_cast<long>(i) + b;
        if (row < 0 || col < 0 || col >= MaxColumns)
          ++offPage;
        else
          SetPlaneDot(plane, row, static_cast<int>(col));
      }
    return;
  }
  std::vector<uint8_t>& dst = plane.rows[row];
  size_t need = static_cast<size_t>(end + 7) / 8;
  if (dst.size() < need) dst.resize(need, 0);
  size_t byte = static_cast<size_t>(col0 / 8);
  int shift = static_cast<int>(col0 % 8);
  for (size_t i = 0; i < count; ++i) {
    if (!bits[i]) continue;
    dst[byte + i] |= static_cast<uint8_t>(bits[i] >> shift);
    if (shift) dst[byte + i + 1] |= static_cast<uint8_t>(bits[i] << (8 - shift));
  }
}

struct Decoder {
  std::string_view in;
  PclDecodeOptions options;
  size_t pos = 0;
  PclPage page;
  bool stopped = false;

  // Printer state.
  int cursorRow = 0, cursorColumn = 0;
  int resolution = 75, planes = 1, width = 0, compression = 0;
  bool rasterActive = false;
  int leftMargin = 0;
  bool afterFormFeed = false;

  // The raster row being sent.
  int planeIndex = 0;
  std::array<std::vector<uint8_t>, 3> rowPlanes;
  std::array<size_t, 3> sentBytes{};
  int planesSent = 0;

  void Error(size_t offset, std::string message) {
    page.errors.push_back({offset, std::move(message)});
    if (options.strict) stopped = true;
  }

  void ResetPrinter() {
    EndRasterImplicitly();
    cursorRow = 0;
    cursorColumn = 0;
    resolution = 75;
    planes = 1;
    width = 0;
    compression = 0;
    leftMargin = 0;
  }

  void ClearRow() {
    planeIndex = 0;
    planesSent = 0;
    sentBytes = {};
    for (auto& p : rowPlanes) p.clear();
  }

  void DropPendingRow(size_t offset) {
    if (planeIndex > 0)
      Error(offset, "raster graphics end inside a row: " + std::to_string(planeIndex) +
                        " plane(s) sent without the W that ends the row");
    ClearRow();
  }

  void EndRasterImplicitly() {
    if (!rasterActive) return;
    DropPendingRow(pos);
    rasterActive = false;
    ++page.log.implicitEnds;
  }

  void CheckResolution(size_t offset) {
    if (resolution != 300)
      Error(offset, "raster resolution is " + std::to_string(resolution) + " dpi; dots are placed at 300 dpi");
  }

  void StartRaster(int mode, size_t offset) {
    rasterActive = true;
    leftMargin = mode == 1 ? cursorColumn : 0;
    ClearRow();
    ++page.log.rasterStarts;
    CheckResolution(offset);
  }

  void Run() {
    cursorRow = options.startRow;
    cursorColumn = options.startColumn;
    while (pos < in.size() && !stopped) {
      uint8_t b = static_cast<uint8_t>(in[pos]);
      if (b == Esc) {
        ParseEscape();
      } else if (b == FormFeed) {
        page.log.sequences.push_back("FF");
        EndRasterImplicitly();
        ++page.log.formFeeds;
        afterFormFeed = true;
        cursorRow = 0;
        cursorColumn = 0;
        ++pos;
      } else {
        size_t start = pos;
        while (pos < in.size() && in[pos] != static_cast<char>(Esc) && in[pos] != static_cast<char>(FormFeed)) ++pos;
        Error(start, std::to_string(pos - start) + " byte(s) outside any escape sequence");
      }
    }
    if (rasterActive && planeIndex > 0 && !stopped)
      Error(in.size(), "stream ends inside a raster row (" + std::to_string(planeIndex) + " plane(s) without W)");
    page.log.resolution = resolution;
    page.log.planes = planes;
    page.log.width = width;
    page.log.compression = compression;
    page.cursorRow = cursorRow;
    page.cursorColumn = cursorColumn;
  }

  void ParseEscape() {
    size_t start = pos++;
    if (pos >= in.size()) {
      Error(start, "stream ends after ESC");
      return;
    }
    uint8_t c = static_cast<uint8_t>(in[pos]);
    if (c >= 48 && c <= 126) {  // two-character sequence
      ++pos;
      page.log.sequences.push_back(std::string(1, static_cast<char>(c)));
      if (c == 'E') {
        ++page.log.resets;
        ResetPrinter();
        afterFormFeed = false;
      } else {
        Error(start, std::string("unknown sequence ESC ") + static_cast<char>(c));
      }
      return;
    }
    if (c < 33 || c > 47) {
      Error(start, "ESC followed by byte " + std::to_string(c) + ", which starts no sequence");
      return;  // the byte is read again as a byte outside any sequence
    }
    ++pos;
    PclParameter p{static_cast<char>(c), 0, 0, 0, 0, false};
    if (pos < in.size() && in[pos] >= '`' && in[pos] <= '~') p.group = in[pos++];
    std::string text(1, p.parameterized);
    if (p.group) text += p.group;
    // Each pass reads one value field and its terminator; a lower-case
    // terminator chains the next parameter, an upper-case one ends the sequence.
    while (!stopped) {
      size_t fieldStart = pos;
      p.sign = 0;
      p.value = 0;
      p.fraction = false;
      if (pos < in.size() && (in[pos] == '+' || in[pos] == '-')) p.sign = in[pos++];
      double value = 0;
      while (pos < in.size() && in[pos] >= '0' && in[pos] <= '9') {
        value = std::min(MaxValue, value * 10 + (in[pos] - '0'));
        ++pos;
      }
      if (pos < in.size() && in[pos] == '.') {
        ++pos;
        double scale = 0.1;
        while (pos < in.size() && in[pos] >= '0' && in[pos] <= '9') {
          if (in[pos] != '0') p.fraction = true;
          value += (in[pos] - '0') * scale;
          scale /= 10;
          ++pos;
        }
      }
      p.value = p.sign == '-' ? -value : value;
      if (pos >= in.size()) {
        text.append(in.substr(fieldStart));
        page.log.sequences.push_back(text);
        Error(start, "stream ends inside ESC " + text);
        return;
      }
      char t = in[pos];
      bool upper = t >= '@' && t <= '^';
      bool lower = t >= '`' && t <= '~';
      if (!upper && !lower) {
        text.append(in.substr(fieldStart, pos - fieldStart));
        page.log.sequences.push_back(text);
        Error(pos, "byte " + std::to_string(static_cast<uint8_t>(t)) + " cannot end a parameter of ESC " + text);
        return;  // the byte is read again outside the sequence
      }
      ++pos;
      text.append(in.substr(fieldStart, pos - fieldStart));
      p.letter = upper ? t : static_cast<char>(t - 32);
      Handle(p, start);
      if (upper) break;
    }
    page.log.sequences.push_back(text);
  }

  // A PCL command other than a transfer or compression change ends raster
  // graphics; the raster settings are locked while they are active.
  bool LockedOut() {
    if (!rasterActive) return false;
    ++page.log.ignoredSettings;
    return true;
  }

  void Handle(const PclParameter& p, size_t start) {
    std::string name = std::string(1, p.parameterized) + (p.group ? std::string(1, p.group) : "") + p.letter;
    if (name == "*bV" || name == "*bW") return Transfer(p, start);
    if (name == "*bM") {
      compression = static_cast<int>(p.value);
      if (p.fraction || (compression != 0 && compression != 1))
        Error(start, "unsupported compression mode in ESC *b#M");
      return;
    }
    if (name == "*tR") {
      if (LockedOut()) return;
      resolution = static_cast<int>(p.value);
      return;
    }
    if (name == "*rS") {
      if (LockedOut()) return;
      if (p.value < 0 || p.fraction) {
        Error(start, "invalid raster width");
        return;
      }
      width = static_cast<int>(std::min(p.value, MaxValue));
      return;
    }
    if (name == "*rA") {
      if (LockedOut()) return;
      // PCL takes any value other than 1 as 0: the left edge of the page.
      StartRaster(p.value == 1 ? 1 : 0, start);
      return;
    }
    if (name == "*rB" || name == "*rC") {
      if (rasterActive) {
        DropPendingRow(start);
        rasterActive = false;
        ++page.log.rasterEnds;
      }
      if (p.letter == 'C') {
        compression = 0;
        leftMargin = 0;
      }
      return;
    }
    if (name == "*pX" || name == "*pY") {
      EndRasterImplicitly();
      int v = CursorValue(p.value);
      int& axis = p.letter == 'X' ? cursorColumn : cursorRow;
      axis = p.sign ? CursorValue(static_cast<double>(axis) + v) : v;
      return;
    }
    if (name == "*rU") {
      EndRasterImplicitly();
      int n = static_cast<int>(p.value);
      if (p.fraction || (n != 1 && n != 3)) {
        Error(start, "unsupported plane count in ESC *r#U");
        return;
      }
      planes = n;
      return;
    }
    if (name == "&lO" || name == "&lX" || name == "&lH" || name == "&lE" || name == "&aL") {
      EndRasterImplicitly();  // page settings that do not move the raster
      return;
    }
    Error(start, "unknown sequence ESC " + std::string(1, p.parameterized) +
                     (p.group ? std::string(1, p.group) : "") + " with terminator " + p.letter);
  }

  void Transfer(const PclParameter& p, size_t start) {
    bool lastPlane = p.letter == 'W';
    if (p.value < 0 || p.fraction) {
      Error(start, "invalid transfer count");
      return;
    }
    size_t count = static_cast<size_t>(p.value);
    if (count > in.size() - pos) {
      Error(start, "transfer of " + std::to_string(count) + " bytes runs past the end of the stream (" +
                       std::to_string(in.size() - pos) + " left)");
      pos = in.size();
      return;
    }
    std::string_view data = in.substr(pos, count);
    pos += count;
    if (!rasterActive) {
      ++page.log.implicitStarts;
      rasterActive = true;  // at the last left margin
      ClearRow();
      CheckResolution(start);
    }
    if (!lastPlane && planeIndex >= planes - 1) {
      Error(start, "V transfer beyond the " + std::to_string(planes) + " plane(s) of a row; ignored");
      return;
    }
    std::vector<uint8_t> row;
    if (!DecodeRow(data, row, start)) row.clear();
    size_t slot = static_cast<size_t>(planeIndex);
    ++planesSent;
    ++page.log.planeTransfers[slot];
    sentBytes[slot] = count;
    rowPlanes[slot] = std::move(row);
    if (!lastPlane) {
      ++planeIndex;
      return;
    }
    if (planesSent != planes)
      Error(start, "row ended by W after " + std::to_string(planesSent) + " transfer(s); the raster has " +
                       std::to_string(planes) + " plane(s)");
    CompleteRow();
  }

  // Decompresses one plane's data; false when the mode cannot be decoded.
  bool DecodeRow(std::string_view data, std::vector<uint8_t>& row, size_t start) {
    size_t limit = width > 0 ? std::min(RowBytesFor(width), MaxRowBytes) : MaxRowBytes;
    bool tooLong = false;
    if (compression == 0) {
      size_t n = std::min(data.size(), limit);
      tooLong = data.size() > limit;
      row.assign(data.begin(), data.begin() + static_cast<long>(n));
    } else if (compression == 1) {
      if (data.size() % 2) Error(start, "run-length data of odd length " + std::to_string(data.size()));
      for (size_t i = 0; i + 1 < data.size(); i += 2) {
        size_t copies = static_cast<uint8_t>(data[i]) + 1u;
        if (row.size() + copies > limit) {
          copies = limit - row.size();
          tooLong = true;
        }
        row.insert(row.end(), copies, static_cast<uint8_t>(data[i + 1]));
      }
    } else {
      Error(start, "transfer in unsupported compression mode " + std::to_string(compression));
      return false;
    }
    if (tooLong)
      Error(start, width > 0 ? "row longer than the raster width of " + std::to_string(width) + " dots"
                             : "row longer than " + std::to_string(MaxColumns) + " dots");
    return true;
  }

  void CompleteRow() {
    int row = cursorRow;
    PclRasterRow logged{row, leftMargin, planesSent, compression, sentBytes, {}};
    size_t widthBytes = width > 0 ? std::min(RowBytesFor(width), MaxRowBytes) : 0;
    uint8_t lastMask = width > 0 && width % 8 ? static_cast<uint8_t>(0xFF << (8 - width % 8)) : uint8_t{0xFF};
    for (int p = 0; p < planes && p < 3; ++p) {
      std::vector<uint8_t>& bits = rowPlanes[static_cast<size_t>(p)];
      logged.rowBytes[static_cast<size_t>(p)] = bits.size();
      PclInk ink = PclInk::Black;
      if (planes == 3) {
        // Red, green and blue planes: a sent 1 is no ink. Bytes the row
        // does not send count as no ink.
        ink = static_cast<PclInk>(static_cast<int>(PclInk::Cyan) + p);
        size_t n = widthBytes ? widthBytes : bits.size();
        if (bits.size() < n) ++page.log.shortPlaneRows;
        for (uint8_t& b : bits) b = static_cast<uint8_t>(~b);
        if (widthBytes && bits.size() == widthBytes) bits.back() &= lastMask;
      } else if (widthBytes && bits.size() == widthBytes) {
        bits.back() &= lastMask;
      }
      OrBitsIntoRow(page.planes[static_cast<size_t>(ink)], row, leftMargin, bits.data(), bits.size(),
                    page.log.offPageDots);
    }
    page.log.rasterRows.push_back(logged);
    if (afterFormFeed) ++page.log.rowsAfterFormFeed;
    cursorRow = CursorValue(static_cast<double>(cursorRow) + 1);
    cursorColumn = leftMargin;
    ClearRow();
  }
};

}  // namespace

bool PlaneDotAt(const PclPlane& plane, int row, int col) {
  if (col < 0) return false;
  auto it = plane.rows.find(row);
  if (it == plane.rows.end()) return false;
  size_t byte = static_cast<size_t>(col) / 8;
  return byte < it->second.size() && (it->second[byte] & (0x80 >> (col % 8)));
}

size_t CountPlaneDots(const PclPlane& plane) {
  size_t n = 0;
  for (const auto& [row, bits] : plane.rows)
    for (uint8_t b : bits) n += static_cast<size_t>(std::popcount(b));
  return n;
}

std::vector<PclDot> ListPlaneDots(const PclPlane& plane) {
  std::vector<PclDot> dots;
  for (const auto& [row, bits] : plane.rows)
    for (size_t i = 0; i < bits.size(); ++i)
      for (int b = 0; b < 8 && bits[i]; ++b)
        if (bits[i] & (0x80 >> b)) dots.push_back({row, static_cast<int>(8 * i) + b});
  return dots;
}

void SetPlaneDot(PclPlane& plane, int row, int col) {
  if (row < 0 || col < 0) return;
  std::vector<uint8_t>& bits = plane.rows[row];
  size_t byte = static_cast<size_t>(col) / 8;
  if (bits.size() <= byte) bits.resize(byte + 1, 0);
  bits[byte] |= static_cast<uint8_t>(0x80 >> (col % 8));
}

bool PlaneRowHasDotIn(const PclPlane& plane, int row, int col0, int col1) {
  col0 = std::max(col0, 0);
  if (col1 < col0) return false;
  auto it = plane.rows.find(row);
  if (it == plane.rows.end()) return false;
  const std::vector<uint8_t>& bits = it->second;
  size_t first = static_cast<size_t>(col0) / 8, last = static_cast<size_t>(col1) / 8;
  if (first >= bits.size()) return false;
  bool clipped = last >= bits.size();
  if (clipped) last = bits.size() - 1;
  for (size_t i = first; i <= last; ++i) {
    uint8_t mask = 0xFF;
    if (i == first) mask &= static_cast<uint8_t>(0xFF >> (col0 % 8));
    if (i == last && !clipped) mask &= static_cast<uint8_t>(0xFF << (7 - col1 % 8));
    if (bits[i] & mask) return true;
  }
  return false;
}

PclPage DecodePcl(std::string_view bytes, const PclDecodeOptions& options) {
  Decoder d;
  d.in = bytes;
  d.options = options;
  d.Run();
  return std::move(d.page);
}

const PclPlane& PclPlaneOf(const PclPage& page, PclInk ink) { return page.planes[static_cast<size_t>(ink)]; }

bool PclDotAt(const PclPage& page, PclInk ink, int row, int col) { return PlaneDotAt(PclPlaneOf(page, ink), row, col); }

size_t CountPclDots(const PclPage& page, PclInk ink) { return CountPlaneDots(PclPlaneOf(page, ink)); }

std::vector<PclDot> ListPclDots(const PclPage& page, PclInk ink) { return ListPlaneDots(PclPlaneOf(page, ink)); }

std::string DescribePclErrors(const PclPage& page) {
  std::string out;
  for (const PclError& e : page.errors) out += "offset " + std::to_string(e.offset) + ": " + e.message + "\n";
  return out;
}
