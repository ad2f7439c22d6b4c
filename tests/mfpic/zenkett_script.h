// Whole zenkett runs with scripted answers, and the fixed texts of its
// METAFONT file.
#pragma once
#include <string>
#include <vector>

#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

// The real zenkett in the folder with the answers typed; no display unless
// one is named.
inline ChildResult RunZenkettIn(const ScratchFolder& folder, const std::string& answers,
                                const std::string& display = {}) {
  return RunProgramIn(folder, ZENKETT_PATH, answers, {}, display);
}

// Pen widths 1 to 8 as typed.
using PenWidths = std::vector<std::string>;
inline const PenWidths kPlainWidths = {"0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"};

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// One job whose placements are left alone and which is not previewed.
inline std::string PlainJob(const std::vector<std::string>& files, const std::string& outputAnswer = "y",
                            const PenWidths& widths = kPlainWidths) {
  std::string answers = Lines({std::to_string(files.size())}) + Lines(files);
  for (std::size_t i = 0; i < files.size(); ++i) answers += "n\n";  // no change
  answers += "n\n";                                                 // no preview
  answers += outputAnswer + "\n";
  if (!outputAnswer.empty() && (outputAnswer[0] == 'y' || outputAnswer[0] == 'Y')) answers += Lines(widths);
  return answers;
}

// The output name, the jobs, and the empty job that ends the run.
inline std::string Script(const std::string& jobs, const std::string& name = "pic") { return name + "\n" + jobs + "0\n"; }

inline const std::string kMfHeader = CrLfLines({
    "mag:=1000/1000; input graphbase.mf; code:=64;",
    "mfpicenv;",
    "interim hdwdr:=1; interim hdten:=1;",
    "interim penwd:=0.5pt;",
    "pickup pencircle scaled penwd;",
});
inline const std::string kMfTrailer = CrLfLines({"endmfpicenv;", "end."});

// One character: bounds and size, then the strokes as given.
inline std::string Character(const std::string& bounds, const std::vector<std::string>& strokes) {
  std::string text = CrLfLines({
      "xscale:=28.45; yscale:=28.45; bounds(" + bounds + ");",
      "beginchar(incr code,xscale*(xpos-xneg)*pt\\#,yscale*(ypos-yneg)*pt\\#,0);",
      "setztr;",
      "pickup pencircle scaled penwd;",
  });
  for (const std::string& stroke : strokes) text += stroke + "\r\n";
  return text + "endchar;\r\n";
}

inline const std::string kPickUp = "pickup pencircle scaled penwd;";
