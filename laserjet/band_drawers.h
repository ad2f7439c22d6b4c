// Strelkos's band passes on several processors: the main thread reads the
// plot files and queues every line that its sink would draw, and drawers,
// each owning a stripe of the band's blocks, draw all queued lines clipped
// to their stripe. A line's dots within a stripe are its dots in those rows
// of the whole band (every row of a pen square is clipped alone), so the
// band holds the same dots as when the sink draws them itself, which it
// still does when the run has a single processor or no drawer was started.
//
// The queue is a ring of a fixed number of lines, so that the program still
// keeps no vector: the main thread waits when the drawers are a ring behind.
#pragma once
#include <cstdint>

#include "band_bitmap.h"

// Drawers for the band (at most one per block, and one processor is the
// main thread's); none when the run has a single processor.
void StartBandDrawers(BandBitmap& band);
// The sink's line (r0 <= r1) in the band: queued when the band has
// drawers, else drawn at once.
void DrawBandLine(BandBitmap& band, std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1, int t);
// Returns when every line queued so far is in the band; the band may then
// be sent, cleared and moved.
void FinishBandLines();
// Finishes the lines and ends the drawers.
void StopBandDrawers();
