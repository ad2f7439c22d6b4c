// The command line of hpgl-convert as a plain record, and its parsing. No
// drawing library is needed here, so the options are tested on their own.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "convert/pen_styles.h"

enum class PictureKind { None, Pdf, Svg, Eps, Png };

// ".pdf" -> Pdf (any case); None for anything else.
PictureKind KindOfName(std::string_view name);
// "pdf", "svg", "eps", "png" (any case); None otherwise.
PictureKind KindOfWord(std::string_view word);
const char* ExtensionOfKind(PictureKind kind);  // ".pdf"
bool IsVectorKind(PictureKind kind);             // PDF, SVG, EPS

enum class LengthUnit { Mm, Pt, Px, In };
struct Length {
  double value = 0;
  LengthUnit unit = LengthUnit::Mm;
};
// Points (1/72 inch); pixels at dpi dots per inch.
double LengthInPoints(const Length& length, double dpi);

// One input and where it goes on the page: IN@SCALE,ANGLE,X,Y with the
// scale in percent, the angle in degrees counter-clockwise and the
// origin in cm, as the composing programs' job dialog asks them.
struct PlotInput {
  std::string name;  // "-" is standard input
  double scale = 1;  // fraction of full size
  double rotation = 0;
  double originX = 0, originY = 0;
};
// name@... with numbers after the last @ is a placement; a name whose tail
// does not read as one is taken whole.
PlotInput ParsePlotInput(std::string_view argument);

struct ConvertOptions {
  std::vector<PlotInput> inputs;
  std::string output;        // a file or "-"; empty with --each
  bool each = false;
  std::string outputFolder;  // -o DIR with --each
  PictureKind kind = PictureKind::None;  // resolved: -t, else OUT's extension

  bool trueSize = false;
  bool fitGiven = false;
  Length fitWidth, fitHeight;
  bool dpiGiven = false;
  double dpi = 96;
  bool paperGiven = false;
  double paperWidthMm = 0, paperHeightMm = 0;  // portrait
  bool landscape = false;
  bool marginGiven = false;
  Length margin;

  std::map<int, PenOption> pens;
  bool mono = false;
  bool backgroundGiven = false;
  bool transparent = false;  // --background none
  Rgb background{255, 255, 255};
  int page = 0;  // 0: every page
};

// "a4" -> 210 x 297 mm; false for an unknown name.
bool PaperSize(std::string_view name, double& widthMm, double& heightMm);
// "1600x1200px", "200x150mm", "8x6in", "200mmx100pt"; a number without a
// unit takes the unit written last, else px.
bool ParseFitSize(std::string_view text, Length& width, Length& height);
// "5", "5mm", "10pt", "0.5in".
bool ParseLength(std::string_view text, Length& length, LengthUnit bare = LengthUnit::Mm);

// Parses argv[1..]; an empty result means success. The help and version
// requests are answered before this.
std::string ParseConvertArguments(int argc, char** argv, ConvertOptions& options);
