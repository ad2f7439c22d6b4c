// libFuzzer target for polygons and fills. An input whose first byte has
// its high bit clear is a plot file after "IN;SP1;" (the other bits pick the
// interpreter variant, as in fuzz_interpreter): PM, EP, FP, RA, WG, FT and
// AC as a file can write them. With the high bit set, the rest is a polygon
// given directly, so that what no plot text can reach is reached too: points
// that are NaN, infinite or 1e300, millions of them, and any spacing, angle,
// anchor and window. Every fill must end in bounded time without breaking
// the sink contract.
//
// The direct form, all numbers little-endian:
//   8 bytes each: spacing, angle, anchor x, anchor y, the generated points' reach
//   2 bytes each: window xmin, ymin, xmax, ymax (signed)
//   1 byte: bit 0 the non-zero rule, bits 1-3 the fill type (FT 1, 3, 4, 10, or
//           FillWithChords alone), bit 4 the fill spacing of the variant set to spacing
//   4 bytes: how many points to generate (taken modulo 200000, six times the buffer)
//   then points of 17 bytes: x, y (8 bytes each) and whether drawn (1 byte)
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/contract_sink.h"
#include "fuzz/fuzz_target.h"
#include "hpgl/fills.h"
#include "hpgl/plotter_state.h"
#include "hpgl/polygons.h"
#include "hpgl/program_hooks.h"

namespace {

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  template <typename T>
  bool Take(T& value) {
    if (size < sizeof value) return false;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    size -= sizeof value;
    return true;
  }
};

void FillDirectly(Bytes in) {
  double spacing = 0, angle = 0, anchorX = 0, anchorY = 0, reach = 0;
  std::int16_t window[4] = {0, 0, 10300, 7650};
  std::uint8_t mode = 0;
  std::uint32_t generated = 0;
  in.Take(spacing) && in.Take(angle) && in.Take(anchorX) && in.Take(anchorY) && in.Take(reach) &&
      in.Take(window[0]) && in.Take(window[1]) && in.Take(window[2]) && in.Take(window[3]) && in.Take(mode) &&
      in.Take(generated);
  ResetPlotterState();
  Plotter.penNumber = 1;
  SetWindow(window[0], window[1], window[2], window[3]);
  Variant.fillSpacing = mode & 16 ? spacing : 1016.0 / 300;
  ClearPolygon();
  for (;;) {
    double x, y;
    std::uint8_t drawn;
    if (!(in.Take(x) && in.Take(y) && in.Take(drawn))) break;
    AddPolygonPoint(x, y, drawn & 1);
  }
  // A star of many points reaching across the window and beyond: long
  // edges that every scanline crosses.
  std::uint64_t state = generated;
  for (std::uint32_t i = 0; i < generated % 200000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double u = double(state >> 11) * 0x1p-53 - 0.5, v = double((state >> 3) & 0xffff) / 65536 - 0.5;
    AddPolygonPoint(u * reach, v * reach, (state >> 63) != 0 || i % 7 != 0);
  }
  StartFileFillBudget();
  const bool nonZero = mode & 1;
  switch ((mode >> 1) & 7) {
    case 0: Fill.kind = FillKind::Solid; break;
    case 1: Fill.kind = FillKind::Hatch; break;
    case 2: Fill.kind = FillKind::CrossHatch; break;
    case 3: Fill.kind = FillKind::Shading; break;
    default:
      FillWithChords(nonZero, spacing, angle, anchorX, anchorY);
      return;
  }
  Fill.hatchSpacing = spacing;
  Fill.hatchAngle = angle;
  Fill.shadingPercent = angle;
  Fill.anchorX = anchorX;
  Fill.anchorY = anchorY;
  FillPolygonBuffer(nonZero);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzPlot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] & 0x80) {
    FillDirectly({data + 1, size - 1});
  } else {
    // Chords a millimetre apart: every path of the fill is taken, at a
    // tenth of a printer's chords.
    Variant.fillSpacing = 40;
    InterpretFuzzPlot(data[0], "IN;SP1;", data + 1, size - 1);
  }
  return 0;
}
