// libFuzzer target for InterpretFile: any byte string is a plot file. The
// first byte picks the interpreter variant; the rest is the file.
#include <cstddef>
#include <cstdint>

#include "fuzz/contract_sink.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzPlot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  InterpretFuzzPlot(data[0], {}, data + 1, size - 1);
  return 0;
}
