// The readers of the user's files and answers, each as one entry that takes
// any bytes at all. The libFuzzer targets in this folder call them, and the
// unit test replays through them every input that once broke a reader, so a
// fixed fault stays fixed in an ordinary build.
//
// An entry checks what the reader promises about its result and throws
// std::logic_error when a promise is broken; a crash or a sanitizer report
// inside the reader is found by the fuzzer's build.
#pragma once

#include <string_view>
#include <vector>

namespace zk::fuzz {

struct Target {
  const char* name;  // also the folder of its fixtures and corpus
  void (*run)(std::string_view bytes);
};

// Every target, in a fixed order.
const std::vector<Target>& Targets();
// The target called name, or nullptr.
const Target* FindTarget(std::string_view name);

}  // namespace zk::fuzz
