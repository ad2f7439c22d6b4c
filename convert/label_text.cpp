#include "convert/label_text.h"

#include <cmath>
#include <cstdio>

#include "convert/number_text.h"
#include "convert/picture_sink.h"
#include "hpgl/hpgl.h"

LabelTextState LabelText;

namespace {

constexpr double CharacterPitch = 6;   // font grid units from one character to the next
constexpr double CharacterHeight = 8;  // font grid units of a capital's height
constexpr double CharacterWidth = 4;   // font grid units of a glyph's width
// A monospace font's capitals are about 0.7 of its size.
constexpr double FontSizePerHeight = 1.4;

// The device point of a font grid point of the current label.
void DeviceOfGrid(double gridX, double gridY, double& x, double& y) {
  double cx, cy, px, py;
  ApplyTransform(gridX, gridY, Plotter.labelTransform, cx, cy);
  ApplyTransform(cx + Plotter.windowCentreX, cy + Plotter.windowCentreY, PageTransform, px, py);
  x = DeviceX(Pass.layout, px);
  y = DeviceY(Pass.layout, py);
}

void CloseRun() {
  if (LabelText.open) {
    while (!LabelText.current.text.empty() && LabelText.current.text.back() == ' ')
      LabelText.current.text.pop_back();
    if (!LabelText.current.text.empty()) LabelText.runs.push_back(LabelText.current);
  }
  LabelText.open = false;
  LabelText.current = TextRun{};
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6 * (1 + std::fabs(a) + std::fabs(b)); }

}  // namespace

void BeginLabelText(bool collect) {
  LabelText = LabelTextState{};
  LabelText.collecting = collect;
  LabelCharacterHook = collect ? NoteLabelCharacter : nullptr;
}

void NoteLabelCharacter(unsigned char character) {
  if (!LabelText.collecting || Pass.counting) return;
  const bool plain = character >= 32 && character <= 126 && Plotter.currentSet == 0 && Plotter.penNumber > 0;
  if (!plain) {
    CloseRun();
    return;
  }
  double x, y;
  DeviceOfGrid(Plotter.carriageX, Plotter.carriageY, x, y);
  if (LabelText.open && !(Near(x, LabelText.nextX) && Near(y, LabelText.nextY))) CloseRun();
  if (!LabelText.open) {
    if (character == ' ') return;  // a run begins at its first glyph
    TextRun& run = LabelText.current;
    run.x = x;
    run.y = y;
    double nx, ny, tx, ty;
    DeviceOfGrid(Plotter.carriageX + CharacterPitch, Plotter.carriageY, nx, ny);
    DeviceOfGrid(Plotter.carriageX, Plotter.carriageY + CharacterHeight, tx, ty);
    run.ux = nx - x;
    run.uy = ny - y;
    run.vx = tx - x;
    run.vy = ty - y;
    // A label of no size has no text to select.
    if (std::hypot(run.ux, run.uy) < 1e-9 || std::hypot(run.vx, run.vy) < 1e-9) return;
    LabelText.open = true;
  }
  LabelText.current.text.push_back(static_cast<char>(character));
  LabelText.nextX = x + LabelText.current.ux;
  LabelText.nextY = y + LabelText.current.uy;
}

const std::vector<TextRun>& FinishLabelText() {
  CloseRun();
  LabelCharacterHook = nullptr;
  return LabelText.runs;
}

namespace {

// An affine map as SVG's matrix(xx yx xy yy x0 y0) takes it.
struct TextFrame {
  double xx, yx, xy, yy, x0, y0;
};

// The run's frame: x along the text by one unit, y down the glyphs by one
// unit (device y runs down), at the run's start.
void RunFrame(const TextRun& run, TextFrame& frame, double& step, double& height) {
  step = std::hypot(run.ux, run.uy);
  height = std::hypot(run.vx, run.vy);
  frame = {run.ux / step, run.uy / step, -run.vx / height, -run.vy / height, run.x, run.y};
}

// From the first glyph's left to the last glyph's right side.
double RunLength(std::size_t characters, double step) {
  return step * (static_cast<double>(characters) - 1 + CharacterWidth / CharacterPitch);
}

std::string XmlEscaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped.push_back(c);
    }
  }
  return escaped;
}

std::string Number(double value) {
  std::string text;
  AppendDecimal(text, value, 4);
  return text;
}

}  // namespace

std::string SvgTextElements(const std::vector<TextRun>& runs) {
  if (runs.empty()) return {};
  std::string svg = "<g font-family=\"monospace\" fill-opacity=\"0\" stroke=\"none\" xml:space=\"preserve\">\n";
  for (const TextRun& run : runs) {
    TextFrame frame;
    double step, height;
    RunFrame(run, frame, step, height);
    svg += "<text transform=\"matrix(" + Number(frame.xx) + " " + Number(frame.yx) + " " + Number(frame.xy) + " " +
           Number(frame.yy) + " " + Number(frame.x0) + " " + Number(frame.y0) + ")\" font-size=\"" +
           Number(height * FontSizePerHeight) + "\" textLength=\"" +
           Number(RunLength(run.text.size(), step)) + "\" lengthAdjust=\"spacingAndGlyphs\">" +
           XmlEscaped(run.text) + "</text>\n";
  }
  svg += "</g>\n";
  return svg;
}
