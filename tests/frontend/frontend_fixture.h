// One process runs every front-end test, in any order: each test starts from
// the globals as the program finds them at its start, and leaves them so.
#pragma once
#include <gtest/gtest.h>

// The interpreter's state (all zero, not yet reset for a page) and reader,
// the page transform, the job with its files, the preview and dialog flags,
// the HP-GL output, the program variant, the graphics screen with the
// preview's scale, and the hook counters, back at their start values. Open
// files are closed first.
void ResetFrontEndGlobals();

class FrontEndTest : public testing::Test {
 protected:
  void SetUp() override { ResetFrontEndGlobals(); }
  void TearDown() override { ResetFrontEndGlobals(); }
};
