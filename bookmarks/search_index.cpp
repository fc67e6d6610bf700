#include "bookmarks/search_index.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZK_HAVE_AVX2_SEARCH 1
#endif

#include "bookmarks/two_threads.h"
#include "core/allocator.h"
#include "core/text.h"

namespace zk {

namespace {

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(AsciiUpper(static_cast<char>(c)));
  return t;
}
constexpr auto kUpper = MakeUpperTable();

// Upper-cases the ASCII letters of n bytes from src into dst; answers
// whether they were all ASCII (else dst holds no meaning).
bool UpperAscii(const char* src, char* dst, std::size_t n) {
  std::size_t k = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: a byte from 'a' to 'z' loses 0x20.
  const __m128i shift = _mm_set1_epi8(static_cast<char>(128 - 'a'));
  const __m128i below = _mm_set1_epi8(static_cast<char>(-128 + 26));
  const __m128i bit = _mm_set1_epi8(0x20);
  __m128i high = _mm_setzero_si128();
  for (; k + 16 <= n; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
    high = _mm_or_si128(high, v);
    const __m128i lower = _mm_cmplt_epi8(_mm_add_epi8(v, shift), below);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k),
                     _mm_sub_epi8(v, _mm_and_si128(lower, bit)));
  }
  if (_mm_movemask_epi8(high)) return false;
#endif
  unsigned char seen = 0;
  for (; k < n; ++k) {
    const auto c = static_cast<unsigned char>(src[k]);
    seen |= c;
    dst[k] = static_cast<char>(kUpper[c]);
  }
  return (seen & 0x80) == 0;
}

// Appends the upper-cased line to out.
void AppendUpper(std::string& out, std::string_view line) {
  const std::size_t at = out.size();
  out.resize(at + line.size());
  if (!UpperAscii(line.data(), out.data() + at, line.size())) {
    out.resize(at);
    out += UpperCase(line);
  }
}

// The first place of needle in [p, end), or nullptr. A key press reads the
// whole upper-cased buffer, so this pass is what a search costs: with SSE2,
// 16 places at a time are tested for the needle's first and last byte, and
// only the few that have both are compared in full (most places fail on one
// of two bytes that are rarely both there). Without SSE2, memmem.
const char* FindNeedleSse2(const char* p, const char* end, std::string_view needle) {
  const std::size_t n = needle.size();
  const auto size = static_cast<std::size_t>(end - p);
  if (n == 0 || size < n) return n == 0 ? p : nullptr;
#if defined(__SSE2__)
  if (n >= 2) {
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    std::size_t i = 0;
    for (; i + n - 1 + 16 <= size; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + n - 1));
      auto mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
      while (mask) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
        if (n == 2 || std::memcmp(p + i + bit + 1, needle.data() + 1, n - 2) == 0)
          return p + i + bit;
        mask &= mask - 1;
      }
    }
    // The last few places, one at a time: a call of memmem costs more than
    // they do, and a narrowing search ends every line with them.
    for (; i + n <= size; ++i)
      if (p[i] == needle[0] && p[i + n - 1] == needle[n - 1] &&
          std::memcmp(p + i + 1, needle.data() + 1, n - 2) == 0)
        return p + i;
    return nullptr;
  }
#endif
  return static_cast<const char*>(memmem(p, size, needle.data(), n));
}

#if defined(ZK_HAVE_AVX2_SEARCH)

// The same with AVX2, where the processor has it: 64 places at a time, each
// tested for the needle's first, middle and last byte, so that a needle
// whose ends recur in every line ("KW" and "/" of "KW123/") is compared in
// full only where its middle matches too.
__attribute__((target("avx2"))) const char* FindNeedleAvx2(const char* p, const char* end,
                                                           std::string_view needle) {
  const std::size_t n = needle.size();
  const auto size = static_cast<std::size_t>(end - p);
  if (n < 3 || size < n + 64) return FindNeedleSse2(p, end, needle);
  const std::size_t middle = n / 2;
  const __m256i first = _mm256_set1_epi8(needle[0]);
  const __m256i mid = _mm256_set1_epi8(needle[middle]);
  const __m256i last = _mm256_set1_epi8(needle[n - 1]);
#define ZK_AT(q, want) \
  _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)), want)
  std::size_t i = 0;
  for (; i + n - 1 + 64 <= size; i += 64) {
    const char* q = p + i;
    const __m256i m0 = _mm256_and_si256(_mm256_and_si256(ZK_AT(q, first), ZK_AT(q + n - 1, last)),
                                        ZK_AT(q + middle, mid));
    const __m256i m1 =
        _mm256_and_si256(_mm256_and_si256(ZK_AT(q + 32, first), ZK_AT(q + 32 + n - 1, last)),
                         ZK_AT(q + 32 + middle, mid));
    const __m256i any = _mm256_or_si256(m0, m1);
    if (_mm256_testz_si256(any, any)) continue;
    auto mask = static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(m0))) |
                static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(m1)))
                    << 32;
    while (mask) {
      const auto bit = static_cast<std::size_t>(__builtin_ctzll(mask));
      if (std::memcmp(q + bit + 1, needle.data() + 1, n - 2) == 0) return q + bit;
      mask &= mask - 1;
    }
  }
