// The converter's own SVG and PDF writing: the path text both kinds make
// of the same moves and lines (straight stretches joined, dots kept,
// nothing else left out), the short numbers, and the frame of a PDF whose
// page content goes out in several compressed pieces, read back stream by
// stream through its cross-reference table.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "convert/number_text.h"
#include "convert/vector_document.h"
#include "platform/picture_output.h"
#include "tests/support/scratch_folder.h"

namespace {

// Turns short lists of pen steps into a finished SVG or PDF, then takes the bytes apart again and
// compares what they hold. DocumentOf drives one page from begin to finish and returns the closed
// file. SvgPaths cuts the path text out of an SVG, while a PDF passes through ReadBackPdf and then
// PdfPaths, which keeps the path operators alone. That lets one list of steps be checked against
// both formats. The number writers are tested at the end without a document.
struct Step {
  char what;  // 'M' move, 'L' line, 'S' stroke (the run ends; the next begins in another colour)
  std::int64_t x = 0, y = 0;
};

// The document made of the steps, as its file's bytes.
std::string DocumentOf(PictureKind kind, const std::vector<Step>& steps, const std::vector<TextRun>& text = {}) {
  ScratchFolder folder;
  PictureOutput output;
  EXPECT_TRUE(OpenPictureOutput(output, folder.PathOf("picture")));
  VectorDocument document;
  BeginVectorDocument(document, kind, output, "hpgl-convert test", "steps.plt");
  const Rgb white{255, 255, 255};
  BeginVectorPage(document, 100, 50, &white);
  std::uint8_t red = 0;
  // The first run is black. Its width of 32 is in the units of the steps, which the SVG scales by
  // 0.03125, so the pen is one point wide.
  BeginVectorRun(document, Rgb{red, 0, 0}, 32);
  for (const Step& step : steps) {
    if (step.what == 'M') VectorMoveTo(document, step.x, step.y);
    if (step.what == 'L') VectorLineTo(document, step.x, step.y);
    // No EndVectorRun comes before this, so beginning a run has to end the open one. The red value
    // wraps at 256 (0, 100, 200, 44), yet neighbouring runs still differ in colour.
    if (step.what == 'S') BeginVectorRun(document, Rgb{red += 100, 0, 0}, 32);
  }
  EndVectorRun(document);
  AddVectorText(document, text);
  EndVectorPage(document);
  // Finish the document before closing its output, and close that before reading, or the bytes
  // returned could lack the end of the file.
  EXPECT_TRUE(FinishVectorDocument(document));
  EXPECT_TRUE(ClosePictureOutput(output));
  return folder.Read("picture");
}

// Every d="..." of an SVG, one a path.
std::vector<std::string> SvgPaths(const std::string& svg) {
  std::vector<std::string> paths;
  for (std::size_t at = 0; (at = svg.find(" d=\"", at)) != std::string::npos;) {
    // Skips the four characters of the match, so that the search for the closing quote starts
    // inside the value and not at the opening quote.
    at += 4;
    paths.push_back(svg.substr(at, svg.find('"', at) - at));
  }
  return paths;
}

// A PDF read back through its own table: every object where the table
// says, each content stream of the page inflated, in the page's order.
struct PdfContent {
  std::string content;
  int streams = 0;
};

// Gives the text between the object's head line and the next "endobj". The head must stand exactly
// at the offset, so a table entry that is off by one byte fails here.
std::string ObjectAt(const std::string& pdf, std::size_t offset, int number) {
  const std::string head = std::to_string(number) + " 0 obj\n";
  EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << "object " << number << " is not at " << offset;
  const std::size_t end = pdf.find("endobj", offset);
  return pdf.substr(offset + head.size(), end - offset - head.size());
}

// Failures are noted with EXPECT because ASSERT needs a function that returns void; reading goes
// on after a mismatch.
PdfContent ReadBackPdf(const std::string& pdf) {
  PdfContent result;
  const std::size_t startxref = pdf.rfind("startxref\n");
  EXPECT_NE(startxref, std::string::npos);
  const std::size_t table = std::stoul(pdf.substr(startxref + 10));
  EXPECT_EQ(pdf.compare(table, 7, "xref\n0 "), 0);
  // The count includes the free entry of object 0, so the real objects are 1 to count - 1.
  const int count = std::stoi(pdf.substr(table + 7));
  std::vector<std::size_t> offsets(static_cast<std::size_t>(count));
  // Start of object 0's entry. Entries are 20 bytes each, line end included, so object 3 is found
  // at row + 60 without searching.
  std::size_t row = pdf.find('\n', table + 7) + 1;
  EXPECT_EQ(pdf.substr(row, 20), "0000000000 65535 f \n");
  for (int object = 1; object < count; ++object) {
    const std::string entry = pdf.substr(row + 20 * static_cast<std::size_t>(object), 20);
    EXPECT_EQ(entry.substr(10), " 00000 n \n");
    offsets[static_cast<std::size_t>(object)] = std::stoul(entry.substr(0, 10));
  }
  EXPECT_NE(ObjectAt(pdf, offsets[1], 1).find("/Type /Catalog /Pages 2 0 R"), std::string::npos);
  const std::string pages = ObjectAt(pdf, offsets[2], 2);
  const int page = std::stoi(pages.substr(pages.find("/Kids [") + 7));
  const std::string pageObject = ObjectAt(pdf, offsets[static_cast<std::size_t>(page)], page);
  EXPECT_NE(pageObject.find("/MediaBox [0 0 100 50]"), std::string::npos) << pageObject;
  // Steps from one "n 0 R " to the next. In "[5 0 R 6 0 R ]" it stops at 5, at 6 and then at the
  // bracket; the space after the last R is what lets the loop end.
  for (std::size_t at = pageObject.find("/Contents [") + 11; pageObject[at] != ']';) {
    const int stream = std::stoi(pageObject.substr(at));
    const std::string body = ObjectAt(pdf, offsets[static_cast<std::size_t>(stream)], stream);
    const std::size_t length = std::stoul(body.substr(body.find("/Length ") + 8));
    const std::size_t data = body.find(">>\nstream\n") + 10;
    // The stated length must lead exactly to the line end before "endstream".
    EXPECT_EQ(body.compare(data + length, 11, "\nendstream\n"), 0);
    std::string inflated(16 << 20, '\0');
    // Holds the room available going in and the inflated length coming out. A piece larger than 16
    // MiB would not fit and would fail the Z_OK check.
    uLongf size = inflated.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                         reinterpret_cast<const Bytef*>(body.data() + data), length),
              Z_OK);
    result.content += inflated.substr(0, size);
    ++result.streams;
    at = pageObject.find(" 0 R ", at) + 5;
  }
  return result;
}

