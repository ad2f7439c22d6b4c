// What the LaserJet program tests share: the scripted answers of a job in
// each program's own question order, the segments a job wrote into its HP-GL
// file (page plotter units) turned into page dots, and a forked in-process
// run of a program with a ceiling on its job memory.
#pragma once
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "platform/end_of_run.h"
#include "platform/memory.h"
#include "tests/support/child_runner.h"
#include "tests/support/pcl_decoder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/vector_coverage.h"

enum class LaserProgram { Strelkos, Strelko };

inline const char* ProgramName(LaserProgram program) {
  return program == LaserProgram::Strelkos ? "strelkos" : "strelko";
}
// For test messages.
inline void PrintTo(LaserProgram program, std::ostream* out) { *out << ProgramName(program); }

inline void PrintTo(const PclDot& dot, std::ostream* out) { *out << "(" << dot.row << "," << dot.col << ")"; }

inline const char* LogNameOf(LaserProgram program) {
  return program == LaserProgram::Strelkos ? "STRELKOS.LOG" : "STRELKO.LOG";
}

using PenThicknesses = std::array<int, 8>;

struct LaserFile {
  std::string spec;
  // Empty: the file keeps its defaults. Otherwise the three answers of a
  // change: percentage, angle, origin "x y".
  std::string percent = "", angle = "", origin = "";
};

struct LaserJobScript {
  std::vector<LaserFile> files;
  bool pcl = true, hpgl = false;
  std::string pclName = "out.pcl";
  std::string mode = "A";
  std::string hpglName = "out.plt";
  PenThicknesses thickness{1, 1, 1, 1, 1, 1, 1, 1};
};

// The answers of one job. Without the preview switch the review repeats
// while a file was changed, so a changed job gets a second round of No.
inline std::string JobAnswers(LaserProgram program, const LaserJobScript& job) {
  std::string a = std::to_string(job.files.size()) + "\n";
  for (const LaserFile& f : job.files) a += f.spec + "\n";
  bool changed = false;
  for (const LaserFile& f : job.files) {
    if (f.percent.empty()) {
      a += "n\n";
    } else {
      a += "y\n" + f.percent + "\n" + f.angle + "\n" + f.origin + "\n";
      changed = true;
    }
  }
  if (changed)
    for (std::size_t i = 0; i < job.files.size(); ++i) a += "n\n";
  a += job.pcl ? "y\n" : "n\n";
  a += job.hpgl ? "y\n" : "n\n";
  std::string pclQuestions;
  if (job.pcl) {
    pclQuestions = job.pclName + "\n" + job.mode + "\n";
    for (int t : job.thickness) pclQuestions += std::to_string(t) + "\n";
  }
  const std::string hpglQuestion = job.hpgl ? job.hpglName + "\n" : "";
  // Strelkos writes its HP-GL file in a pass of its own before the page;
  // Strelko asks for the page first and writes both in one pass.
  a += program == LaserProgram::Strelkos ? hpglQuestion + pclQuestions : pclQuestions + hpglQuestion;
  return a;
}

inline std::string RunAnswers(LaserProgram program, std::initializer_list<LaserJobScript> jobs) {
  std::string a;
  for (const LaserJobScript& job : jobs) a += JobAnswers(program, job);
  return a + "0\n";
}

inline std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The page geometry of both programs: rounding halves away from zero.
inline int DotRow(long x) { return static_cast<int>(std::round(0.295 * static_cast<double>(x) + 112)); }
inline int DotColumn(long y) { return static_cast<int>(std::round(0.295 * static_cast<double>(y))); }

// The segments of a transformed HP-GL file, the way the programs write
// them: "PU x,y;" moves, "PD x,y;" draws from the last point, "PD;" after a
// move marks a dot, "SPn;" selects pen n (pens above 8 wrap onto 1..8). Only
// segments drawn with a pen above 0 appear in the file; everything else
// (echoed IN, IP, escape sequences) is skipped.
inline std::vector<CoverageSegment> SegmentsFromHpgl(const std::string& text, const PenThicknesses& thickness) {
  std::vector<CoverageSegment> segments;
  long x = 0, y = 0;
  int width = thickness[0];
  std::size_t i = 0;
  auto number = [&](long& value) {
    const char* begin = text.c_str() + i;
    char* end = nullptr;
    value = std::strtol(begin, &end, 10);
    const bool read = end != begin;
    i += static_cast<std::size_t>(end - begin);
    return read;
  };
  while (i + 1 < text.size()) {
    const std::string code = text.substr(i, 2);
    if (code != "PU" && code != "PD" && code != "SP") {
      ++i;
      continue;
    }
    i += 2;
    if (code == "SP") {
      long pen = 0;
      if (number(pen) && pen > 0) width = thickness[static_cast<std::size_t>((pen - 1) % 8)];
      continue;
    }
    long nx = 0, ny = 0;
    const bool hasPoint = number(nx) && i < text.size() && text[i] == ',' && (++i, number(ny));
    if (code == "PD") {
      if (hasPoint) {
        segments.push_back({DotRow(x), DotColumn(y), DotRow(nx), DotColumn(ny), width});
      } else {
        segments.push_back({DotRow(x), DotColumn(y), DotRow(x), DotColumn(y), width});
      }
    }
    if (hasPoint) {
      x = nx;
      y = ny;
    }
  }
  return segments;
}