#undef ZK_AT
  return FindNeedleSse2(p + i, end, needle);
}
#endif

const char* FindNeedle(const char* p, const char* end, std::string_view needle) {
#if defined(ZK_HAVE_AVX2_SEARCH)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return FindNeedleAvx2(p, end, needle);
#endif
  return FindNeedleSse2(p, end, needle);
}

}  // namespace

std::string UpperLine(std::string_view line) {
  std::string out;
  AppendUpper(out, line);
  return out;
}

namespace {

// Room kept before the first line, so that a line put in near the front (the
// newest bookmark in the newest-first orders) moves the lines before it, not
// the whole copy.
std::size_t FrontRoomFor(std::size_t total) {
  return std::max<std::size_t>(4096, total / 64);
}

}  // namespace

namespace {

// Writes the upper-cased line and a "\n" into base at at, moving at past
// them; false, writing nothing, when they would go past limit.
bool WriteUpper(char* base, std::size_t& at, std::size_t limit, std::string_view line) {
  if (at + line.size() + 1 > limit) return false;
  if (UpperAscii(line.data(), base + at, line.size())) {
    at += line.size();
  } else {
    const std::string up = UpperCase(line);
    if (at + up.size() + 1 > limit) return false;
    std::memcpy(base + at, up.data(), up.size());
    at += up.size();
  }
  base[at++] = '\n';
  return true;
}

}  // namespace

// How many lines ahead a copy asks for the bytes of the line it will copy.
constexpr std::size_t kAhead = 8;

template <typename LineAt>
void SearchIndex::rebuildFrom(std::size_t n, LineAt lineAt) {
  const std::size_t mid = PartStart(n, 1);
  std::size_t totals[2] = {0, 0};
  for (std::size_t i = 0; i < n; ++i) totals[i < mid ? 0 : 1] += lineAt(i).size() + 1;
  const std::size_t total = totals[0] + totals[1];
  const std::size_t room = FrontRoomFor(total);
  // The room kept after the lines for lines put in later. A little of it is
  // lent to each half of the lines while they are made, since upper-casing
  // may lengthen a line; only what is lent is ever written, so the rest
  // takes no memory until it is used.
  const std::size_t slack = total / 16;
  const std::size_t lent = 4096 + total / 512;
  starts_.clear();
  starts_.reserve(n + 1 + RoomToGrow(n));
  starts_.resize(n + 1, 0);
  starts_[0] = room;
  if (WorthTwoThreads(n)) {
    // Each half is upper-cased on a thread of its own into a part of the one
    // buffer; then the second half moves down to follow the first.
    blob_.clear();
    blob_.reserve(room + total + slack);
    AskForLargePages(blob_.data(), blob_.capacity());
    blob_.resize(room + total + 2 * lent);
    std::memset(blob_.data(), '\n', room);
    const std::size_t region[3] = {room, room + totals[0] + lent, room + total + 2 * lent};
    std::size_t ends[2] = {0, 0};
    bool fits[2] = {true, true};
    RunInTwoParts(true, [&](int p) {
      std::size_t at = region[p];
      const std::size_t from = PartStart(n, p), to = PartStart(n, p + 1);
      for (std::size_t i = from; i < to; ++i) {
        // Sorted lines lie all over the file's block: their bytes are asked
        // for a few lines ahead, so that the waits for memory overlap.
        if (i + kAhead < to) __builtin_prefetch(lineAt(i + kAhead).data());
        if (!WriteUpper(blob_.data(), at, region[p + 1], lineAt(i))) {
          fits[p] = false;
          return;
        }
        starts_[i + 1] = at;
      }
      ends[p] = at;
    });
    if (fits[0] && fits[1]) {
      const std::size_t gap = region[1] - ends[0];
      std::memmove(blob_.data() + ends[0], blob_.data() + region[1], ends[1] - region[1]);
      for (std::size_t i = mid + 1; i <= n; ++i) starts_[i] -= gap;
      blob_.resize(ends[1] - gap);
      return;
    }
    // Lines that grew by more than was lent (letters whose capitals take
    // more bytes): made again on this thread alone.
  }
  blob_.clear();
  blob_.reserve(room + total + slack);
  AskForLargePages(blob_.data(), blob_.capacity());
  blob_.assign(room, '\n');
  for (std::size_t i = 0; i < n; ++i) {
    AppendUpper(blob_, lineAt(i));
    blob_ += '\n';
    starts_[i + 1] = blob_.size();
  }
}

