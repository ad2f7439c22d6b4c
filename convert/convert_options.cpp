/*
 * Turns the command line into ConvertOptions and returns an error text, empty on success.
 * ParseConvertArguments first sorts the arguments into options and names, with the small parsers
 * below reading the values. Only then does it divide the names into inputs and output, because
 * --each may stand anywhere and decides whether the last name is an output. Checks that concern
 * several options also wait until then.
 */
#include "convert/convert_options.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <charconv>
#include <cmath>

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast matters: tolower is undefined for a negative char, which bytes of UTF-8 names can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A finite number filling the whole text.
bool ParseNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
  // from_chars accepts no leading plus.
  if (text[0] == '+') text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing text such as "12abc"; isfinite refuses "inf" and "nan", which
  // from_chars reads as numbers.
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Units match in lower case only, and unit is left alone when the text is none of them.
bool UnitOfText(std::string_view text, LengthUnit& unit) {
  if (text == "mm") unit = LengthUnit::Mm;
  else if (text == "pt") unit = LengthUnit::Pt;
  else if (text == "px") unit = LengthUnit::Px;
  else if (text == "in") unit = LengthUnit::In;
  else return false;
  return true;
}

// A number and an optional unit; hasUnit says whether one was written.
bool ParseLengthPart(std::string_view text, Length& length, bool& hasUnit) {
  // Steps back over the letters at the end: "210mm" is cut into "210" and "mm". Without letters
  // length.unit keeps what the caller put there, which is how the callers set a default.
  std::size_t digits = text.size();
  while (digits > 0 && std::isalpha(static_cast<unsigned char>(text[digits - 1]))) --digits;
  hasUnit = digits < text.size();
  if (hasUnit && !UnitOfText(text.substr(digits), length.unit)) return false;
  return ParseNumber(text.substr(0, digits), length.value);
}

// An option that takes a value needs its name here and a branch in ParseConvertArguments; with the
// name alone it would be accepted and have no effect.
constexpr std::string_view ValuedOptions[] = {"--type", "-t",    "--output-folder", "-o",     "--fit",
                                              "--dpi",  "--paper", "--margin",        "--pen", "--background",
                                              "--page"};

// The same holds for these, which refuse a value.
constexpr std::string_view FlagOptions[] = {"--each", "--true-size", "--landscape", "--mono"};

// Sizes are in millimetres with the shorter side first. Names must be lower case, as PaperSize
// lowers only the text it looks for.
struct PaperEntry {
  const char* name;
  double width, height;
};
constexpr PaperEntry Papers[] = {
    {"a0", 841, 1189}, {"a1", 594, 841},  {"a2", 420, 594},     {"a3", 297, 420},
    {"a4", 210, 297},  {"a5", 148, 210},  {"a6", 105, 148},     {"b4", 250, 353},
    {"b5", 176, 250},  {"letter", 215.9, 279.4}, {"legal", 215.9, 355.6},
    {"tabloid", 279.4, 431.8}, {"ledger", 279.4, 431.8},
};

}  // namespace

// Case does not matter. None stands for an unknown word, which the argument parser turns into its
// error.
PictureKind KindOfWord(std::string_view word) {
  const std::string lower = Lower(word);
  if (lower == "pdf") return PictureKind::Pdf;
  if (lower == "svg") return PictureKind::Svg;
  if (lower == "eps") return PictureKind::Eps;
  if (lower == "png") return PictureKind::Png;
  return PictureKind::None;
}

// Only the part after the last slash counts, so a point in a folder's name gives no kind. A name
// such as ".pdf" has no extension either, while "plot.v2.PNG" is a PNG.
PictureKind KindOfName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t point = base.rfind('.');
  if (point == std::string_view::npos || point == 0) return PictureKind::None;
  return KindOfWord(base.substr(point + 1));
}

const char* ExtensionOfKind(PictureKind kind) {
  switch (kind) {
    case PictureKind::Pdf: return ".pdf";
    case PictureKind::Svg: return ".svg";
    case PictureKind::Eps: return ".eps";
    case PictureKind::Png: return ".png";
    case PictureKind::None: break;
  }
  return "";
}

bool IsVectorKind(PictureKind kind) {
  return kind == PictureKind::Pdf || kind == PictureKind::Svg || kind == PictureKind::Eps;
}

// An inch is 72 points or 25.4 mm: 210 mm give about 595.3 points, and 300 px at 150 dpi give 144.
// dpi divides, so it must not be 0; --dpi accepts nothing below 1.
double LengthInPoints(const Length& length, double dpi) {
  switch (length.unit) {
    case LengthUnit::Mm: return length.value * 72 / 25.4;
    case LengthUnit::Pt: return length.value;
    case LengthUnit::Px: return length.value * 72 / dpi;
    case LengthUnit::In: return length.value * 72;
  }
  return length.value;
}

