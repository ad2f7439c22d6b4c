#include "convert/piece_compressor.h"

#include <libdeflate.h>

#include <algorithm>
#include <system_error>

#include "platform/processors.h"

namespace {

// More threads than this gain little: the main thread's drawing is then
// the slower part.
constexpr int MostThreads = 8;
// Pieces waiting beyond one a thread, so that no thread waits for the next.
constexpr std::size_t SparePieces = 2;

// The fastest level: the paths' digits compress to less than half, at
// about twice zlib's fastest speed.
constexpr int CompressionLevel = 1;

struct Deflater {
  libdeflate_compressor* state = libdeflate_alloc_compressor(CompressionLevel);
  ~Deflater() { libdeflate_free_compressor(state); }
};

void CompressPieces(PieceCompressor& compressor) {
  Deflater deflater;
  std::unique_lock<std::mutex> lock(compressor.mutex);
  for (;;) {
    auto next = compressor.pieces.end();
    compressor.changed.wait(lock, [&] {
      next = std::find_if(compressor.pieces.begin(), compressor.pieces.end(),
                          [](const CompressedPiece& piece) { return !piece.taken; });
      return compressor.stopping || next != compressor.pieces.end();
    });
    if (compressor.stopping) return;
    next->taken = true;
    // A deque keeps its elements in place while others are added at the
    // back or taken from the front, and this one is taken only when done.
    CompressedPiece& piece = *next;
    lock.unlock();
    std::string packed;
    const bool ok = CompressPiece(deflater.state, piece.text, packed);
    lock.lock();
    piece.packed = std::move(packed);
    piece.failed = !ok;
    piece.done = true;
    compressor.changed.notify_all();
  }
}

}  // namespace

PieceCompressor::~PieceCompressor() { StopPieceCompressor(*this); }

void StartPieceCompressor(PieceCompressor& compressor) {
  if (compressor.started) return;
  compressor.started = true;
  const int processors = UsableProcessors();
  const int count = processors > 1 ? std::min(processors, MostThreads) : 0;
  for (int i = 0; i < count; ++i) {
    try {
      compressor.threads.emplace_back(CompressPieces, std::ref(compressor));
    } catch (const std::system_error&) {
      break;  // the threads started do the work
    }
  }
  compressor.limit = compressor.threads.empty() ? 1 : compressor.threads.size() + SparePieces;
}

void SubmitPiece(PieceCompressor& compressor, std::string& text) {
  std::unique_lock<std::mutex> lock(compressor.mutex);
  CompressedPiece piece;
  piece.text = std::move(text);
  text = std::string();
  if (compressor.threads.empty()) {
    static Deflater deflater;
    piece.failed = !CompressPiece(deflater.state, piece.text, piece.packed);
    piece.taken = piece.done = true;
    compressor.pieces.push_back(std::move(piece));
    return;
  }
  // The caller takes the done pieces at the front right after.
  compressor.changed.wait(lock, [&] {
    return compressor.pieces.size() < compressor.limit || compressor.pieces.front().done;
  });
  compressor.pieces.push_back(std::move(piece));
  compressor.changed.notify_all();
}

std::vector<CompressedPiece> TakeDonePieces(PieceCompressor& compressor, bool all) {
  std::unique_lock<std::mutex> lock(compressor.mutex);
  if (all) {
    compressor.changed.wait(lock, [&] {
      return std::all_of(compressor.pieces.begin(), compressor.pieces.end(),
                         [](const CompressedPiece& piece) { return piece.done; });
    });
  }
  std::vector<CompressedPiece> done;
  while (!compressor.pieces.empty() && compressor.pieces.front().done) {
    done.push_back(std::move(compressor.pieces.front()));
    compressor.pieces.pop_front();
  }
  compressor.changed.notify_all();
  return done;
}

void StopPieceCompressor(PieceCompressor& compressor) {
  {
    std::lock_guard<std::mutex> lock(compressor.mutex);
    compressor.stopping = true;
  }
  compressor.changed.notify_all();
  for (std::thread& thread : compressor.threads)
    if (thread.joinable()) thread.join();
  compressor.threads.clear();
}

bool CompressPiece(libdeflate_compressor* state, const std::string& text, std::string& packed) {
  if (state == nullptr) return false;
  packed.resize(libdeflate_zlib_compress_bound(state, text.size()));
  const std::size_t length = libdeflate_zlib_compress(state, text.data(), text.size(), packed.data(), packed.size());
  packed.resize(length);
  return length > 0;
}
