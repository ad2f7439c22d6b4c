// Extreme answers and plots: placements far beyond any page, a rotation
// whose angle overflows (refused, as it leaves no finite page), enormous pen
// widths and coordinates at the 16-bit limits. The run must go on as usual
// wherever the page stays finite; built with the sanitizers these runs also
// prove that no such value reaches an integer conversion.
#include <gtest/gtest.h>

#include "tests/mfpic/zenkett_script.h"

namespace {

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// One file, placed as given, previewed once and then accepted.
std::string PlacedJob(const std::string& file, const std::string& percent, const std::string& angle,
                      const std::string& origin, const PenWidths& widths = kPlainWidths) {
  return Lines({"1", file, "y", percent, angle, origin, "y", "", "n", "n", "y"}) + Lines(widths);
}

TEST(ZenkettExtremes, HugePlacementsAndWidthsAreWrittenAsTheyCome) {
  ScratchFolder folder;
  folder.Write("A.PLT", "SP1;PU0,0;PD1000,2000;");
  const PenWidths huge(8, "1e308");
  // The largest placements that still keep every plotter unit on a finite
  // page point; a scale of 1e308 % or an origin of 1e307 cm is refused.
  const std::string jobs = PlacedJob("A", "1e300", "1e300", "1e300 -1e300", huge) +
                           PlacedJob("A", "100", "0", "1e300 1e300") + PlacedJob("A", "-1e300", "0", "0 0");
  const ChildResult run = RunZenkettIn(folder, Script(jobs));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string mf = folder.Read("pic.MF");
  EXPECT_EQ(Count(mf, "beginchar("), 3);
  EXPECT_EQ(Count(mf, "line(("), 3);
  EXPECT_EQ(mf.substr(mf.size() - kMfTrailer.size()), kMfTrailer);
  EXPECT_EQ(Count(run.output, "Plot (Width,Height) = ("), 3);
  // The width is written in full, digits only.
  EXPECT_NE(mf.find("\r\ninterim penwd:=100000000000000001097906362944045541740492309677311846336810682903157585404911"),
            std::string::npos);
  EXPECT_NE(folder.Read("pic.LOG").find("Pen # 8 ==> 1000000000000000010979"), std::string::npos);
}

TEST(ZenkettExtremes, AnglePastTheLargestRealIsRefused) {
  // 1.7e308 degrees in radians overflows; cosine and sine of it are NaN, so
  // every page point would be NaN: the answer is refused as a malformed
  // number is, and no METAFONT file is left with NaN in it.
  ScratchFolder folder;
  folder.Write("A.PLT", "SP1;PU0,0;PD1000,2000;");
  const ChildResult run = RunZenkettIn(folder, Script(PlacedJob("A", "100", "1.7e308", "0 0")));
  EXPECT_EQ(run.exitCode, 106) << run.output;
  EXPECT_NE(run.output.find("Angle of rotation in degrees? (CCW) Runtime error 106: invalid numeric format\n"),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(folder.Exists("pic.MF"));
}

TEST(ZenkettExtremes, PlotAtTheCoordinateLimitsEnlargedAThousandTimes) {
  ScratchFolder folder;
  // A window over the whole 16-bit range, a diagonal across it and a circle
  // reaching beyond it, placed at 1000 times full size and previewed.
  folder.Write("A.PLT", "IW-32768,-32768,32767,32767;SP1;PA-32768,-32768;PD32767,32767;PU0,0;CI32767,45;");
  const ChildResult run = RunZenkettIn(folder, Script(PlacedJob("A", "100000", "33", "-5000 5000")));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string mf = folder.Read("pic.MF");
  // The diagonal and the circle's eight chords of 45 degrees, all inside.
  EXPECT_EQ(Count(mf, "line(("), 9);
  EXPECT_EQ(mf.substr(mf.size() - kMfTrailer.size()), kMfTrailer);
}

}  // namespace
