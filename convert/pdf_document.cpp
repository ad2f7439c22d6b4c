// The PDF framing of a vector document: objects written as they come (the
// catalog, the page tree, the font and the information, which have fixed
// numbers, at the end), a page's content in streams of a bounded size
// that together make its content, compressed at libdeflate's fastest
// level on other threads (the paths' digits compress to less than half at
// a small part of zlib's default level's time), and the cross-reference
// table.
#include <cmath>
#include <cstdio>

#include "convert/piece_compressor.h"
#include "convert/vector_document.h"

namespace {

// A content stream is compressed and written once it holds this much.
constexpr std::size_t ContentPieceBytes = 1 << 18;

constexpr int CatalogObject = 1;
constexpr int PagesObject = 2;
constexpr int FontObject = 3;
constexpr int InfoObject = 4;
constexpr int FirstFreeObject = 5;

// Courier's glyphs step 600/1000 of the font size, and its capitals are
// 562/1000 of it high: the text's capitals are the label's.
constexpr double CourierAdvance = 0.6;
constexpr double CourierCapitalHeight = 0.562;

int NewObject(VectorDocument& document) {
  document.objectOffsets.push_back(0);
  return static_cast<int>(document.objectOffsets.size()) - 1;
}

void StartObject(VectorDocument& document, int object, std::string& text) {
  document.objectOffsets[static_cast<std::size_t>(object)] = document.written;
  AppendInteger(text, object);
  text += " 0 obj\n";
}

void WriteObject(VectorDocument& document, int object, const std::string& body) {
  std::string text;
  StartObject(document, object, text);
  text += body;
  text += "\nendobj\n";
  WriteVectorBytes(document, text);
}

void AppendColour(std::string& text, Rgb colour) {
  AppendDecimal(text, colour.red / 255.0, 4);
  text += ' ';
  AppendDecimal(text, colour.green / 255.0, 4);
  text += ' ';
  AppendDecimal(text, colour.blue / 255.0, 4);
}

void AppendUtf16(std::string& hex, unsigned code) {
  static const char Hex[] = "0123456789ABCDEF";
  auto unit = [&](unsigned u) {
    for (int shift = 12; shift >= 0; shift -= 4) hex += Hex[(u >> shift) & 15];
  };
  if (code >= 0x10000) {
    code -= 0x10000;
    unit(0xD800 + (code >> 10));
    unit(0xDC00 + (code & 0x3FF));
  } else {
    unit(code);
  }
}

// A PDF text string: printable ASCII as it is, anything else (a file name
// in UTF-8) as UTF-16 with its byte order mark; bytes that are no UTF-8
// become the replacement character.
std::string PdfTextString(const std::string& value) {
  bool plain = true;
  for (unsigned char c : value) plain = plain && c >= 32 && c < 127;
  if (plain) {
    std::string text = "(";
    for (char c : value) {
      if (c == '(' || c == ')' || c == '\\') text += '\\';
      text += c;
    }
    return text + ")";
  }
  std::string hex = "<FEFF";
  for (std::size_t i = 0; i < value.size();) {
    const unsigned char lead = static_cast<unsigned char>(value[i]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    unsigned code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= value.size();
    for (int k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(value[i + static_cast<std::size_t>(k)]);
      valid = (next >> 6) == 2;
      code = (code << 6) | (next & 0x3F);
    }
    static const unsigned Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))) valid = false;
    AppendUtf16(hex, valid ? code : 0xFFFD);
    i += valid ? static_cast<std::size_t>(length) : 1;
  }
  return hex + ">";
}

void WritePiece(VectorDocument& document, const CompressedPiece& piece) {
  if (piece.failed) {
    document.failed = true;
    return;
  }
  const int object = NewObject(document);
  std::string head;
  StartObject(document, object, head);
  head += "<< /Length ";
  AppendInteger(head, static_cast<std::int64_t>(piece.packed.size()));
  head += " /Filter /FlateDecode >>\nstream\n";
  WriteVectorBytes(document, head);
  WriteVectorBytes(document, piece.packed);
  WriteVectorBytes(document, std::string("\nendstream\nendobj\n"));
  document.pageContents.push_back(object);
}

// The page content so far becomes a piece; the pieces compressed by now
// are written.
void SubmitContentPiece(VectorDocument& document, bool pageEnds) {
  // A page with more than a piece is large: other threads help from now
  // on. A small document is done before threads would have started.
  if (!pageEnds) StartPieceCompressor(*document.compressor);
  if (!document.text.empty()) SubmitPiece(*document.compressor, document.text);
  for (const CompressedPiece& piece : TakeDonePieces(*document.compressor, pageEnds)) WritePiece(document, piece);
}

}  // namespace

void BeginPdfDocument(VectorDocument& document) {
  document.objectOffsets.assign(FirstFreeObject, 0);
  document.compressor = std::make_shared<PieceCompressor>();
  // The comment of high bytes marks the file as binary for programs that
  // look.
  WriteVectorBytes(document, std::string("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n"));
}

