// One libFuzzer target: the build compiles this file once per entry of
// entries.h, naming the entry in ZELKOVA_FUZZ_TARGET.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/entries.h"

#ifndef ZELKOVA_FUZZ_TARGET
#error "ZELKOVA_FUZZ_TARGET names the entry to fuzz"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zk::fuzz::Target* target = zk::fuzz::FindTarget(ZELKOVA_FUZZ_TARGET);
  if (!target) std::abort();
  target->run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
