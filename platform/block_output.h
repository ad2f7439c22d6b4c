// Output of many short pieces (a converter's lines) to one file descriptor
// in large blocks. The caller writes straight into the block being filled;
// a full block goes to the file by write(2), on a writer thread of the
// output's own when the run has more than one processor, so that the
// kernel's copying into the file overlaps the caller's work.
//
// With a writer thread the blocks may hold records instead of bytes: the
// caller stores what a line is made of, and the writer thread turns each
// record into the line's text before writing it, so that the text is put
// together beside the caller's work too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The room a caller may always ask for at once.
constexpr std::size_t BlockOutputMaxRoom = 4096;

struct BlockWriter;  // the blocks, and the thread that writes them

// A record begins with its kind and takes a whole number of 8-byte words
// (a block starts on a word). Kind 0 is text: two bytes of length (low byte
// first), the text, then up to 7 bytes to the next word.
constexpr char TextRecordKind = 0;
constexpr std::size_t TextRecordHead = 3;
constexpr std::size_t RecordWord = 8;
constexpr std::size_t WholeRecordWords(std::size_t bytes) { return (bytes + RecordWord - 1) / RecordWord * RecordWord; }
// The longest text of one text record.
constexpr std::size_t MaxTextRecordText = BlockOutputMaxRoom - RecordWord;
// Turns the record at `record` (of a kind other than 0) into its text at
// `out` (at most BlockOutputMaxRoom bytes), moves `out` past the text and
// returns the end of the record. Runs on the writer thread.
using RecordEncoder = const char* (*)(const char* record, char*& out);

struct BlockOutput {
  char* next = nullptr;  // where the next byte goes; null when not started
  char* end = nullptr;   // the end of the block being filled
  bool records = false;  // the blocks hold records for the encoder
  std::unique_ptr<BlockWriter> writer;
  BlockOutput();
  ~BlockOutput();  // an output still started is abandoned
  BlockOutput(BlockOutput&&) noexcept;
  BlockOutput& operator=(BlockOutput&&) noexcept;
};

// From now on the bytes go to fd (which stays the caller's to close).
// mayUseThread: the fd may be written from another thread (nothing else
// writes it, nor truncates it under the writes, while the output runs).
// An encoder is taken when the output has its writer thread: then
// out.records is set and the caller writes records, not bytes.
void StartBlockOutput(BlockOutput& out, int fd, bool mayUseThread, RecordEncoder encoder = nullptr);
inline bool IsStarted(const BlockOutput& out) { return out.next != nullptr; }

// The first word of a record: its kind in the first byte, zeros after it.
inline std::uint64_t RecordKindWord(char kind) {
  std::uint64_t word = 0;
  std::memcpy(&word, &kind, 1);
  return word;
}

// A record's words stored at `out` past the processor's caches: a writer
// thread reads the record on another processor, and ordinary stores would
// first fetch each line of the block back from that processor's cache.
// Ordered before the block is handed on.
inline void StoreRecordWords(char* out, const std::uint64_t* words, int count) {
#if defined(__x86_64__)
  for (int i = 0; i < count; ++i)
    _mm_stream_si64(reinterpret_cast<long long*>(out) + i, static_cast<long long>(words[i]));
#else
  std::memcpy(out, words, static_cast<std::size_t>(count) * sizeof *words);
#endif
}

// Room for at least `size` (up to BlockOutputMaxRoom) bytes at out.next;
// the caller writes there and moves out.next past what it wrote.
// Returns 0, or the error of a failed write: then the output has stopped.
int MakeBlockRoom(BlockOutput& out, std::size_t size);
inline int BlockRoom(BlockOutput& out, std::size_t size) {
  if (static_cast<std::size_t>(out.end - out.next) >= size) [[likely]]
    return 0;
  return MakeBlockRoom(out, size);
}

// Writes everything handed to the output and waits for the writes; the
// output has stopped. Returns 0 or the first failed write's error.
int FinishBlockOutput(BlockOutput& out);
// Stops at once: what the writer has not yet written is dropped.
void AbandonBlockOutput(BlockOutput& out);