// The path operators of a PDF's content, from its first move on.
std::string PdfPaths(const std::string& pdf) {
  const std::string content = ReadBackPdf(pdf).content;
  const std::size_t begin = content.find(" 1 J 1 j\n");
  // The last restore of the graphics state bounds the search, so nothing from there on counts as a
  // path.
  const std::size_t end = content.rfind("Q\n");
  std::string paths;
  for (std::size_t at = begin + 9; at < end;) {
    const std::size_t line = content.find('\n', at);
    const std::string op = content.substr(at, line - at);
    // Colour and width settings are dropped here, so a change of run shows only as the "S" between
    // two paths.
    if ((op.size() > 2 && (op.back() == 'm' || op.back() == 'l')) || op == "S") paths += op + "\n";
    at = line + 1;
  }
  return paths;
}

struct PathCase {
  const char* name;
  std::vector<Step> steps;
  // One string for each path expected, so an extra or missing path fails as well. After the M the
  // numbers are steps from the point before.
  std::vector<std::string> svg;
  // The same points as absolute coordinates: "l10 0 10 1" from 0 0 is 10 0 and then 20 1 here.
  std::string pdf;
};

TEST(VectorPaths, BothKindsWriteTheSamePath) {
  // Lines join only when they go on in the same direction: steps of 3 4 and 6 8 become 9 12, while
  // 10 0 followed by -10 0 stays two lines although both lie on one axis.
  const PathCase cases[] = {
      {"a straight stretch is one line", {{'M', 0, 0}, {'L', 10, 0}, {'L', 20, 0}, {'L', 30, 0}}, {"M0 0l30 0"},
       "0 0 m\n30 0 l\nS\n"},
      {"and so is a slanted one", {{'M', 1, 2}, {'L', 4, 6}, {'L', 10, 14}}, {"M1 2l9 12"}, "1 2 m\n10 14 l\nS\n"},
      {"turning back is a line of its own", {{'M', 0, 0}, {'L', 10, 0}, {'L', 0, 0}}, {"M0 0l10 0-10 0"},
       "0 0 m\n10 0 l\n0 0 l\nS\n"},
      {"a bend is kept", {{'M', 0, 0}, {'L', 10, 0}, {'L', 20, 1}}, {"M0 0l10 0 10 1"}, "0 0 m\n10 0 l\n20 1 l\nS\n"},
      {"a dot stays", {{'M', 5, 5}, {'L', 5, 5}}, {"M5 5l0 0"}, "5 5 m\n5 5 l\nS\n"},
      {"a dot under a line goes", {{'M', 5, 5}, {'L', 5, 5}, {'L', 9, 5}}, {"M5 5l4 0"}, "5 5 m\n9 5 l\nS\n"},
      {"a point again adds nothing", {{'M', 0, 0}, {'L', 10, 0}, {'L', 10, 0}, {'L', 10, 3}}, {"M0 0l10 0 0 3"},
       "0 0 m\n10 0 l\n10 3 l\nS\n"},
      {"a move to where the path is goes on",
       {{'M', 0, 0}, {'L', 10, 0}, {'M', 10, 0}, {'L', 10, 10}},
       {"M0 0l10 0 0 10"},
       "0 0 m\n10 0 l\n10 10 l\nS\n"},
      {"a move elsewhere starts a subpath",
       {{'M', 0, 0}, {'L', 10, 0}, {'M', 20, 0}, {'L', 30, 0}},
       {"M0 0l10 0M20 0l10 0"},
       "0 0 m\n10 0 l\n20 0 m\n30 0 l\nS\n"},
      {"negative steps need no space", {{'M', 0, 0}, {'L', -5, -7}, {'L', 3, -9}}, {"M0 0l-5-7 8-2"},
       "0 0 m\n-5 -7 l\n3 -9 l\nS\n"},
      {"each run a path", {{'M', 0, 0}, {'L', 1, 1}, {'S'}, {'M', 0, 0}, {'L', 2, 2}}, {"M0 0l1 1", "M0 0l2 2"},
       "0 0 m\n1 1 l\nS\n0 0 m\n2 2 l\nS\n"},
      {"a run of nothing is not written", {{'S'}, {'S'}, {'M', 3, 3}, {'L', 4, 3}}, {"M3 3l1 0"}, "3 3 m\n4 3 l\nS\n"},
      {"far off the page, held in range",
       {{'M', 0, 0}, {'L', std::numeric_limits<std::int64_t>::max(), 0}},
       {"M0 0l536870912 0"},
       "0 0 m\n536870912 0 l\nS\n"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SvgPaths(DocumentOf(PictureKind::Svg, c.steps)), c.svg);
    EXPECT_EQ(PdfPaths(DocumentOf(PictureKind::Pdf, c.steps)), c.pdf);
  }
}

