#include "bookmarks/key_sort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

namespace zk {

namespace {

// A line's place in a sort, with eight bytes of its key from the depth the
// sort has reached, most significant first: most comparisons end on these
// without reading the key.
struct SortItem {
  std::uint64_t prefix;
  std::uint32_t line;
};

// The bytes [depth, depth + 8) of key as a number, the missing ones 0.
std::uint64_t PrefixAt(const KeyText& key, std::size_t depth) {
  std::uint64_t v = 0;
  if (key.size >= depth + 8) {
    std::memcpy(&v, key.bytes + depth, 8);
    return __builtin_bswap64(v);
  }
  for (std::size_t k = 0; k < 8; ++k) {
    v <<= 8;
    if (depth + k < key.size) v |= static_cast<unsigned char>(key.bytes[depth + k]);
  }
  return v;
}

// The order of keys, newest first (greater first) when kDesc. Lines with
// equal keys keep their order in both.
template <bool kDesc>
class KeySort {
 public:
  explicit KeySort(const KeyText* keys) : keys_(keys) {}

  // Whether line a goes before line b, the keys being known equal before
  // depth (or depth being 0).
  bool before(std::uint32_t a, std::uint32_t b, std::size_t depth = 0) const {
    const KeyText& x = keys_[a];
    const KeyText& y = keys_[b];
    const std::size_t n = std::min(x.size, y.size);
    int c = depth < n ? std::memcmp(x.bytes + depth, y.bytes + depth, n - depth) : 0;
    if (c == 0) c = x.size < y.size ? -1 : (x.size > y.size ? 1 : 0);
    if (kDesc) c = -c;
    return c != 0 ? c < 0 : a < b;
  }

  // Sorts [first, last), whose keys are equal before depth: by eight bytes
  // at a time, and the lines that tie on them by the next eight, so that a
  // key is read mostly where it differs from the others.
  void sort(SortItem* first, SortItem* last, std::size_t depth) const {
    const auto n = static_cast<std::size_t>(last - first);
    if (n < 2) return;
    if (n <= kSmall || depth > kDeepest) {
      std::sort(first, last, [&](const SortItem& a, const SortItem& b) {
        return before(a.line, b.line, depth);
      });
      return;
    }
    depth += commonFrom(first, last, depth);
    for (SortItem* it = first; it != last; ++it) it->prefix = PrefixAt(keys_[it->line], depth);
    std::sort(first, last, [](const SortItem& a, const SortItem& b) {
      if (a.prefix != b.prefix) return kDesc ? a.prefix > b.prefix : a.prefix < b.prefix;
      return a.line < b.line;
    });
    for (SortItem* run = first; run != last;) {
      SortItem* end = run + 1;
      bool goesOn = keys_[run->line].size > depth + 8;
      for (; end != last && end->prefix == run->prefix; ++end)
        goesOn = goesOn || keys_[end->line].size > depth + 8;
      if (end - run > 1) {
        if (goesOn)
          sort(run, end, depth + 8);
        else  // every key ended within these eight bytes: the shorter first
          std::sort(run, end, [&](const SortItem& a, const SortItem& b) {
            return before(a.line, b.line, depth + 8);
          });
      }
      run = end;
    }
  }

 private:
  // Below this many lines a plain sort is quicker than another round.
  static constexpr std::size_t kSmall = 24;
  // Keys alike this far (a text pasted many times) end with a plain sort.
  static constexpr std::size_t kDeepest = 4096;

  // How many bytes from depth on every key of [first, last) shares.
  std::size_t commonFrom(const SortItem* first, const SortItem* last, std::size_t depth) const {
    const KeyText& k0 = keys_[first->line];
    std::size_t common = k0.size > depth ? k0.size - depth : 0;
    for (const SortItem* it = first + 1; it != last && common > 0; ++it) {
      const KeyText& k = keys_[it->line];
      const std::size_t most = std::min<std::size_t>(common, k.size > depth ? k.size - depth : 0);
      std::size_t same = 0;
      while (same < most && k.bytes[depth + same] == k0.bytes[depth + same]) ++same;
      common = same;
    }
    return common;
  }

