// libFuzzer target for PE, the encoded polyline: the input after its first
// byte is the data of one PE instruction, read under the sink contract of
// contract_sink.h. The first byte sets the scene the polyline is drawn in:
// the user scaling (none, even, uneven, degenerate), the line type, symbol
// mode, a small window, the viewer's pen-up rule, and whether the data
// starts just before the end of the reader's first block.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/contract_sink.h"
#include "fuzz/fuzz_target.h"
#include "hpgl/input_reader.h"

namespace {

const char* const Scalings[4] = {"", "IP0,0,10000,10000;SC0,100,0,100;", "SC0,1000,-5,5;", "IP0,0,0,0;SC0,1,0,1;"};
const char* const LineTypes[4] = {"", "LT0;", "LT2,5;", "LT4,0;"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzPlot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t scene = data[0];
  std::string prefix = Scalings[scene & 3];
  prefix += LineTypes[(scene >> 2) & 3];
  if (scene & 16) prefix += "SM*;";
  if (scene & 32) prefix += "IW2000,2000,4000,3000;";
  if (scene & 128) prefix.append(InputBlockSize - 16 - prefix.size(), ' ');
  prefix += "PE";
  const std::uint8_t variant = (scene & 64) ? 8 : 0;  // the viewer's pen-up moves
  InterpretFuzzPlot(variant, prefix, data + 1, size - 1);
  return 0;
}