TEST(VectorPaths, SvgIsOneDocumentWithItsTextAfterThePaths) {
  const TextRun run{"A<B", 10, 20, 6, 0, 0, -8};
  const std::string svg = DocumentOf(PictureKind::Svg, {{'M', 0, 0}, {'L', 32, 0}}, {run});
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // of the prefix.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(svg.find("width=\"100pt\" height=\"50pt\" viewBox=\"0 0 100 50\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<rect width=\"100\" height=\"50\" fill=\"#ffffff\"/>"), std::string::npos);
  EXPECT_NE(svg.find("transform=\"scale(0.03125)\""), std::string::npos);
  EXPECT_NE(svg.find("<path stroke=\"#000000\" stroke-width=\"32\" d=\"M0 0l32 0\"/>"), std::string::npos);
  EXPECT_LT(svg.find("</g>"), svg.find(">A&lt;B</text>"));
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(VectorPaths, PdfContentInManyPiecesIsThePageInOrder) {
  // Enough lines for several pieces, each in a run of its own colour now
  // and then, and text between them as the labels' text comes.
  std::vector<Step> steps;
  std::string expected;
  // Each line ends at i + 7, 2i - 3 and the next move goes to i + 1, 2i + 2, so no move continues
  // the path and no two lines can be joined.
  for (int i = 0; i < 120000; ++i) {
    steps.push_back({'M', i, 2 * i});
    steps.push_back({'L', i + 7, 2 * i - 3});
    expected += std::to_string(i) + " " + std::to_string(2 * i) + " m\n" + std::to_string(i + 7) + " " +
                std::to_string(2 * i - 3) + " l\n";
    // Ends a run after every 5000 lines, 24 times in all, the last time at i = 119999.
    if (i % 5000 == 4999) {
      steps.push_back({'S'});
      expected += "S\n";
    }
  }
  // The last run ended with the last line: the run begun after it is empty.
  const TextRun run{"(PLOT)\\", 10, 20, 6, 0, 0, -8};
  const std::string pdf = DocumentOf(PictureKind::Pdf, steps, {run});
  EXPECT_EQ(pdf.rfind("%PDF-1.5\n", 0), 0u);
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  const PdfContent read = ReadBackPdf(pdf);
  // Guards the test itself: with fewer pieces the order of the pieces would hardly be tried.
  EXPECT_GT(read.streams, 2);
  const std::string paths = PdfPaths(pdf);
  // Finds the first difference, so that a failure shows 80 characters from each side instead of
  // two texts of megabytes.
  const auto differ = std::mismatch(paths.begin(), paths.end(), expected.begin(), expected.end());
  EXPECT_TRUE(paths == expected) << "from " << (differ.first - paths.begin()) << ": "
                                 << std::string(differ.first, paths.end()).substr(0, 80) << " against "
                                 << std::string(differ.second, expected.end()).substr(0, 80);
  // The background first, the text last, invisible and in page coordinates
  // (y up from the bottom, 50 pt high), escaped.
  EXPECT_EQ(read.content.rfind("1 1 1 rg 0 0 100 50 re f\n", 0), 0u);
  EXPECT_NE(read.content.find("BT 3 Tr /F1 1 Tf\n"), std::string::npos);
  // The run's y of 20 from the top becomes 50 - 20 = 30. Both brackets and the backslash get a
  // backslash in front, since bare ones would alter where the PDF string ends.
  EXPECT_NE(read.content.find(" 10 30 Tm (\\(PLOT\\)\\\\) Tj\nET\n"), std::string::npos) << read.content.substr(read.content.size() - 200);
  // Looked for in the file's own bytes, not in the inflated content, because these strings belong
  // to the document and not to the page.
  EXPECT_NE(pdf.find("/Creator (hpgl-convert test) /Title (steps.plt)"), std::string::npos);
}

TEST(VectorNumbers, ShortDecimalsAndWholeNumbers) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // Zeros at the end are dropped, and so is the sign when a value rounds to zero. Rounding can
  // carry into the whole part: 0.99996 at four decimals is 1. Values that are not finite are
  // written as 0.
  const Case cases[] = {
      {0.5, 4, "0.5"},
      {12, 3, "12"},
      {-3.25, 4, "-3.25"},
      {-0.00001, 4, "0"},
      {0.99996, 4, "1"},
      {708.661417, 6, "708.661417"},
      {0.03125, 6, "0.03125"},
      {-0.03125, 6, "-0.03125"},
      {31.748031, 3, "31.748"},
      {0.001, 3, "0.001"},
      {123456789.5, 0, "123456790"},  // half away from zero
      {1e12, 2, "1000000000000"},
      {-2.5e15, 1, "-2500000000000000"},
      {std::nan(""), 4, "0"},
      {std::numeric_limits<double>::infinity(), 4, "0"},
  };
  for (const Case& c : cases) {
    // The text starts with a letter to show that the number is appended and what was there stays.
    std::string text = "x";
    AppendDecimal(text, c.value, c.decimals);
    EXPECT_EQ(text, std::string("x") + c.text) << c.value;
  }
  std::string whole;
  // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
  // Negating this lowest value would overflow, which makes it the hard case for writing the
  // digits.
  AppendInteger(whole, -9223372036854775807 - 1);
  AppendInteger(whole, 0);
  // The final 0 is the second number, appended with no separator.
  EXPECT_EQ(whole, "-92233720368547758080");
}

}  // namespace
