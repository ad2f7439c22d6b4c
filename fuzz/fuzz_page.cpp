// libFuzzer target for the page-building code: the vector store filed by
// row, the band loop on one processor and on several, and both PCL
// encoders. The input is a page: a header byte pair (which printer, band
// height, threads) and then vectors of nine bytes each. The page is sent
// once by the one-processor loop and once by the loop on several; the two
// streams must be the same bytes, and the stream, decoded, must hold
// exactly the dots of the band rows the loop handed to the encoder.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "deskjet/deskjet_pcl.h"
#include "deskjet/deskjet_raster.h"
#include "fuzz/fuzz_target.h"
#include "laserjet/laser_pcl.h"
#include "laserjet/strelko.h"
#include "platform/memory.h"
#include "print/band_bitmap.h"
#include "print/parallel_bands.h"
#include "print/printer_stream.h"
#include "print/vector_store.h"
#include "tests/support/pcl_decoder.h"

namespace {

constexpr int MaxVectors = 512;
constexpr std::size_t VectorBytes = 9;

std::string Folder;

struct Page {
  bool deskJet = true;
  int blocksPerPlane = 1;
  int threads = 2;
  std::vector<PlotVector> vectors;
};

std::int16_t Word(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | (at[1] << 8)); }

// Rows and columns are folded into a page and its margins, so that a run
// sends a few bands, not the 16-bit range; thicknesses are mostly those of
// pens, now and then the widest.
Page ReadPage(const std::uint8_t* data, std::size_t size) {
  Page page;
  page.deskJet = (data[0] & 1) == 0;
  page.threads = 2 + ((data[0] >> 1) & 3);
  page.blocksPerPlane = 1 + (data[1] % (page.deskJet ? 4 : 15));
  for (std::size_t at = 2; at + VectorBytes <= size && page.vectors.size() < MaxVectors; at += VectorBytes) {
    const std::uint8_t* v = data + at;
    auto row = [](std::int16_t value) { return static_cast<std::int16_t>(value % 1500 - 300); };
    auto column = [](std::int16_t value) { return static_cast<std::int16_t>(value % 2400 - 40); };
    std::int16_t x1 = row(Word(v)), x2 = row(Word(v + 4));
    if (x2 < x1) std::swap(x1, x2);
    const int thickness = (v[8] & 0x80) != 0 ? v[8] : (v[8] & 0x1F);
    page.vectors.push_back(PlotVector{x1, column(Word(v + 2)), x2, column(Word(v + 6)),
                                      static_cast<std::uint8_t>(thickness),
                                      static_cast<std::uint8_t>(page.deskJet ? (v[8] >> 2) % 21 : 0)});
  }
  return page;
}

// The page row and the planes' bytes of every row the loop handed on.
using SentRows = std::map<std::int32_t, std::string>;

struct Sent {
  std::string stream;
  SentRows rows;
  std::uint64_t finished = 0;
};

std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    std::fclose(file);
  }
  return bytes;
}

Sent SendPage(const Page& page, int threads, const std::string& name) {
  Sent sent;
  ReleaseVectors();
  for (const PlotVector& v : page.vectors) {
    if (!StoreVectorRecord(v)) std::abort();
    ++Vectors.count;
  }
  BandBitmap band;
  if (!AllocateBand(band, page.deskJet ? 3 : 1, page.blocksPerPlane)) std::abort();
  // The DeskJet band starts at page row 0, the LaserJet's at the topmost vector.
  band.firstRow = page.deskJet || Vectors.records == 0 ? 0 : Vectors.topRow;
  band.lastRow = band.firstRow + band.bandRows - 1;
  auto record = [&](const BandBitmap& b, int rows) {
    for (int r = 0; r < rows; ++r) {
      std::string bytes;
      for (int p = 0; p < b.planes; ++p) bytes.append(reinterpret_cast<const char*>(BandRow(b, p, r)), RowBytes);
      sent.rows[b.firstRow + r] = bytes;
    }
  };
  if (page.deskJet) {
    PclStart(name, DeskJetPlacement{});
    sent.finished = RasterizeBandsInParallel(
        band, DrawDeskJetVector,
        [&](const BandBitmap& b, int rows) {
          record(b, rows);
          SendBandRows(b, rows);
        },
        NoBandProgress{}, threads);
    PclEnd(false);
  } else {
    SetExpectedPosition(false, 0, 0);
    LaserPclStart(name, false, nullptr);
    sent.finished = RasterizeBandsInParallel(
        band, DrawStoredVector,
        [&](const BandBitmap& b, int rows) {
          record(b, rows);
          LaserSendBandRows(b, rows);
        },
        NoBandProgress{}, threads);
    LaserPclEnd();
  }
  FreeBand(band);
  if (Vectors.left != 0) std::abort();  // every vector is finished
  sent.stream = ReadAll(name);
  ReleaseVectors();
  return sent;
}

