// Large blocks to one file descriptor, with a writer thread when the run
// has processors to spare. The blocks form a ring: the caller fills them in
// turn and the writer writes them in the same turn, so a block is free
// again once the writer has gone past it.
#include "platform/block_output.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/processors.h"

namespace {

// Large enough that the writes cost the kernel little beyond the copying,
// small enough that a block is still in the processors' caches when it is
// written.
constexpr std::size_t BlockSize = std::size_t{256} << 10;
constexpr int RingBlocks = 4;

// Every byte, or the error that stopped the writes.
int WriteWhole(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 ? errno : EIO;
    }
  }
  return 0;
}

}  // namespace

struct BlockWriter {
  int fd = -1;
  bool threaded = false;
  std::unique_ptr<char[]> storage;
  std::size_t lengths[RingBlocks] = {};
  std::uint64_t handedOn = 0;  // blocks given to the writer
  // Shared with the writer thread, under `lock`.
  std::mutex lock;
  std::condition_variable changed;
  std::uint64_t written = 0;  // blocks the writer is done with
  bool finishing = false;     // no more blocks come
  bool dropping = false;      // the rest is not written
  int error = 0;              // the first failed write's
  std::thread thread;

  char* Block(std::uint64_t number) { return storage.get() + (number % RingBlocks) * BlockSize; }

  void WriteBlocks() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      changed.wait(held, [this] { return written < handedOn || finishing || dropping; });
      if (dropping || written == handedOn) return;
      const std::uint64_t number = written;
      const bool skip = error != 0;
      held.unlock();
      const int failure = skip ? 0 : WriteWhole(fd, Block(number), lengths[number % RingBlocks]);
      held.lock();
      if (failure != 0 && error == 0) error = failure;
      ++written;
      changed.notify_all();
    }
  }

  // Ends the thread; with `drop`, blocks not yet begun stay unwritten.
  void StopThread(bool drop) {
    if (!thread.joinable()) return;
    {
      const std::lock_guard<std::mutex> held(lock);
      finishing = true;
      dropping = drop;
    }
    changed.notify_all();
    thread.join();
  }

  ~BlockWriter() { StopThread(true); }
};

BlockOutput::BlockOutput() = default;
BlockOutput::~BlockOutput() = default;
BlockOutput::BlockOutput(BlockOutput&&) noexcept = default;
BlockOutput& BlockOutput::operator=(BlockOutput&&) noexcept = default;

void StartBlockOutput(BlockOutput& out, int fd, bool mayUseThread) {
  AbandonBlockOutput(out);
  auto writer = std::make_unique<BlockWriter>();
  writer->fd = fd;
  writer->threaded = mayUseThread && UsableProcessors() > 1;
  writer->storage.reset(new char[(writer->threaded ? RingBlocks : 1) * BlockSize]);
  if (writer->threaded) writer->thread = std::thread([w = writer.get()] { w->WriteBlocks(); });
  out.next = writer->storage.get();
  out.end = out.next + BlockSize;
  out.writer = std::move(writer);
}

namespace {

void Stop(BlockOutput& out) {
  out.writer.reset();
  out.next = nullptr;
  out.end = nullptr;
}

}  // namespace

int MakeBlockRoom(BlockOutput& out, std::size_t size) {
  if (size > BlockOutputMaxRoom || !IsStarted(out)) return EINVAL;
  BlockWriter& writer = *out.writer;
  const std::uint64_t number = writer.handedOn;
  char* const start = writer.Block(number);
  const auto length = static_cast<std::size_t>(out.next - start);
  if (!writer.threaded) {
    if (const int error = WriteWhole(writer.fd, start, length); error != 0) {
      Stop(out);
      return error;
    }
    out.next = start;
    return 0;
  }
  int error;
  {
    std::unique_lock<std::mutex> held(writer.lock);
    writer.lengths[number % RingBlocks] = length;
    writer.handedOn = number + 1;
    writer.changed.notify_all();
    // The next block is free once the writer is done with the block that
    // used it a ring before.
    writer.changed.wait(held, [&] { return writer.handedOn - writer.written < RingBlocks || writer.error != 0; });
    error = writer.error;
  }
  if (error != 0) {
    writer.StopThread(true);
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
  char* const start = writer.Block(writer.handedOn);
  const auto length = static_cast<std::size_t>(out.next - start);
  int error = 0;
  if (writer.threaded) {
    {
      const std::lock_guard<std::mutex> held(writer.lock);
      writer.lengths[writer.handedOn % RingBlocks] = length;
      ++writer.handedOn;
    }
    writer.StopThread(false);
    error = writer.error;
  } else {
    error = WriteWhole(writer.fd, start, length);
  }
  Stop(out);
  return error;
}

void AbandonBlockOutput(BlockOutput& out) { Stop(out); }
