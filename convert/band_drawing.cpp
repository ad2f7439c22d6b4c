/*
 * Splits a picture's rows into bands of similar drawing weight and lets child processes draw and
 * compress them into shared memory. DrawingParts chooses the number, BandEdges the cuts, and
 * DrawPngInBands starts one DrawBand for each pair of neighbouring edges. The block for the
 * compressed bytes is mapped before the children start, so that the parent can read their records
 * afterwards.
 */
#include "convert/band_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "convert/cairo_library.h"
#include "convert/png_encoder.h"
#include "platform/child_processes.h"
#include "platform/processors.h"

// The weights are gathered by row, then a running sum cuts after the row where it reaches the next
// share. Rows weighing 5, 1, 1, 1 in two parts have a share of 4, reached in row 0, so the edges
// are 0, 1, 4. One heavy row can cover several shares, so there may be fewer bands than parts.
std::vector<int> BandEdges(const std::array<std::uint32_t, WeightBands>& weights, const PageLayout& layout,
                           int parts) {
  const int height = layout.pixelHeight;
  parts = std::clamp(parts, 1, std::max(1, height));
  // Each weight band's segments on the row of its middle.
  std::vector<double> rowWeight(static_cast<std::size_t>(height), 0);
  double total = 0;
  for (int band = 0; band < WeightBands; ++band) {
    if (weights[static_cast<std::size_t>(band)] == 0) continue;
    // Weight bands lie on both sides of y = 0: band WeightBands / 2 starts there, and its middle
    // is half of WeightBandUnits further.
    const double y = (band + 0.5 - WeightBands / 2) * WeightBandUnits;
    const double row = DeviceY(layout, y);
    // Weight beyond the page goes to the first or last row, so it still counts in the total.
    const int at = row < 0 ? 0 : (row >= height ? height - 1 : static_cast<int>(row));
    rowWeight[static_cast<std::size_t>(at)] += weights[static_cast<std::size_t>(band)];
    total += weights[static_cast<std::size_t>(band)];
  }
  std::vector<int> edges{0};
  double running = 0;
  int next = 1;
  for (int row = 0; row < height && next < parts; ++row) {
    running += rowWeight[static_cast<std::size_t>(row)];
    // A band ends where its share is reached, and never before its first row.
    while (next < parts && total > 0 && running >= total * next / parts) {
      // The first test avoids a repeated edge when one row covers several shares; the second
      // leaves the height to the closing edge.
      if (row + 1 > edges.back() && row + 1 < height) edges.push_back(row + 1);
      ++next;
    }
  }
  if (total == 0) {  // nothing drawn: even bands
    // A height of 10 in 4 parts gives 0, 2, 5, 7 and the closing 10.
    for (int k = 1; k < parts; ++k) edges.push_back(height * k / parts);
  }
  edges.push_back(height);
  // For a height of 0 the first and last edges are equal and a single 0 remains, which makes no
  // band.
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

int DrawingParts(const PageLayout& layout, const DrawingFacts& facts) {
  // Below about a million pixels, or for a plot of few strokes, the start
  // of the children costs more than it saves.
  if (static_cast<double>(layout.pixelWidth) * layout.pixelHeight < 1e6 || IsEmpty(facts.extent)) return 1;
  return std::clamp(UsableProcessors(), 1, 16);
}

namespace {

// Borrowed pointers to the caller's objects, which must outlive the run of the children.
struct BandJob {
  PictureSurface* picture;
  const PageLayout* layout;
  const ConvertOptions* options;
  const std::vector<int>* edges;
  bool (*drawPage)(void*);
  void* context;
};

bool DrawBand(int index, void* context) {
  const BandJob& job = *static_cast<BandJob*>(context);
  PictureSurface& picture = *job.picture;
  const int top = (*job.edges)[static_cast<std::size_t>(index)];
  const int bottom = (*job.edges)[static_cast<std::size_t>(index) + 1];
  // The band's surface is laid directly over its rows of the shared pixels, so nothing has to be
  // copied back.
  unsigned char* rows = picture.pixels + static_cast<std::size_t>(top) * static_cast<std::size_t>(picture.stride);
  cairo_surface_t* band = Cairo().cairo_image_surface_create_for_data(rows, CAIRO_FORMAT_ARGB32, job.layout->pixelWidth,
                                                              bottom - top, picture.stride);
  cairo_t* cr = CreatePenContext(band);
  ChooseAntialias(cr, *job.layout);
  PaintBackground(cr, PictureKind::Png, *job.options);
  Pass.context = cr;
  Pass.layout = *job.layout;
  // Moves the page up so that the band's first row becomes row 0: for a band from row 600, page
  // row 700 is drawn at row 100.
  Pass.layout.offsetY -= top;
  Pass.layout.deviceHeight = bottom - top;
  const bool drawn = job.drawPage(job.context);
  const bool ok = drawn && Cairo().cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  Cairo().cairo_destroy(cr);
  // Cairo must finish its writing before the compressor reads the pixels directly.
  Cairo().cairo_surface_flush(band);
  Cairo().cairo_surface_destroy(band);
  if (ok && picture.bandCode != nullptr) {
    // The records stand at the start of the block. The last band is told apart by its index: with
    // edges 0, 5, 10 that is index 1, as 1 + 2 equals the three edges.
    PngBandCode& code = reinterpret_cast<PngBandCode*>(picture.bandCode)[index];
    // A band that does not compress leaves its record undone.
    CompressPngBand(rows, picture.stride, job.layout->pixelWidth, bottom - top, picture.opaque,
                    index + 2 == static_cast<int>(job.edges->size()), picture.bandCode + code.offset, code);
  }
  return ok;
}

// The shared block of the bands' records and room for their bytes.
void MapBandCode(PictureSurface& picture, const PageLayout& layout, const std::vector<int>& edges) {
  const int count = static_cast<int>(edges.size()) - 1;
  // The records come first and each band's room follows; bytes is always the next free offset.
  // With records of 96 bytes in all and a first room of 1000, the second band's bytes start at
  // 1096.
  std::size_t bytes = sizeof(PngBandCode) * static_cast<std::size_t>(count);
  std::vector<PngBandCode> codes(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    PngBandCode& code = codes[static_cast<std::size_t>(i)];
    code.offset = bytes;
    code.capacity = PngBandCapacity(layout.pixelWidth, edges[static_cast<std::size_t>(i) + 1] - edges[static_cast<std::size_t>(i)],
                                    picture.opaque);
    bytes += code.capacity;
  }
  picture.bandCode = static_cast<unsigned char*>(MapSharedMemory(bytes));
  // Without the block the bands are still drawn; DrawBand then skips the compression.
  if (picture.bandCode == nullptr) return;
  picture.bandCodeBytes = bytes;
  picture.bandCount = count;
  std::memcpy(picture.bandCode, codes.data(), sizeof(PngBandCode) * codes.size());
}

}  // namespace

bool DrawPngInBands(PictureSurface& picture, const PageLayout& layout, const ConvertOptions& options,
                    const std::vector<int>& edges, bool (*drawPage)(void* context), void* context) {
  // Fewer than three edges mean at most one band, which is not worth a child.
  if (picture.pixels == nullptr || edges.size() < 3) return false;
  Cairo().cairo_surface_flush(picture.surface);
  MapBandCode(picture, layout, edges);
  BandJob job{&picture, &layout, &options, &edges, drawPage, context};
  const bool ok = RunPartsInChildren(static_cast<int>(edges.size()) - 1, DrawBand, &job);
  // The children changed the pixels behind cairo's back, so it must drop what it holds of them.
  Cairo().cairo_surface_mark_dirty(picture.surface);
  bool compressed = ok && picture.bandCode != nullptr;
  for (int i = 0; compressed && i < picture.bandCount; ++i)
    compressed = reinterpret_cast<const PngBandCode*>(picture.bandCode)[i].done;
  // One undone band makes the other bands' bytes useless, so the whole block is given up; the
  // drawn pixels stay valid.
  if (!compressed) UnmapBandCode(picture);
  return ok;
}
