// Large blocks to one file descriptor, with writer threads when the run has
// processors to spare. The blocks form a ring: the caller fills them in
// turn, a writer thread takes the next filled block (and turns its records
// into text, several blocks at once on several threads), and the blocks
// are written in the turn they were filled, so a block is free again once
// the block before it in the ring has been written.
#include "platform/block_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/processors.h"
#include "platform/whole_write.h"

namespace {

// Large enough that the writes cost the kernel little beyond the copying,
// small enough that a block is still in the processors' caches when it is
// written.
constexpr std::size_t BlockSize = std::size_t{256} << 10;
constexpr int RingBlocks = 8;
// Threads that turn records into text: the text of a line costs more than
// its record, and the caller's work between two lines is about as much.
constexpr int MaxEncoders = 3;

}  // namespace

struct BlockWriter {
  int fd = -1;
  bool threaded = false;
  RecordEncoder encoder = nullptr;
  std::unique_ptr<char[]> storage;
  struct Slot {
    std::size_t length = 0;  // of the block's records or bytes
    std::unique_ptr<char[]> text;  // the records' text
    std::size_t room = 0;          // of text
  };
  Slot slots[RingBlocks];
  // Shared with the writer threads, under `lock`.
  std::mutex lock;
  std::condition_variable changed;
  std::uint64_t handedOn = 0;  // blocks given to the writers
  std::uint64_t taken = 0;     // blocks a writer has begun
  std::uint64_t written = 0;   // blocks written, in turn
  bool finishing = false;      // no more blocks come
  bool dropping = false;       // the rest is not written
  int error = 0;               // the first failed write's
  std::vector<std::thread> threads;

  char* Block(std::uint64_t number) { return storage.get() + (number % RingBlocks) * BlockSize; }

  // The text of a block of records in its slot; returns its length.
  std::size_t Encode(Slot& slot, const char* record) {
    const char* const end = record + slot.length;
    if (slot.room == 0) {
      slot.room = 2 * BlockSize;
      slot.text.reset(new char[slot.room]);
    }
    std::size_t used = 0;
    while (record < end) {
      if (slot.room - used < BlockOutputMaxRoom) {  // numbers far longer than a page's
        std::unique_ptr<char[]> larger(new char[2 * slot.room]);
        std::memcpy(larger.get(), slot.text.get(), used);
        slot.text = std::move(larger);
        slot.room *= 2;
      }
      char* out = slot.text.get() + used;
      if (*record == TextRecordKind) {
        const std::size_t count = static_cast<unsigned char>(record[1]) |
                                  static_cast<std::size_t>(static_cast<unsigned char>(record[2])) << 8;
        std::memcpy(out, record + TextRecordHead, count);
        out += count;
        record += WholeRecordWords(TextRecordHead + count);
      } else {
        record = encoder(record, out);
      }
      used = static_cast<std::size_t>(out - slot.text.get());
    }
    return used;
  }

  void WriteBlocks() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      changed.wait(held, [this] { return taken < handedOn || finishing || dropping; });
      if (dropping || taken == handedOn) return;
      const std::uint64_t number = taken++;
      Slot& slot = slots[number % RingBlocks];
      const bool skip = error != 0;
      held.unlock();
      const char* bytes = Block(number);
      std::size_t count = slot.length;
      if (encoder != nullptr && !skip) {
        count = Encode(slot, bytes);
        bytes = slot.text.get();
      }
      held.lock();
      changed.wait(held, [&] { return written == number || dropping; });
      if (dropping) return;
      held.unlock();
      const int failure = skip || error != 0 ? 0 : WriteWhole(fd, bytes, count);
      held.lock();
      if (failure != 0 && error == 0) error = failure;
      written = number + 1;
      changed.notify_all();
    }
  }

  // Ends the threads; with `drop`, blocks not yet written stay unwritten.
  void StopThreads(bool drop) {
    if (threads.empty()) return;
    {
      const std::lock_guard<std::mutex> held(lock);
      finishing = true;
      dropping = drop;
    }
    changed.notify_all();
    for (std::thread& thread : threads) thread.join();
    threads.clear();
  }

  ~BlockWriter() { StopThreads(true); }
};

