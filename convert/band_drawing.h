// A PNG drawn by several processes at once: the interpreter's state is one
// global record, so each band of rows is drawn by a forked copy of the
// program that interprets the whole page again (a few milliseconds) and
// paints, draws and compresses its rows of pixels shared with the parent.
// Cairo leaves out the strokes outside a band, so each copy does about its
// band's share. The bands hold equal shares of the segments the counting
// pass saw.
#pragma once
#include <vector>

#include "convert/page_layout.h"
#include "convert/picture_sink.h"
#include "convert/picture_surface.h"

// The first row of each of `parts` bands and, last, the height: bands of
// about equal weight, each at least one row.
std::vector<int> BandEdges(const std::array<std::uint32_t, WeightBands>& weights, const PageLayout& layout,
                           int parts);

// How many processes to draw with: one for a small picture or plot.
int DrawingParts(const PageLayout& layout, const DrawingFacts& facts);

// Draws the page into picture's shared pixels, band by band in children,
// on the background the options ask for, and compresses each band for the
// file (picture.bandCode); drawPage interprets the page with Pass set up
// for the band. False when a child failed: the caller then paints and
// draws the page itself. A band that could not be compressed leaves the
// compression of the whole picture to the end.
bool DrawPngInBands(PictureSurface& picture, const PageLayout& layout, const ConvertOptions& options,
                    const std::vector<int>& edges, bool (*drawPage)(void* context), void* context);