void SearchIndex::rebuild(const std::vector<Line>& lines) {
  rebuildFrom(lines.size(), [&lines](std::size_t i) { return std::string_view(lines[i]); });
}

void SearchIndex::rebuild(const std::vector<Line>& lines, const std::vector<std::uint32_t>& order) {
  rebuildFrom(order.size(),
              [&lines, &order](std::size_t k) { return std::string_view(lines[order[k]]); });
}

void SearchIndex::shiftFrom(std::size_t i, std::int64_t delta) {
  shiftRange(i, starts_.size(), delta);
}

void SearchIndex::shiftRange(std::size_t from, std::size_t to, std::int64_t delta) {
  for (std::size_t k = from; k < to; ++k)
    starts_[k] = static_cast<std::uint64_t>(static_cast<std::int64_t>(starts_[k]) + delta);
}

void SearchIndex::growFrontRoom(std::size_t need) {
  const std::size_t used = blob_.size() - starts_[0];
  const std::size_t room = std::max(need, FrontRoomFor(used));
  std::string blob;
  blob.reserve(room + used + used / 16);
  blob.assign(room, '\n');
  blob.append(blob_, starts_[0], used);
  shiftFrom(0, static_cast<std::int64_t>(room) - static_cast<std::int64_t>(starts_[0]));
  blob_.swap(blob);
}

void SearchIndex::set(std::size_t i, std::string_view line) {
  std::string up = UpperLine(line);
  const std::size_t from = starts_[i];
  const std::size_t oldLen = starts_[i + 1] - from - 1;
  if (up.size() == oldLen) {
    blob_.replace(from, oldLen, up);
    return;
  }
  // Another length moves one side of the copy: the shorter one.
  erase(i);
  insert(i, line);
}

void SearchIndex::append(std::string_view line) {
  AppendUpper(blob_, line);
  blob_ += '\n';
  starts_.push_back(blob_.size());
}

void SearchIndex::insert(std::size_t i, std::string_view line) {
  if (i == size()) return append(line);
  std::string up = UpperLine(line);
  up += '\n';
  const std::size_t len = up.size();
  if (i < size() / 2) {
    // The lines before it move towards the front, into the room there.
    if (starts_[0] < len) growFrontRoom(len);
    const std::size_t first = starts_[0];
    const std::size_t at = starts_[i];
    std::memmove(blob_.data() + first - len, blob_.data() + first, at - first);
    std::memcpy(blob_.data() + at - len, up.data(), len);
    shiftRange(0, i, -static_cast<std::int64_t>(len));
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(i), at - len);
    return;
  }
  const std::size_t from = starts_[i];
  blob_.insert(from, up);
  starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(i), from);
  shiftFrom(i + 1, static_cast<std::int64_t>(len));
}

void SearchIndex::erase(std::size_t i) {
  const std::size_t from = starts_[i];
  const std::size_t len = starts_[i + 1] - from;
  if (i < size() / 2) {
    // The lines before it move back by its length; the front room grows.
    const std::size_t first = starts_[0];
    std::memmove(blob_.data() + first + len, blob_.data() + first, from - first);
    shiftRange(0, i, static_cast<std::int64_t>(len));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
  blob_.erase(from, len);
  starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(i));
  shiftFrom(i, -static_cast<std::int64_t>(len));
}