  const KeyText* keys_;
};

// The number of items of a (sorted, na of them) among the first k of their
// merge with b (sorted, nb of them).
template <typename Item, typename Before>
std::size_t TakenFromA(const Item* a, std::size_t na, const Item* b, std::size_t nb, std::size_t k,
                       Before before) {
  std::size_t lo = k > nb ? k - nb : 0;
  std::size_t hi = std::min(k, na);
  while (lo < hi) {
    const std::size_t i = lo + (hi - lo) / 2;
    if (before(a[i], b[k - i - 1]))
      lo = i + 1;
    else
      hi = i;
  }
  return lo;
}

// The lines of a and b (each sorted, na and nb items) merged into out, in
// the order before gives, the items of a first among equal ones: each half
// of the merge on a thread of its own.
template <typename Item, typename Before>
void MergeLines(const Item* a, std::size_t na, const Item* b, std::size_t nb, Before before,
                std::uint32_t* out) {
  const std::size_t k = (na + nb) / 2;
  const std::size_t i = TakenFromA(a, na, b, nb, k, before);
  RunInTwoParts(true, [&](int p) {
    const Item *a0 = a, *a1 = a + i, *b0 = b, *b1 = b + (k - i);
    std::uint32_t* to = out;
    if (p == 1) a0 = a1, a1 = a + na, b0 = b1, b1 = b + nb, to += k;
    while (a0 != a1 && b0 != b1) *to++ = before(*b0, *a0) ? (b0++)->line : (a0++)->line;
    while (a0 != a1) *to++ = (a0++)->line;
    while (b0 != b1) *to++ = (b0++)->line;
  });
}

// Sorts every line's key: each half of the lines on a thread of its own,
// then the two halves merged, each half of the merge again on its own.
template <bool kDesc>
std::vector<std::uint32_t> SortKeys(const std::vector<KeyText>& keys) {
  const std::size_t n = keys.size();
  const KeySort<kDesc> order(keys.data());
  std::vector<SortItem> items(n);
  const bool two = WorthTwoThreads(n);
  const std::size_t mid = two ? PartStart(n, 1) : n;
  RunInTwoParts(two, [&](int p) {
    const std::size_t from = p == 0 ? 0 : mid, to = p == 0 ? mid : n;
    for (std::size_t i = from; i < to; ++i) items[i] = {0, static_cast<std::uint32_t>(i)};
    order.sort(items.data() + from, items.data() + to, 0);
  });
  std::vector<std::uint32_t> result(n);
  if (!two) {
    for (std::size_t i = 0; i < n; ++i) result[i] = items[i].line;
    return result;
  }
  MergeLines(
      items.data(), mid, items.data() + mid, n - mid,
      [&order](const SortItem& a, const SortItem& b) { return order.before(a.line, b.line); },
      result.data());
  return result;
}

struct NumberItem {
  std::uint64_t key;
  std::uint32_t line;
};

// Sorts the n items at items by key, equal keys in the order they have:
// least significant byte first, each pass keeping the order of the one
// before among equal bytes. spare is as long; returns the one that holds
// the result.
NumberItem* RadixSort(NumberItem* items, NumberItem* spare, std::size_t n) {
  std::array<std::array<std::uint32_t, 256>, 8> counts{};
  for (std::size_t i = 0; i < n; ++i)
    for (int b = 0; b < 8; ++b) ++counts[b][(items[i].key >> (8 * b)) & 0xFF];
  for (int b = 0; b < 8; ++b) {
    auto& count = counts[b];
    if (n == 0 || count[(items[0].key >> (8 * b)) & 0xFF] == n) continue;  // all alike
    std::uint32_t at = 0;
    for (std::uint32_t& c : count) at += std::exchange(c, at);
    for (std::size_t i = 0; i < n; ++i) spare[count[(items[i].key >> (8 * b)) & 0xFF]++] = items[i];
    std::swap(items, spare);
  }
  return items;
}

}  // namespace

std::vector<std::uint32_t> SortNumberKeys(const std::vector<std::uint64_t>& keys,
                                          bool greaterFirst) {
  const std::size_t n = keys.size();
  // The greater first is the complement's order.
  const std::uint64_t flip = greaterFirst ? ~std::uint64_t{0} : 0;
  // Each written before it is read: no time spent clearing them.
  const std::unique_ptr<NumberItem[]> items(new NumberItem[n]), spare(new NumberItem[n]);
  const bool two = WorthTwoThreads(n);
  const std::size_t mid = two ? PartStart(n, 1) : n;
  NumberItem* sorted[2] = {nullptr, nullptr};
  RunInTwoParts(two, [&](int p) {
    const std::size_t from = p == 0 ? 0 : mid, to = p == 0 ? mid : n;
    for (std::size_t i = from; i < to; ++i)
      items[i] = {keys[i] ^ flip, static_cast<std::uint32_t>(i)};
    sorted[p] = RadixSort(items.get() + from, spare.get() + from, to - from);
  });
  std::vector<std::uint32_t> result(n);
  if (!two) {
    for (std::size_t i = 0; i < n; ++i) result[i] = sorted[0][i].line;
    return result;
  }
  MergeLines(
      sorted[0], mid, sorted[1], n - mid,
      [](const NumberItem& x, const NumberItem& y) {
        return x.key != y.key ? x.key < y.key : x.line < y.line;
      },
      result.data());
  return result;
}

std::vector<std::uint32_t> SortKeyTexts(const std::vector<KeyText>& keys, bool greaterFirst) {
  return greaterFirst ? SortKeys<true>(keys) : SortKeys<false>(keys);
}

}  // namespace zk