BlockOutput::BlockOutput() = default;
BlockOutput::~BlockOutput() = default;
BlockOutput::BlockOutput(BlockOutput&&) noexcept = default;
BlockOutput& BlockOutput::operator=(BlockOutput&&) noexcept = default;

void StartBlockOutput(BlockOutput& out, int fd, bool mayUseThread, RecordEncoder encoder) {
  AbandonBlockOutput(out);
  auto writer = std::make_unique<BlockWriter>();
  writer->fd = fd;
  const int processors = UsableProcessors();
  writer->threaded = mayUseThread && processors > 1;
  writer->storage.reset(new char[(writer->threaded ? RingBlocks : 1) * BlockSize]);
  if (writer->threaded) {
    int threads = 1;
    if (encoder != nullptr) {
      writer->encoder = encoder;
      out.records = true;
      threads = std::min(MaxEncoders, processors - 1);
    }
    for (int i = 0; i < threads; ++i) writer->threads.emplace_back([w = writer.get()] { w->WriteBlocks(); });
  }
  out.next = writer->storage.get();
  out.end = out.next + BlockSize;
  out.writer = std::move(writer);
}

namespace {

// Records stored past the caches (StoreRecordWords) reach memory before the
// block is handed on.
void FenceRecordStores(const BlockWriter& writer) {
#if defined(__x86_64__)
  if (writer.encoder != nullptr) _mm_sfence();
#else
  (void)writer;
#endif
}

void Stop(BlockOutput& out) {
  out.writer.reset();
  out.next = nullptr;
  out.end = nullptr;
  out.records = false;
}

}  // namespace

int MakeBlockRoom(BlockOutput& out, std::size_t size) {
  if (size > BlockOutputMaxRoom || !IsStarted(out)) return EINVAL;
  BlockWriter& writer = *out.writer;
  if (!writer.threaded) {
    char* const start = writer.storage.get();
    if (const int error = WriteWhole(writer.fd, start, static_cast<std::size_t>(out.next - start)); error != 0) {
      Stop(out);
      return error;
    }
    out.next = start;
    return 0;
  }
  std::uint64_t number;
  int error;
  FenceRecordStores(writer);
  {
    std::unique_lock<std::mutex> held(writer.lock);
    number = writer.handedOn;
    writer.slots[number % RingBlocks].length = static_cast<std::size_t>(out.next - writer.Block(number));
    writer.handedOn = number + 1;
    writer.changed.notify_all();
    // The next block is free once the block that used it a ring before has
    // been written.
    writer.changed.wait(held, [&] { return writer.handedOn - writer.written < RingBlocks || writer.error != 0; });
    error = writer.error;
  }
  if (error != 0) {
    Stop(out);
    return error;
  }
  out.next = writer.Block(number + 1);
  out.end = out.next + BlockSize;
  return 0;
}

int FinishBlockOutput(BlockOutput& out) {
  if (!IsStarted(out)) return 0;
  BlockWriter& writer = *out.writer;
  int error = 0;
  if (writer.threaded) {
    FenceRecordStores(writer);
    {
      const std::lock_guard<std::mutex> held(writer.lock);
      const std::uint64_t number = writer.handedOn;
      writer.slots[number % RingBlocks].length = static_cast<std::size_t>(out.next - writer.Block(number));
      writer.handedOn = number + 1;
    }
    writer.StopThreads(false);
    error = writer.error;
  } else {
    char* const start = writer.storage.get();
    error = WriteWhole(writer.fd, start, static_cast<std::size_t>(out.next - start));
  }
  Stop(out);
  return error;
}

void AbandonBlockOutput(BlockOutput& out) { Stop(out); }
