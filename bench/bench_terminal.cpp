// One refresh of the terminal picture of a full 640 x 480 screen: the
// framebuffer turned into symbol output (120 x 45 cells) and into one sixel
// image (640 x 480 pixels: 64 x 24 cells of 10 x 20). The screen holds a
// fan of lines in all 15 colours, as a busy plot would.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/graphics.h"
#include "platform/terminal_screen.h"

namespace {

struct BusyScreen {
  std::vector<std::uint32_t> palette;
  BusyScreen() {
    // Measured, not shown: the benchmark's own terminal stays as it is.
    ::setenv("PLOT_TERMINAL_SCREEN", "none", 1);
    GraphicsInit(AdapterEgaVga, ModeVgaHigh, "");
    for (int i = 0; i < 600; ++i) {
      GraphicsSetColour(1 + i % 15);
      GraphicsLine(i % 640, 0, 639 - (i * 7) % 640, 479);
      GraphicsLine(0, i % 480, 639, 479 - (i * 5) % 480);
    }
    for (int c = 0; c < 16; ++c) palette.push_back(PaletteColour(c));
  }
};

const BusyScreen& Screen() {
  static const BusyScreen screen;
  return screen;
}

void Refresh(benchmark::State& state, const TerminalPictureSettings& settings) {
  const BusyScreen& screen = Screen();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out =
        RenderTerminalPicture(GraphicsPixels(), screen.palette.data(), GraphicsWidth(), GraphicsHeight(), settings);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_TerminalRefreshSymbols(benchmark::State& state) {
  TerminalPictureSettings settings;
  settings.kind = TerminalPictureKind::Symbols;
  settings.colours = TerminalColours::Direct;
  settings.columns = 120;
  settings.rows = 45;
  Refresh(state, settings);
}

void BM_TerminalRefreshSixel(benchmark::State& state) {
  TerminalPictureSettings settings;
  settings.kind = TerminalPictureKind::Sixel;
  settings.columns = 64;
  settings.rows = 24;
  settings.cellWidth = 10;
  settings.cellHeight = 20;
  Refresh(state, settings);
}

BENCHMARK(BM_TerminalRefreshSymbols)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalRefreshSixel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
