// Strelkos's band passes on two processors: the main thread reads the plot
// files and queues every line that its sink would draw, and a drawer thread
// draws the queued lines into the band with the same call the sink would
// make, so the band holds the same dots. The sink still draws itself when
// the run has a single processor or no drawer was started. (More drawers,
// each drawing its stripe of the band from every line, were measured no
// faster: the main thread's reading of the plots is then the longer part.)
//
// The queue is a ring of a fixed number of lines, so that the program still
// keeps no vector: the main thread waits when the drawer is a ring behind.
#pragma once
#include <cstdint>

#include "band_bitmap.h"

// A drawer for the band; none when the run has a single processor.
void StartBandDrawers(BandBitmap& band);
// The sink's line (r0 <= r1) in the band: queued when the band has a
// drawer, else drawn at once.
void DrawBandLine(BandBitmap& band, std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1, int t);
// Returns when every line queued so far is in the band; the band may then
// be sent, cleared and moved.
void FinishBandLines();
// Finishes the lines and ends the drawer.
void StopBandDrawers();
