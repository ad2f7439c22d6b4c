// The generated plots that the end-to-end benchmarks of zenkett and
// hpgl-convert read: gnuplot-like curves and a grid of labels, written to a
// temporary file once per run.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/plot_text.h"

constexpr std::size_t GeneratedCurveBytes = 8u * 1024u * 1024u;
constexpr int GeneratedLabelGrid = 200;  // 40000 labels

// gnuplot's curves: "PU;PA x,y;" then "PD;PA x,y;" per point.
inline std::string CurvePlot() {
  std::string text = "IN;\nSC0,10000,0,7500;\nSP1;\n";
  Lcg random{1};
  while (text.size() < GeneratedCurveBytes) {
    int x = 255 + random.Below(9650), y = 192 + random.Below(7120);
    AppendPoint(text, "PU;PA", x, y);
    for (int i = 200 + random.Below(300); i > 0; --i) {
      x = std::min(9909, std::max(255, x + random.Below(121) - 60));
      y = std::min(7319, std::max(192, y + random.Below(121) - 60));
      AppendPoint(text, "PD;PA", x, y);
    }
  }
  return text;
}

// A value at every point of a grid: "PU;PA x,y;" and "LB-0.42" ended by ETX.
inline std::string LabelPlot() {
  std::string text = "IN;\nSC0,10000,0,7500;\nSR0.200000,0.400000;\nSP1;\n";
  Lcg random{2};
  for (int row = 0; row < GeneratedLabelGrid; ++row) {
    for (int column = 0; column < GeneratedLabelGrid; ++column) {
      AppendPoint(text, "PU;PA", 300 + column * 47, 250 + row * 35);
      const int hundredths = random.Below(201) - 100;
      text += "LB";
      text += hundredths < 0 ? "-" : " ";
      text += std::to_string(std::abs(hundredths) / 100) + "." + std::to_string(std::abs(hundredths) / 10 % 10) +
              std::to_string(std::abs(hundredths) % 10);
      text += "\x03\n";
    }
  }
  return text;
}

struct GeneratedPlot {
  std::string path;
  std::size_t size = 0;
};

// The text in a fresh file /tmp/<prefix>-<kind>-XXXXXX; the run ends when it
// cannot be written.
inline GeneratedPlot WritePlot(const char* prefix, const char* kind, const std::string& text) {
  GeneratedPlot plot;
  plot.path = std::string("/tmp/") + prefix + "-" + kind + "-XXXXXX";
  const int fd = mkstemp(plot.path.data());
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    std::perror("writing the generated plot");
    std::exit(1);
  }
  close(fd);
  plot.size = text.size();
  return plot;
}
