// A run that ends inside the band loop on several processors (a full disk
// ends it from the send step): the end unwinds to main through the loop,
// which stops and joins its workers and gives their blocks back first.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>

#include "platform/end_of_run.h"
#include "platform/memory.h"
#include "print/parallel_bands.h"
#include "tests/deskjet/reach_drawing.h"

namespace {

// The page the program below sends, and what it saw.
BandBitmap Band;
int Sends = 0;
int SendThatEnds = 0;
std::string Steps;  // D, S and s for each band's drawing, sending and sent

void SendOrEnd(const BandBitmap&, int) {
  if (++Sends == SendThatEnds) EndRun(1);
}

void NoteStep(const BandProgress& progress) {
  Steps += progress.step == BandStep::Drawing ? 'D' : progress.step == BandStep::Sending ? 'S' : 's';
}

int PrintThePage(int, char**) {
  RasterizeBandsInParallel(Band, DrawReach, SendOrEnd, NoteStep, 4);
  return 0;
}

int ThreadsOfThisProcess() {
  int threads = 0;
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  while (const dirent* entry = ::readdir(tasks))
    if (entry->d_name[0] != '.') ++threads;
  ::closedir(tasks);
  return threads;
}

class BandLoopEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMemoryLimit(0);
    ReleaseVectors();
  }
  void TearDown() override {
    FreeBand(Band);
    ReleaseVectors();
  }

  // The page in a program whose send number `ending` ends the run (0:
  // none), as main runs it; main's code.
  int RunPage(int ending) {
    ReleaseVectors();
    // Long vectors down a page of many stripes: every stripe has some to
    // draw and some handed on from the one above.
    for (int i = 0; i < 4000; ++i) {
      const auto top = static_cast<std::int16_t>(i % 3800);
      const auto column = static_cast<std::int16_t>(i % 2000);
      EXPECT_TRUE(StoreVectorRecord({top, column, static_cast<std::int16_t>(top + 150), column, 1, 1}));
      ++Vectors.count;
    }
    FreeBand(Band);
    EXPECT_TRUE(AllocateBand(Band, 1, 2));
    Band.firstRow = 0;
    Band.lastRow = Band.bandRows - 1;
    Sends = 0;
    SendThatEnds = ending;
    Steps.clear();
    return RunProgram(PrintThePage, 0, nullptr);
  }
};

TEST_F(BandLoopEnd, StopsTheWorkersAndGivesTheirBlocksBackOnItsWayToMain) {
  ASSERT_EQ(RunPage(0), 0);
  const int sendsOfThePage = Sends;
  ASSERT_GT(sendsOfThePage, 8);
  // The first send, one while workers draw the bands ahead, the last one.
  for (const int ending : {1, 3, sendsOfThePage}) {
    const int threadsBefore = ThreadsOfThisProcess();
    const std::size_t memoryBefore = MemoryInUse();
    EXPECT_EQ(RunPage(ending), 1) << "ended at send " << ending;
    EXPECT_EQ(Sends, ending) << "nothing is sent after the end";
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore) << "every worker is joined, ended at send " << ending;
    EXPECT_EQ(MemoryInUse(), memoryBefore) << "the workers' extra blocks are given back, ended at send " << ending;
    // The progress stops where the run ended, inside a band.
    EXPECT_EQ(Steps.substr(Steps.size() - 2), "DS") << ending;
  }
}

}  // namespace
