// The sort under the bookmark orders: lines put in the order of a text key
// each, the keys folded by ASCII letters only, so that every other byte (each
// byte of a UTF-8 character included) compares by its value. Keys compare
// bytes unsigned, shorter first on a tie, as std::string does; lines with
// equal keys keep their order. It knows nothing of bookmarks: what a key is
// made of is the caller's (bookmarks/bookmark_order.cpp).
//
// A long list is sorted on two threads: its keys are made and sorted in two
// halves at once, then merged in two halves at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bookmarks/two_threads.h"
#include "core/text.h"

namespace zk {

// A key made for a sort, inside a buffer that outlives the sort.
struct KeyText {
  const char* bytes;
  std::uint32_t size;
};

// The line numbers in the order of keys (folded already), the greater
// first when greaterFirst.
std::vector<std::uint32_t> SortKeyTexts(const std::vector<KeyText>& keys, bool greaterFirst);

// The line numbers in the order of keys that are numbers (a line's key at
// its index), the greater first when greaterFirst; lines with equal keys keep
// their order. A radix sort: a few passes over the keys whatever their order.
std::vector<std::uint32_t> SortNumberKeys(const std::vector<std::uint64_t>& keys,
                                          bool greaterFirst);

// The line numbers in the order of their keys: appendKey(i, buffer) appends
// line i's key, which is then folded; at most room(i) bytes. greaterFirst
// reverses the order. appendKey is called from two threads at once, each
// for its own lines.
template <typename AppendKey, typename Room>
std::vector<std::uint32_t> OrderByKeys(std::size_t n, bool greaterFirst, AppendKey appendKey,
                                       Room room) {
  std::string buffers[2];
  std::vector<KeyText> keys(n);
  RunInTwoParts(WorthTwoThreads(n), [&](int p) {
    const std::size_t from = PartStart(n, p), to = PartStart(n, p + 1);
    std::string& buffer = buffers[p];
    std::size_t most = 0;
    for (std::size_t i = from; i < to; ++i) most += room(i);
    buffer.reserve(most);
    std::vector<std::uint64_t> starts(to - from + 1);
    for (std::size_t i = from; i < to; ++i) {
      starts[i - from] = buffer.size();
      appendKey(i, buffer);
    }
    starts[to - from] = buffer.size();
    for (char& c : buffer) c = AsciiUpper(c);
    for (std::size_t i = from; i < to; ++i)
      keys[i] = {buffer.data() + starts[i - from],
                 static_cast<std::uint32_t>(starts[i - from + 1] - starts[i - from])};
  });
  return SortKeyTexts(keys, greaterFirst);
}

}  // namespace zk
