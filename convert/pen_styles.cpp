#include "convert/pen_styles.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {

struct NamedColour {
  const char* name;
  Rgb colour;
};

// The palette in pen order, then further names. Ink tones rather than
// screen primaries where a primary is hard to see on white paper.
constexpr NamedColour Colours[] = {
    {"black", {0x00, 0x00, 0x00}},   {"red", {0xff, 0x00, 0x00}},     {"green", {0x00, 0xa0, 0x00}},
    {"blue", {0x00, 0x00, 0xff}},    {"cyan", {0x00, 0xb0, 0xd0}},    {"magenta", {0xd0, 0x00, 0xd0}},
    {"yellow", {0xe0, 0xc0, 0x00}},  {"orange", {0xff, 0x80, 0x00}},  {"brown", {0x8b, 0x45, 0x13}},
    {"purple", {0x80, 0x00, 0x80}},  {"grey", {0x80, 0x80, 0x80}},    {"darkgreen", {0x00, 0x64, 0x00}},
    {"navy", {0x00, 0x00, 0x80}},    {"pink", {0xff, 0x69, 0xb4}},    {"olive", {0x80, 0x80, 0x00}},
    {"teal", {0x00, 0x80, 0x80}},    {"gray", {0x80, 0x80, 0x80}},    {"white", {0xff, 0xff, 0xff}},
    {"lightgrey", {0xd3, 0xd3, 0xd3}}, {"lightgray", {0xd3, 0xd3, 0xd3}}, {"darkgrey", {0x40, 0x40, 0x40}},
    {"darkgray", {0x40, 0x40, 0x40}}, {"darkred", {0x8b, 0x00, 0x00}},  {"darkblue", {0x00, 0x00, 0x8b}},
};
static_assert(sizeof Colours / sizeof Colours[0] >= PaletteSize);

bool SameLetters(std::string_view a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return i == a.size() && b[i] == '\0';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A length in mm: a plain number is mm; mm, pt and in may follow.
std::optional<double> ParseWidthMm(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || !std::isfinite(value) || value < 0) return std::nullopt;
  const std::string_view unit(rest, static_cast<std::size_t>(end - rest));
  if (unit.empty() || unit == "mm") return value;
  if (unit == "pt") return value * 25.4 / 72;
  if (unit == "in") return value * 25.4;
  return std::nullopt;
}

}  // namespace

PenStyle DefaultPenStyle(int pen) {
  const int index = pen <= 0 ? 0 : (pen - 1) % PaletteSize;
  return {DefaultPenWidthMm, Colours[index].colour};
}

std::optional<Rgb> ParseColour(std::string_view text) {
  if (!text.empty() && text[0] == '#') {
    const std::string_view hex = text.substr(1);
    int digits[6];
    if (hex.size() != 3 && hex.size() != 6) return std::nullopt;
    for (std::size_t i = 0; i < hex.size(); ++i)
      if ((digits[i] = HexDigit(hex[i])) < 0) return std::nullopt;
    if (hex.size() == 3)
      return Rgb{std::uint8_t(digits[0] * 17), std::uint8_t(digits[1] * 17), std::uint8_t(digits[2] * 17)};
    return Rgb{std::uint8_t(digits[0] * 16 + digits[1]), std::uint8_t(digits[2] * 16 + digits[3]),
               std::uint8_t(digits[4] * 16 + digits[5])};
  }
  for (const NamedColour& named : Colours)
    if (SameLetters(text, named.name)) return named.colour;
  return std::nullopt;
}

std::string ColourText(Rgb colour) {
  static const char Digits[] = "0123456789abcdef";
  std::string text = "#";
  for (std::uint8_t part : {colour.red, colour.green, colour.blue}) {
    text.push_back(Digits[part >> 4]);
    text.push_back(Digits[part & 15]);
  }
  return text;
}

std::string ParsePenOption(std::string_view text, PenOption& option) {
  option = PenOption{};
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return "expected N=WIDTH,COLOUR";
  const std::string_view number = text.substr(0, equals);
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), option.pen);
  if (error != std::errc() || end != number.data() + number.size() || option.pen < 1 || option.pen > 32767)
    return "the pen number must be 1 to 32767";
  std::string_view rest = text.substr(equals + 1);
  const std::size_t comma = rest.find(',');
  const std::string_view width = rest.substr(0, comma);
  const std::string_view colour = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  if (!width.empty()) {
    option.widthMm = ParseWidthMm(width);
    if (!option.widthMm) return "the width must be a length in mm (or with pt or in)";
  }
  if (!colour.empty()) {
    option.colour = ParseColour(colour);
    if (!option.colour) return "unknown colour '" + std::string(colour) + "'";
  }
  if (!option.widthMm && !option.colour) return "expected N=WIDTH,COLOUR";
  return {};
}