// Plots of the test data with the pens' thicknesses and the placement
// answer to print them with.
struct PlotJob {
  const char* label;
  std::vector<LaserFile> files;  // specs name files of the test data
  PenThicknesses thickness;
  const char* mode;
};

inline void PrintTo(const PlotJob& job, std::ostream* out) { *out << job.label; }

inline const PlotJob PlotJobs[] = {
    {"gp_lines", {{"gp-lines.hpgl"}}, {1, 2, 3, 4, 5, 6, 7, 8}, "A"},
    {"gp_dashed", {{"gp-dashed.hpgl"}}, {9, 7, 5, 3, 2, 4, 6, 8}, "A"},
    {"gp_polar", {{"gp-polar.hpgl"}}, {3, 1, 2, 9, 1, 1, 1, 1}, "R"},
    {"pu_graph_v1", {{"pu-graph-v1.hpgl"}}, {2, 3, 4, 5, 6, 7, 8, 9}, "A"},
    // Its PW widths (at most 0.0832 % of the P1-P2 diagonal, 3 dots) widen
    // a thinner dialog pen: pen 1 is as thick, so every line keeps it.
    {"pu_graph_v2", {{"pu-graph-v2.hpgl"}}, {3, 1, 1, 1, 1, 1, 1, 1}, "A"},
    {"pu_pic_v1", {{"pu-pic-v1.hpgl"}}, {4, 1, 1, 1, 1, 1, 1, 1}, "A"},
    {"pu_tek_ocpred_v1", {{"pu-tek-ocpred-v1.hpgl"}}, {1, 5, 1, 1, 1, 1, 1, 1}, "R"},
    {"pu_tek_usmap_v1", {{"pu-tek-usmap-v1.hpgl"}}, {6, 1, 1, 1, 1, 1, 1, 1}, "A"},
    {"pu_waves_v1", {{"pu-waves-v1.hpgl"}}, {1, 9, 2, 3, 4, 5, 6, 7}, "A"},
    // Three plots on one page, the second turned and both made smaller; the
    // pen and position one file leaves carry over into the next.
    {"composed",
     {{"gp-lines.hpgl"}, {"pu-pic-v1.hpgl", "50", "90", "12 2"}, {"pu-tek-usmap-v1.hpgl", "40", "0", "14 10"}},
     {2, 3, 1, 4, 1, 1, 1, 1},
     "A"},
};

// 70 rows of 1000 zigzag segments each, from page x 200 (row 171) to 9910
// (row 3035), across columns 0 to 2065.
inline std::string SeventyThousandSegments() {
  std::string plot = "SP1;";
  for (int i = 0; i < 70; ++i) {
    const int x = 200 + 140 * i;
    plot += "PU" + std::to_string(x) + ",0;";
    for (int j = 1; j <= 1000; ++j) {
      plot += j % 100 == 1 ? "PD" : ",";
      plot += std::to_string(x + 50 * (j % 2));
      plot += ',';
      plot += std::to_string(7 * j);
      if (j % 100 == 0) plot += ";";
    }
  }
  return plot;
}

// A job memory of `blocks` band blocks of 57000 bytes besides `otherBytes`
// (the vector store of Strelko), and a little to spare that is no block.
inline std::size_t MemoryForBlocks(int blocks, std::size_t otherBytes = 0) {
  return otherBytes + static_cast<std::size_t>(blocks) * 57000 + 1000;
}

// The program's whole run as its main runs it, forked from the test with
// its memory ceiling, in `folder`, with `answers` on its input.
inline ChildResult RunLaserInProcess(int (*run)(int, char**), LaserProgram program, const ScratchFolder& folder,
                                     const std::string& answers, std::size_t memoryLimit,
                                     const std::vector<std::string>& arguments = {}) {
  ChildOptions options;
  options.workDir = folder.path();
  options.input = ChildInput::Given;
  options.inputText = answers;
  return RunInChild(options, [&] {
    std::vector<std::string> words{ProgramName(program)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    SetMemoryLimit(memoryLimit);
    std::exit(RunProgram(run, static_cast<int>(words.size()), argv.data()));
  });
}
