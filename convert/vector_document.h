// The SVG and PDF pictures, written by the program itself rather than by
// cairo: their pen paths are plain text of whole numbers, which the
// program writes many times faster than cairo's general number printing,
// and streamed out as they come (cairo records a whole page before it
// writes any of it), so memory stays flat however large the plot. A PDF's
// content goes out in streams of a bounded size, each compressed on its
// own at libdeflate's fastest level. EPS and PNG stay cairo's.
//
// Paths are in whole path units (1/32 pt, finer than a plotter unit),
// y down from the page's top left corner, as the device points of the
// page layout scaled by VectorUnitsPerPoint.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "convert/convert_options.h"
#include "convert/label_text.h"
#include "convert/number_text.h"
#include "convert/pen_styles.h"

struct PictureOutput;
struct PieceCompressor;

constexpr double VectorUnitsPerPoint = 32;

struct VectorDocument {
  PictureKind kind = PictureKind::None;  // Svg or Pdf
  PictureOutput* output = nullptr;
  std::string creator, title;  // a PDF's information
  std::string text;  // SVG: bytes not yet written; PDF: the page content not yet compressed
  double widthPt = 0, heightPt = 0;  // the current page
  bool pathsOpen = false;  // SVG: the group of the paths; PDF: the paths' coordinate frame
  // The run being written, and its style.
  bool inRun = false;
  Rgb colour{};
  std::string widthText;  // path units
  // PDF: the style the page's content last set.
  bool styled = false;
  Rgb styledColour{};
  std::string styledWidth;
  bool havePoint = false;
  bool lineBefore = false;      // SVG: the last thing written was a line
  std::int64_t lastX = 0, lastY = 0;  // the last point written
  bool subpathMarked = false;   // the current subpath has a line (or its dot)
  // A straight stretch of collinear segments, held back while it goes on.
  bool pending = false;
  std::int64_t pendingX = 0, pendingY = 0;  // its end
  std::int64_t directionX = 0, directionY = 0;
  // PDF bookkeeping: the byte offset of every object (0: object 0), the
  // content streams of the current page and the pages.
  std::uint64_t written = 0;
  std::vector<std::uint64_t> objectOffsets;
  std::vector<int> pageContents;
  std::vector<int> pageObjects;
  std::shared_ptr<PieceCompressor> compressor;
  bool failed = false;
};

// Begins the document on output: the kind decides the syntax. The creator
// and title go into a PDF's information.
void BeginVectorDocument(VectorDocument& document, PictureKind kind, PictureOutput& output,
                         const std::string& creator, const std::string& title);
// A page of this size in points; a background colour when painted.
void BeginVectorPage(VectorDocument& document, double widthPt, double heightPt, const Rgb* background);
// Ends the run before and begins one of this colour and width (path units).
void BeginVectorRun(VectorDocument& document, Rgb colour, double widthUnits);
void VectorMoveTo(VectorDocument& document, std::int64_t x, std::int64_t y);
void VectorLineTo(VectorDocument& document, std::int64_t x, std::int64_t y);
// Strokes the run written so far (the style stays for the next one).
void EndVectorRun(VectorDocument& document);
// The plain labels' text, selectable and not shown: in PDF text of the
// invisible rendering mode; in SVG text elements without fill. It may come
// between runs as often as wanted.
void AddVectorText(VectorDocument& document, const std::vector<TextRun>& runs);
void EndVectorPage(VectorDocument& document);
// Writes the end of the document; false when a write failed.
bool FinishVectorDocument(VectorDocument& document);

// The parts of each format (svg_document.cpp, pdf_document.cpp), called by
// the functions above.
void BeginSvgPage(VectorDocument& document, const Rgb* background);
void OpenSvgPaths(VectorDocument& document);
void WriteSvgRunStart(VectorDocument& document);
void EndSvgPage(VectorDocument& document);
void WriteSvgText(VectorDocument& document, const std::vector<TextRun>& runs);
void FlushSvgText(VectorDocument& document);

void BeginPdfDocument(VectorDocument& document);
void BeginPdfPage(VectorDocument& document, const Rgb* background);
void OpenPdfPaths(VectorDocument& document);
void WritePdfRunStart(VectorDocument& document);
void FlushPdfContent(VectorDocument& document);
void WritePdfText(VectorDocument& document, const std::vector<TextRun>& runs);
void EndPdfPage(VectorDocument& document);
void FinishPdfDocument(VectorDocument& document);

// Shared by both: bytes to the output, counted.
void WriteVectorBytes(VectorDocument& document, const char* bytes, std::size_t count);
inline void WriteVectorBytes(VectorDocument& document, const std::string& bytes) {
  WriteVectorBytes(document, bytes.data(), bytes.size());
}
