#include "hpgl/placed_glyphs.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "hpgl/plotter_state.h"

void PlaceGridPoint(double x, double y, double dx, double dy, double& placedX, double& placedY) {
  const PlotterState& s = Plotter;
  // The slant leans every point by its height; a character height of 0 has
  // no height to lean by, so there is no slant. Evaluated in this order for
  // every point, so that points whose lean is a short binary fraction land
  // on it exactly.
  const double u = s.charHeight != 0 ? x + y * s.slant * s.charWidth / s.charHeight : x;
  const double gridX = u + s.carriageX + dx, gridY = y + s.carriageY + dy;
  const Transform3& m = s.labelTransform;
  // ApplyTransform's sums without the last term: adding it gives its result.
  placedX = m.m[0][0] * gridX + m.m[0][1] * gridY;
  placedY = m.m[1][0] * gridX + m.m[1][1] * gridY;
}

namespace {

// What the placed points depend on besides the carriage and the glyph, as
// bits, so that a changed sign of zero or a NaN counts as a change too.
struct GlyphShape {
  double values[7];
};

GlyphShape ShapeNow() {
  const PlotterState& s = Plotter;
  const Transform3& m = s.labelTransform;
  return {{m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], s.slant, s.charWidth, s.charHeight}};
}

std::uint64_t Bits(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

struct KeptGlyph {
  std::uint32_t shape;  // the shape's number, 0: nothing kept
  int glyph;
  std::uint64_t place[4];  // carriageX, carriageY, dx, dy
  std::vector<PlacedStep> steps;
};

constexpr int KeptGlyphSlots = 1024;  // a power of two
KeptGlyph Kept[KeptGlyphSlots];
GlyphShape KeptShape;
std::uint32_t KeptShapeNumber = 0;

// A new shape makes every kept glyph stale; the numbers start again, with
// the slots emptied, when they run out.
void UpdateShape() {
  const GlyphShape shape = ShapeNow();
  if (KeptShapeNumber != 0 && std::memcmp(&shape, &KeptShape, sizeof shape) == 0) return;
  KeptShape = shape;
  if (++KeptShapeNumber == 0) {
    for (KeptGlyph& kept : Kept) kept.shape = 0;
    KeptShapeNumber = 1;
  }
}

}  // namespace

PlacedGlyph PlaceGlyph(int glyph, double dx, double dy) {
  UpdateShape();
  const std::uint64_t place[4] = {Bits(Plotter.carriageX), Bits(Plotter.carriageY), Bits(dx), Bits(dy)};
  std::uint64_t hash = static_cast<std::uint64_t>(glyph) * 0x9E3779B97F4A7C15ull;
  for (std::uint64_t bits : place) hash = (hash ^ bits) * 0xFF51AFD7ED558CCDull;
  KeptGlyph& kept = Kept[(hash >> 40) & (KeptGlyphSlots - 1)];
  if (kept.shape != KeptShapeNumber || kept.glyph != glyph || std::memcmp(kept.place, place, sizeof place) != 0) {
    kept.shape = KeptShapeNumber;
    kept.glyph = glyph;
    std::memcpy(kept.place, place, sizeof place);
    kept.steps.clear();
    // The pen's grid position summed step by step, as the glyph's program
    // moves it.
    double x = 0, y = 0;
    const GlyphSteps steps = StepsOfGlyph(glyph);
    for (const GlyphStep* step = steps.first; step != steps.first + steps.count; ++step) {
      PlacedStep placed{0, 0, step->kind};
      if (step->kind == GlyphStepKind::Step) {
        x += step->dx;
        y += step->dy;
        PlaceGridPoint(x, y, dx, dy, placed.x, placed.y);
      }
      kept.steps.push_back(placed);
    }
  }
  return {kept.steps.data(), static_cast<int>(kept.steps.size())};
}
