#include "convert/vector_document.h"

#include <charconv>

#include "platform/picture_output.h"

namespace {

// The SVG text is written out in pieces of about this size.
constexpr std::size_t SvgPieceBytes = 1 << 16;

void WriteRunStart(VectorDocument& document) {
  if (document.kind == PictureKind::Svg) {
    if (!document.pathsOpen) OpenSvgPaths(document);
    WriteSvgRunStart(document);
  } else {
    if (!document.pathsOpen) OpenPdfPaths(document);
    WritePdfRunStart(document);
  }
  document.pathsOpen = true;
  document.inRun = true;
}

// A whole number of the path limit's range (11 characters at most) at
// `out`; returns the end.
char* PutNumber(char* out, std::int64_t value) { return std::to_chars(out, out + 12, value).ptr; }

void WritePoint(VectorDocument& document, std::int64_t x, std::int64_t y, bool line) {
  // Put together on the stack and appended at once: the path text is most
  // of what a large picture writes.
  char point[48];
  char* at = point;
  if (document.kind == PictureKind::Svg) {
    // Lines relative to the point before, shorter than absolute; a pair
    // after a line is one more line.
    if (line) {
      const std::int64_t dx = x - document.lastX, dy = y - document.lastY;
      if (!document.lineBefore) {
        *at++ = 'l';
      } else if (dx >= 0) {
        *at++ = ' ';
      }
      at = PutNumber(at, dx);
      if (dy >= 0) *at++ = ' ';
      at = PutNumber(at, dy);
    } else {
      *at++ = 'M';
      at = PutNumber(at, x);
      *at++ = ' ';
      at = PutNumber(at, y);
    }
  } else {
    at = PutNumber(at, x);
    *at++ = ' ';
    at = PutNumber(at, y);
    *at++ = ' ';
    *at++ = line ? 'l' : 'm';
    *at++ = '\n';
  }
  document.text.append(point, static_cast<std::size_t>(at - point));
  document.lineBefore = line;
  document.lastX = x;
  document.lastY = y;
}

void WritePending(VectorDocument& document) {
  if (!document.pending) return;
  document.pending = false;
  WritePoint(document, document.pendingX, document.pendingY, true);
}

// Far beyond any page (2^24 points), and small enough that the products
// of the straightness test stay well inside 64 bits.
constexpr std::int64_t PathLimit = std::int64_t{1} << 29;
std::int64_t Limited(std::int64_t v) { return v < -PathLimit ? -PathLimit : (v > PathLimit ? PathLimit : v); }

}  // namespace

void BeginVectorDocument(VectorDocument& document, PictureKind kind, PictureOutput& output,
                         const std::string& creator, const std::string& title) {
  document = VectorDocument{};
  document.kind = kind;
  document.output = &output;
  document.creator = creator;
  document.title = title;
  if (kind == PictureKind::Pdf) BeginPdfDocument(document);
}

void BeginVectorPage(VectorDocument& document, double widthPt, double heightPt, const Rgb* background) {
  document.widthPt = widthPt;
  document.heightPt = heightPt;
  document.inRun = false;
  document.havePoint = false;
  document.pending = false;
  document.styled = false;
  document.pathsOpen = false;
  if (document.kind == PictureKind::Svg) {
    BeginSvgPage(document, background);
  } else {
    BeginPdfPage(document, background);
  }
}

void BeginVectorRun(VectorDocument& document, Rgb colour, double widthUnits) {
  EndVectorRun(document);
  document.colour = colour;
  document.widthText.clear();
  AppendDecimal(document.widthText, widthUnits, 3);
}

void VectorMoveTo(VectorDocument& document, std::int64_t x, std::int64_t y) {
  x = Limited(x);
  y = Limited(y);
  if (document.havePoint) {
    const std::int64_t atX = document.pending ? document.pendingX : document.lastX;
    const std::int64_t atY = document.pending ? document.pendingY : document.lastY;
    if (x == atX && y == atY) return;  // the path goes on from here
  }
  if (!document.inRun) WriteRunStart(document);
  WritePending(document);
  WritePoint(document, x, y, false);
  document.havePoint = true;
  document.subpathMarked = false;
}

void VectorLineTo(VectorDocument& document, std::int64_t x, std::int64_t y) {
  x = Limited(x);
  y = Limited(y);
  if (!document.havePoint) VectorMoveTo(document, x, y);
  const std::int64_t atX = document.pending ? document.pendingX : document.lastX;
  const std::int64_t atY = document.pending ? document.pendingY : document.lastY;
  const std::int64_t dx = x - atX, dy = y - atY;
  if (dx == 0 && dy == 0) {
    // A segment of no length shows only as the dot of a subpath that has
    // nothing else; after anything else, the pen's round end covers it. It
    // is held as a segment of no direction, which the next one replaces.
    if (document.subpathMarked) return;
    document.subpathMarked = true;
    document.pending = true;
    document.pendingX = x;
    document.pendingY = y;
    document.directionX = document.directionY = 0;
    return;
  }
  document.subpathMarked = true;
  if (document.pending && document.directionX == 0 && document.directionY == 0) document.pending = false;
  // A segment straight on from the held one, in the same direction, only
  // lengthens it: the same picture with a point less.
  if (document.pending && document.directionX * dy == document.directionY * dx &&
      document.directionX * dx + document.directionY * dy > 0) {
    document.pendingX = x;
    document.pendingY = y;
    return;
  }
  WritePending(document);
  document.pending = true;
  document.pendingX = x;
  document.pendingY = y;
  document.directionX = dx;
  document.directionY = dy;
}

void EndVectorRun(VectorDocument& document) {
  if (!document.inRun) return;
  WritePending(document);
  document.inRun = false;
  document.havePoint = false;
  document.lineBefore = false;
  if (document.kind == PictureKind::Svg) {
    document.text += "\"/>\n";
    if (document.text.size() >= SvgPieceBytes) FlushSvgText(document);
  } else {
    document.text += "S\n";
    FlushPdfContent(document);
  }
}

void AddVectorText(VectorDocument& document, const std::vector<TextRun>& runs) {
  EndVectorRun(document);
  if (runs.empty()) return;
  if (document.kind == PictureKind::Svg) {
    WriteSvgText(document, runs);
  } else {
    WritePdfText(document, runs);
  }
}

void EndVectorPage(VectorDocument& document) {
  EndVectorRun(document);
  if (document.kind == PictureKind::Svg) {
    EndSvgPage(document);
  } else {
    EndPdfPage(document);
  }
}

bool FinishVectorDocument(VectorDocument& document) {
  if (document.kind == PictureKind::Pdf) FinishPdfDocument(document);
  if (document.kind == PictureKind::Svg) FlushSvgText(document);
  return !document.failed;
}

void WriteVectorBytes(VectorDocument& document, const char* bytes, std::size_t count) {
  if (document.failed) return;
  if (!WritePictureBytes(*document.output, bytes, count)) document.failed = true;
  document.written += count;
}

