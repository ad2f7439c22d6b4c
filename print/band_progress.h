// How far the band loop of a stored page has come, as it tells the page
// driver: the loop fills the record at each step of a band and hands it to
// the driver's report, which writes the console's progress lines. The loop
// itself writes nothing to the console.
#pragma once
#include <cstdint>

// The steps of one band, in this order for every band of the page.
enum class BandStep : std::uint8_t {
  Drawing,  // the band's vectors are being drawn into it
  Sending,  // the band is complete and its rows go out
  Sent,     // the band's rows are out; finished counts the vectors done
};

struct BandProgress {
  BandStep step = BandStep::Drawing;
  std::uint64_t finished = 0;  // vectors drawn to their end in the bands sent
  std::uint64_t count = 0;     // vectors of the page
};

// trunc(finished x 100 / count); an empty page counts as done.
inline long DonePercentage(std::uint64_t finished, std::uint64_t count) {
  return count == 0 ? 100 : static_cast<long>(finished * 100 / count);
}
inline long DonePercentage(const BandProgress& progress) {
  return DonePercentage(progress.finished, progress.count);
}

// A report for a loop run without a console (benchmarks of the drawing
// alone, the fuzzer).
struct NoBandProgress {
  void operator()(const BandProgress&) const {}
};