void BeginPdfPage(VectorDocument& document, const Rgb* background) {
  std::string& text = document.text;
  text.clear();
  document.pageContents.clear();
  if (background != nullptr) {
    AppendColour(text, *background);
    text += " rg 0 0 ";
    AppendDecimal(text, document.widthPt, 6);
    text += ' ';
    AppendDecimal(text, document.heightPt, 6);
    text += " re f\n";
  }
}

void OpenPdfPaths(VectorDocument& document) {
  std::string& text = document.text;
  document.styled = false;
  // Path units, y down from the top left corner; the pen's round ends.
  text += "q ";
  AppendDecimal(text, 1 / VectorUnitsPerPoint, 6);
  text += " 0 0 ";
  AppendDecimal(text, -1 / VectorUnitsPerPoint, 6);
  text += " 0 ";
  AppendDecimal(text, document.heightPt, 6);
  text += " cm 1 J 1 j\n";
}

void WritePdfRunStart(VectorDocument& document) {
  std::string& text = document.text;
  if (!document.styled || !(document.styledColour == document.colour)) {
    AppendColour(text, document.colour);
    text += " RG\n";
    document.styledColour = document.colour;
  }
  if (!document.styled || document.styledWidth != document.widthText) {
    text += document.widthText;
    text += " w\n";
    document.styledWidth = document.widthText;
  }
  document.styled = true;
}

void FlushPdfContent(VectorDocument& document) {
  // Pieces end between runs, so each is whole instructions.
  if (document.text.size() >= ContentPieceBytes) SubmitContentPiece(document, false);
}

void WritePdfText(VectorDocument& document, const std::vector<TextRun>& runs) {
  std::string& text = document.text;
  if (document.pathsOpen) text += "Q\n";
  document.pathsOpen = false;
  // Text in the invisible rendering mode: found, selected and copied, never
  // painted. Page coordinates run up from the bottom left corner.
  text += "BT 3 Tr /F1 1 Tf\n";
  const double height = document.heightPt;
  for (const TextRun& run : runs) {
    const double step = std::hypot(run.ux, run.uy);
    const double rise = std::hypot(run.vx, run.vy);
    const double size = rise / CourierCapitalHeight;
    // Stretched to the strokes' length, from the first glyph's left to the
    // last one's right side (a glyph is 4 of the font grid's 6 a step).
    const double length = step * (static_cast<double>(run.text.size()) - 1 + 4.0 / 6);
    const double along = length / (CourierAdvance * static_cast<double>(run.text.size()));
    const double terms[6] = {along * run.ux / step, -along * run.uy / step, size * run.vx / rise,
                             -size * run.vy / rise, run.x, height - run.y};
    for (const double term : terms) {
      AppendDecimal(text, term, 4);
      text += ' ';
    }
    text += "Tm (";
    for (const char c : run.text) {
      if (c == '(' || c == ')' || c == '\\') text += '\\';
      text += c;
    }
    text += ") Tj\n";
    if (text.size() >= ContentPieceBytes) {
      text += "ET\n";
      FlushPdfContent(document);
      text += "BT 3 Tr /F1 1 Tf\n";
    }
  }
  text += "ET\n";
}

void EndPdfPage(VectorDocument& document) {
  if (document.pathsOpen) document.text += "Q\n";
  document.pathsOpen = false;
  SubmitContentPiece(document, true);
  std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
  AppendDecimal(page, document.widthPt, 6);
  page += ' ';
  AppendDecimal(page, document.heightPt, 6);
  page += "] /Resources << /Font << /F1 3 0 R >> >> /Contents [";
  for (const int object : document.pageContents) {
    AppendInteger(page, object);
    page += " 0 R ";
  }
  page += "] >>";
  const int pageObject = NewObject(document);
  WriteObject(document, pageObject, page);
  document.pageObjects.push_back(pageObject);
}

void FinishPdfDocument(VectorDocument& document) {
  std::string kids;
  for (const int object : document.pageObjects) {
    AppendInteger(kids, object);
    kids += " 0 R ";
  }
  std::string count;
  AppendInteger(count, static_cast<std::int64_t>(document.pageObjects.size()));
  WriteObject(document, PagesObject, "<< /Type /Pages /Kids [" + kids + "] /Count " + count + " >>");
  WriteObject(document, CatalogObject, "<< /Type /Catalog /Pages 2 0 R >>");
  WriteObject(document, FontObject, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
  std::string info = "<< /Creator " + PdfTextString(document.creator);
  if (!document.title.empty()) info += " /Title " + PdfTextString(document.title);
  WriteObject(document, InfoObject, info + " >>");
  const std::uint64_t table = document.written;
  std::string xref = "xref\n0 ";
  AppendInteger(xref, static_cast<std::int64_t>(document.objectOffsets.size()));
  xref += "\n0000000000 65535 f \n";
  for (std::size_t object = 1; object < document.objectOffsets.size(); ++object) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                  static_cast<unsigned long long>(document.objectOffsets[object]));
    xref += entry;
  }
  xref += "trailer\n<< /Size ";
  AppendInteger(xref, static_cast<std::int64_t>(document.objectOffsets.size()));
  xref += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
  AppendInteger(xref, static_cast<std::int64_t>(table));
  xref += "\n%%EOF\n";
  WriteVectorBytes(document, xref);
  StopPieceCompressor(*document.compressor);
}