// The decoded stream against the rows the loop handed on: the same dots
// in every plane, row by row, and none in any other row.
void CheckDecoded(const Page& page, const Sent& sent) {
  const PclPage decoded = DecodePcl(sent.stream);
  if (!decoded.errors.empty()) {
    std::fprintf(stderr, "the stream does not decode: %s\n", DescribePclErrors(decoded).c_str());
    std::abort();
  }
  const std::vector<PclInk> inks = page.deskJet ? std::vector<PclInk>{PclInk::Cyan, PclInk::Magenta, PclInk::Yellow}
                                                : std::vector<PclInk>{PclInk::Black};
  for (std::size_t p = 0; p < inks.size(); ++p) {
    const PclPlane& plane = PclPlaneOf(decoded, inks[p]);
    std::size_t inkedRows = 0;
    for (const auto& [row, bytes] : sent.rows) {
      if (row < 0) continue;  // above the page: not printable
      const unsigned char* want = reinterpret_cast<const unsigned char*>(bytes.data()) + p * RowBytes;
      const bool inked = std::any_of(want, want + RowBytes, [](unsigned char b) { return b != 0; });
      const auto found = plane.rows.find(row);
      for (int i = 0; i < RowBytes; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const unsigned char got = found != plane.rows.end() && at < found->second.size() ? found->second[at] : 0;
        if (got != want[i]) {
          std::fprintf(stderr, "plane %zu row %d byte %d: sent %02x, decoded %02x\n", p, row, i, want[i], got);
          std::abort();
        }
      }
      if (found != plane.rows.end() && found->second.size() > static_cast<std::size_t>(RowBytes) &&
          std::any_of(found->second.begin() + RowBytes, found->second.end(), [](std::uint8_t b) { return b != 0; })) {
        std::fprintf(stderr, "plane %zu row %d: dots decoded beyond the row\n", p, row);
        std::abort();
      }
      inkedRows += inked ? 1 : 0;
    }
    if (plane.rows.size() != inkedRows) {
      std::fprintf(stderr, "plane %zu: %zu rows decoded with dots, %zu sent\n", p, plane.rows.size(), inkedRows);
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The loops' console lines are not what is fuzzed.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  char folder[] = "/tmp/fuzz-page-XXXXXX";
  if (::mkdtemp(folder) == nullptr) std::abort();
  Folder = folder;
  std::atexit([] {
    std::remove((Folder + "/one.pcl").c_str());
    std::remove((Folder + "/many.pcl").c_str());
    ::rmdir(Folder.c_str());
  });
  SetMemoryLimit(0);
  PrepareStampMasks();
  // The first output installs the file layer's handlers of the signals that
  // end a run; libFuzzer's own handlers (its periodic SIGALRM above all,
  // which would end the outputs of a run in the middle) are installed after
  // this function and must find the defaults.
  OpenPrinter(Folder + "/one.pcl", nullptr);
  ClosePrinter();
  for (int signalNumber : {SIGALRM, SIGINT, SIGTERM, SIGUSR1, SIGUSR2}) std::signal(signalNumber, SIG_DFL);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const Page page = ReadPage(data, size);
  const Sent one = SendPage(page, 1, Folder + "/one.pcl");
  const Sent many = SendPage(page, page.threads, Folder + "/many.pcl");
  if (one.finished != page.vectors.size() || many.finished != one.finished) {
    std::fprintf(stderr, "finished %llu and %llu of %zu vectors\n", static_cast<unsigned long long>(one.finished),
                 static_cast<unsigned long long>(many.finished), page.vectors.size());
    std::abort();
  }
  if (many.rows != one.rows || many.stream != one.stream) {
    std::fprintf(stderr, "the loop on %d processors sent another page than the loop on one\n", page.threads);
    std::abort();
  }
  CheckDecoded(page, one);
  return 0;
}