// Reads NAME@SCALE,ROTATION,X,Y with the scale in percent. "a.plt@50,90" gives scale 0.5, rotation
// 90 and origin 0,0; an empty or absent part keeps its default, so "a.plt@,90" stays at 100 %. If
// any part is not a number the whole argument is the file name, so a name that merely contains an
// @ still works.
PlotInput ParsePlotInput(std::string_view argument) {
  PlotInput input;
  input.name = std::string(argument);
  // The last @ counts, so the name itself may hold others.
  const std::size_t at = argument.rfind('@');
  if (at == std::string_view::npos || at == 0) return input;
  std::string_view rest = argument.substr(at + 1);
  double values[4] = {100, 0, 0, 0};
  int count = 0;
  while (count < 4) {
    const std::size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    if (!part.empty() && !ParseNumber(part, values[count])) return input;
    ++count;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
    if (count == 4) return input;  // a fifth number: not a placement
  }
  // The name is cut only here, once every part has been read.
  input.name = std::string(argument.substr(0, at));
  input.scale = values[0] / 100;
  input.rotation = values[1];
  input.originX = values[2];
  input.originY = values[3];
  return input;
}

// For an unknown name the two sizes are left unchanged.
bool PaperSize(std::string_view name, double& widthMm, double& heightMm) {
  const std::string lower = Lower(name);
  for (const PaperEntry& paper : Papers) {
    if (lower == paper.name) {
      widthMm = paper.width;
      heightMm = paper.height;
      return true;
    }
  }
  return false;
}

// bare is the unit of a number written without one. Zero is allowed, a negative length is not.
bool ParseLength(std::string_view text, Length& length, LengthUnit bare) {
  length.unit = bare;
  bool hasUnit = false;
  return ParseLengthPart(text, length, hasUnit) && length.value >= 0;
}

bool ParseFitSize(std::string_view text, Length& width, Length& height) {
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return false;
  bool widthUnit = false, heightUnit = false;
  // Pixels apply when neither side has a unit.
  width.unit = height.unit = LengthUnit::Px;
  if (!ParseLengthPart(text.substr(0, cross), width, widthUnit)) return false;
  if (!ParseLengthPart(text.substr(cross + 1), height, heightUnit)) return false;
  // A unit written once at the end covers both sides: "100x150mm" is 100 mm by 150 mm. A unit on
  // the width alone is not passed on to the height.
  if (!widthUnit && heightUnit) width.unit = height.unit;
  return width.value > 0 && height.value > 0;
}