void SearchIndex::reorder(const std::vector<std::uint32_t>& order) {
  // Copied into a new buffer in the new order, so the search still reads
  // memory front to back; each half of the new order on a thread of its own.
  const std::size_t used = blob_.size() - starts_[0];
  const std::size_t room = FrontRoomFor(used);
  std::vector<std::uint64_t> starts;
  starts.reserve(order.size() + 1 + RoomToGrow(order.size()));
  starts.resize(order.size() + 1);
  starts[0] = room;
  for (std::size_t k = 0; k < order.size(); ++k)
    starts[k + 1] = starts[k] + (starts_[order[k] + 1] - starts_[order[k]]);
  std::string blob;
  blob.reserve(std::max(blob_.capacity(), room + used + used / 16));
  blob.resize(room + used);
  std::memset(blob.data(), '\n', room);
  RunInTwoParts(WorthTwoThreads(order.size()), [&](int p) {
    char* dst = blob.data();
    const char* src = blob_.data();
    for (std::size_t k = PartStart(order.size(), p); k < PartStart(order.size(), p + 1); ++k)
      std::memcpy(dst + starts[k], src + starts_[order[k]], starts[k + 1] - starts[k]);
  });
  blob_.swap(blob);
  starts_.swap(starts);
}

namespace {

// Appends to hits the positions of the lines from..to-1 of a search copy
// (its buffer and line starts) that contain needle, which holds no line
// break.
void FindIn(const std::string& blob, const std::vector<std::uint64_t>& starts, std::size_t from,
            std::size_t to, std::string_view needle, std::vector<std::uint32_t>& hits) {
  const char* base = blob.data();
  const char* end = base + starts[to];
  const char* p = base + starts[from];
  const auto limit = starts.begin() + static_cast<std::ptrdiff_t>(to);
  auto line = starts.begin() + static_cast<std::ptrdiff_t>(from);
  while (p < end) {
    const char* hit = FindNeedle(p, end, needle);
    if (!hit) break;
    const auto off = static_cast<std::uint64_t>(static_cast<const char*>(hit) - base);
    // The last line start at or before the hit, looked for from the line
    // the scan is in with steps that double: a broad text hits the next
    // lines, a rare one lines far apart.
    auto below = line;
    std::size_t step = 1;
    auto above = below;
    for (;;) {
      const auto left = static_cast<std::size_t>(limit - below);
      above = step < left ? below + static_cast<std::ptrdiff_t>(step) : limit;
      if (above == limit || *above > off) break;
      below = above;
      step *= 2;
    }
    line = std::upper_bound(below, above, off) - 1;
    const auto idx = static_cast<std::uint32_t>(line - starts.begin());
    hits.push_back(idx);
    p = base + starts[idx + 1];
    ++line;
  }
}

}  // namespace

std::vector<std::uint32_t> SearchIndex::find(std::string_view needle) const {
  if (needle.find('\n') != std::string_view::npos) {
    // A needle with a line break could span two lines of the buffer.
    std::vector<std::uint32_t> all(size());
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<std::uint32_t>(k);
    return findAmong(needle, all);
  }
  // Each half of the lines is searched on a thread of its own: no hit spans
  // two lines, since no line holds a line break.
  std::vector<std::uint32_t> hits[2];
  const std::size_t n = size();
  RunInTwoParts(WorthTwoThreads(n), [&](int p) {
    FindIn(blob_, starts_, PartStart(n, p), PartStart(n, p + 1), needle, hits[p]);
  });
  hits[0].insert(hits[0].end(), hits[1].begin(), hits[1].end());
  return std::move(hits[0]);
}

std::vector<std::uint32_t> SearchIndex::findAmong(
    std::string_view needle, const std::vector<std::uint32_t>& candidates) const {
  // Among many candidates one pass over the whole buffer is quicker than a
  // search in each line, and finds only candidates: a line that holds the
  // needle held what the candidates were found by. (A needle with a line
  // break must stay within the lines.)
  if (candidates.size() > size() / 4 && needle.find('\n') == std::string_view::npos)
    return find(needle);
  std::vector<std::uint32_t> hits;
  for (std::uint32_t k : candidates) {
    const std::string_view up = upper(k);
    if (FindNeedle(up.data(), up.data() + up.size(), needle)) hits.push_back(k);
  }
  return hits;
}

}  // namespace zk
