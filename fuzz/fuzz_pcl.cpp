// libFuzzer target for the PCL around HP-GL/2: every input is read as a PCL
// job, because the file begins with the reset ESC E. The first byte picks
// the interpreter variant; the rest follows the reset. Escapes, transfers
// and PJL lines cut anywhere or with any count must end without a crash or
// a hang, and the HP-GL/2 parts between them keep the sink contract.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/contract_sink.h"
#include "fuzz/fuzz_target.h"
#include "hpgl/pcl_wrapper.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzPlot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  InterpretFuzzPlot(data[0], "\x1b" "E", data + 1, size - 1);
  // The job ends with its file: the next plot file is plain HP-GL again.
  if (PclJob.active) std::abort();
  return 0;
}
