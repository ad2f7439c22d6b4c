// Compression of a PDF page's content pieces on other threads while the
// main thread goes on drawing: zlib takes most of a large PDF's time, and
// the pieces are compressed each on its own. They come back in the order
// they went in; at most a few per thread wait at any time, so memory stays
// bounded. Without threads (one processor, or none to be had) each piece
// is compressed at once.
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct CompressedPiece {
  std::string text;    // the piece as written
  std::string packed;  // its zlib stream, once done
  bool taken = false;
  bool done = false;
  bool failed = false;
};

struct PieceCompressor {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<CompressedPiece> pieces;  // in order
  std::vector<std::thread> threads;
  std::size_t limit = 1;  // pieces waiting at most
  bool started = false;
  bool stopping = false;
  ~PieceCompressor();
};

// Starts the threads (none for one processor), once; until then pieces
// are compressed at once.
void StartPieceCompressor(PieceCompressor& compressor);
// Hands a piece over (its text is moved out), first waiting while too many
// wait and none of them is done; TakeDonePieces then takes those done.
void SubmitPiece(PieceCompressor& compressor, std::string& text);
// The pieces at the front that are done, in order; with `all`, waits for
// every piece.
std::vector<CompressedPiece> TakeDonePieces(PieceCompressor& compressor, bool all);
// Stops and joins the threads.
void StopPieceCompressor(PieceCompressor& compressor);

// One piece compressed as a zlib stream at libdeflate's fastest level;
// false on failure.
struct libdeflate_compressor;
bool CompressPiece(libdeflate_compressor* state, const std::string& text, std::string& packed);
