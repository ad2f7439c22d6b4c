// The SVG framing of a vector document: one page, its paths in a group
// scaled from path units to points, the label text after them.
#include "convert/vector_document.h"

namespace {

void AppendColour(std::string& text, Rgb colour) {
  static const char Hex[] = "0123456789abcdef";
  text += '#';
  // Each channel gives two digits, high half first: 255, 128, 0 becomes #ff8000.
  for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
    text += Hex[part >> 4];
    text += Hex[part & 15];
  }
}

}  // namespace

void BeginSvgPage(VectorDocument& document, const Rgb* background) {
  std::string& text = document.text;
  // The same numbers serve as the size in points and as the viewBox, which makes one user unit one
  // point.
  std::string width, height;
  AppendDecimal(width, document.widthPt, 6);
  AppendDecimal(height, document.heightPt, 6);
  text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width +
          "pt\" height=\"" + height + "pt\" viewBox=\"0 0 " + width + " " + height + "\" version=\"1.1\">\n";
  if (background != nullptr) {
    text += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"";
    AppendColour(text, *background);
    text += "\"/>\n";
  }
}

void OpenSvgPaths(VectorDocument& document) {
  std::string& text = document.text;
  text += "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\" transform=\"scale(";
  // With 32 path units to the point the factor is 0.03125, which fits in the six decimals.
  AppendDecimal(text, 1 / VectorUnitsPerPoint, 6);
  text += ")\">\n";
}

// Leaves the d attribute open for the run's path data. The group's scale applies to stroke widths
// too, so widthText counts in path units.
void WriteSvgRunStart(VectorDocument& document) {
  std::string& text = document.text;
  text += "<path stroke=\"";
  AppendColour(text, document.colour);
  text += "\" stroke-width=\"";
  text += document.widthText;
  text += "\" d=\"";
}

void WriteSvgText(VectorDocument& document, const std::vector<TextRun>& runs) {
  // The group is closed first so that its scale does not shrink the text; clearing the flag keeps
  // EndSvgPage from closing it again.
  if (document.pathsOpen) document.text += "</g>\n";
  document.pathsOpen = false;
  document.text += SvgTextElements(runs);
  FlushSvgText(document);
}

void EndSvgPage(VectorDocument& document) {
  if (document.pathsOpen) document.text += "</g>\n";
  document.pathsOpen = false;
  document.text += "</svg>\n";
  FlushSvgText(document);
}

void FlushSvgText(VectorDocument& document) {
  WriteVectorBytes(document, document.text);
  // Text already written must be dropped, or the next flush would write it twice.
  document.text.clear();
}