std::string ParseConvertArguments(int argc, char** argv, ConvertOptions& options) {
  // Earlier contents are dropped. After an error the options are only partly filled and should not
  // be used.
  options = ConvertOptions{};
  std::vector<std::string> names;
  bool kindGiven = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    // A lone "-" is a name, standing for standard input or output. The test for an empty argument
    // must come before the look at its first character.
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      names.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      // From here on every argument is a name, which allows files that begin with a dash.
      optionsEnded = true;
      continue;
    }
    // --name=value or --name value; short options take the next argument.
    std::string name(argument);
    std::string value;
    bool hasInlineValue = false;
    if (argument.starts_with("--")) {
      // The first "=" splits, so a value may contain more of them. Short options are not split:
      // "-t=pdf" is reported as unknown.
      if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
        name = std::string(argument.substr(0, equals));
        value = std::string(argument.substr(equals + 1));
        hasInlineValue = true;
      }
    }
    // The options that take a value, as the next argument or after "=".
    const bool takesValue = std::find(std::begin(ValuedOptions), std::end(ValuedOptions), name) !=
                            std::end(ValuedOptions);
    const bool isFlag = std::find(std::begin(FlagOptions), std::end(FlagOptions), name) != std::end(FlagOptions);
    if (!takesValue && !isFlag) return "unknown option '" + name + "'";
    if (takesValue && !hasInlineValue) {
      if (i + 1 >= argc) return "option '" + name + "' needs a value";
      // The next argument is taken whatever it looks like, even with a leading dash, and the loop
      // does not see it again.
      value = argv[++i];
    }
    if (!takesValue && hasInlineValue) return "option '" + name + "' takes no value";
    if (name == "--each") {
      options.each = true;
    } else if (name == "--true-size") {
      options.trueSize = true;
    } else if (name == "--landscape") {
      options.landscape = true;
    } else if (name == "--mono") {
      options.mono = true;
    } else if (name == "--type" || name == "-t") {
      options.kind = KindOfWord(value);
      kindGiven = true;
      if (options.kind == PictureKind::None)
        return "unknown output kind '" + value + "' (pdf, svg, eps or png)";
    } else if (name == "--output-folder" || name == "-o") {
      options.outputFolder = value;
    } else if (name == "--fit") {
      options.fitGiven = true;
      if (!ParseFitSize(value, options.fitWidth, options.fitHeight))
        return "--fit wants WIDTHxHEIGHT with mm, px, pt or in, not '" + value + "'";
    } else if (name == "--dpi") {
      options.dpiGiven = true;
      if (!ParseNumber(value, options.dpi) || options.dpi < 1 || options.dpi > 10000)
        return "--dpi wants a number from 1 to 10000, not '" + value + "'";
    } else if (name == "--paper") {
      options.paperGiven = true;
      if (!PaperSize(value, options.paperWidthMm, options.paperHeightMm))
        return "unknown paper '" + value + "' (a0 to a6, b4, b5, letter, legal, tabloid)";
    } else if (name == "--margin") {
      options.marginGiven = true;
      if (!ParseLength(value, options.margin))
        return "--margin wants a length (mm, pt, px or in), not '" + value + "'";
    } else if (name == "--pen") {
      PenOption pen;
      if (std::string error = ParsePenOption(value, pen); !error.empty())
        return "--pen " + value + ": " + error;
      // Several --pen options for one pen add up: a width from one and a colour from a later one
      // both hold, and a later value replaces an earlier one of the same sort.
      PenOption& kept = options.pens[pen.pen];
      kept.pen = pen.pen;
      if (pen.widthMm) kept.widthMm = pen.widthMm;
      if (pen.colour) kept.colour = pen.colour;
    } else if (name == "--background") {
      options.backgroundGiven = true;
      const std::string lower = Lower(value);
      // The last --background wins, as a colour also takes back an earlier "none".
      if (lower == "none" || lower == "transparent") {
        options.transparent = true;
      } else if (auto colour = ParseColour(value)) {
        options.transparent = false;
        options.background = *colour;
      } else {
        return "unknown colour '" + value + "' for --background";
      }
    } else if (name == "--page") {
      double page = 0;
      // Read as a double so that "2.5" is refused by the comparison with its floor; the upper
      // limit keeps the conversion to int in range.
      if (!ParseNumber(value, page) || page < 1 || page > 1e6 || page != std::floor(page))
        return "--page wants a page number from 1, not '" + value + "'";
      options.page = static_cast<int>(page);
    }
  }
  if (options.each) {
    if (names.empty()) return "no plot file named";
    if (!kindGiven) return "--each needs the output kind: -t pdf, svg, eps or png";
    if (options.outputFolder.empty()) options.outputFolder = ".";
    for (const std::string& name : names) options.inputs.push_back(ParsePlotInput(name));
  } else {
    if (!options.outputFolder.empty()) return "-o DIR goes with --each";
    if (names.size() < 2) return names.empty() ? "no plot file named" : "no output named";
    // The last name is the output and is taken literally; an @ in it is no placement.
    options.output = names.back();
    names.pop_back();
    for (const std::string& name : names) options.inputs.push_back(ParsePlotInput(name));
    if (!kindGiven) {
      options.kind = KindOfName(options.output);
      // KindOfName finds no kind in "-" either, so this test comes first to give the more helpful
      // message.
      if (options.output == "-") return "standard output needs the kind: -t pdf, svg, eps or png";
      if (options.kind == PictureKind::None)
        return "cannot tell the kind of '" + options.output + "' from its name (.pdf, .svg, .eps or .png; or -t KIND)";
    }
  }
  // A placement beyond any page would leave no finite page point.
  for (const PlotInput& input : options.inputs) {
    // The scale is turned back into percent, so the limit applies to the number as written. The
    // negated comparison would also refuse a NaN.
    for (double value : {input.scale * 100, input.rotation, input.originX, input.originY})
      if (!(std::fabs(value) <= 1e9)) return "the placement of '" + input.name + "' lies beyond any page";
  }
  // Counted after the placements have been cut off, so "-" and "-@50" together are two uses of
  // standard input.
  int standardInputs = 0;
  for (const PlotInput& input : options.inputs)
    if (input.name == "-") ++standardInputs;
  if (standardInputs > 1) return "standard input can be read only once";
  if (options.trueSize && options.fitGiven) return "--true-size and --fit exclude each other";
  return {};
}
