#include "bookmarks/search_index.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZK_HAVE_AVX2_SEARCH 1
#endif

#include "bookmarks/key_sort.h"
#include "bookmarks/two_threads.h"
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

// What a pass looks for: the needle as it is, or (folding) the needle in the
// ASCII text whose small letters count as capitals. Each byte is compared as
// (byte | mask) == want: a letter's mask folds both cases onto the small
// letter, any other byte must be itself. The first, middle and last byte are
// tested first, many places at a time.
}  // namespace

struct SearchPattern {
  std::size_t size = 0, middle = 0;
  std::string want, mask;
};

namespace {

SearchPattern MakePattern(std::string_view needle, bool fold) {
  SearchPattern p;
  p.size = needle.size();
  p.middle = needle.size() / 2;
  p.want.resize(p.size);
  p.mask.resize(p.size);
  for (std::size_t j = 0; j < p.size; ++j) {
    const char c = needle[j];
    p.mask[j] = fold && c >= 'A' && c <= 'Z' ? 0x20 : 0;
    p.want[j] = static_cast<char>(c | p.mask[j]);
  }
  return p;
}

// Whether the needle is at `at`, eight bytes at a time.
bool Matches(const char* at, const SearchPattern& p) {
  const char* want = p.want.data();
  const char* mask = p.mask.data();
  std::size_t j = 0;
  for (; j + 8 <= p.size; j += 8) {
    std::uint64_t t, m, w;
    std::memcpy(&t, at + j, 8);
    std::memcpy(&m, mask + j, 8);
    std::memcpy(&w, want + j, 8);
    if ((t | m) != w) return false;
  }
  for (; j < p.size; ++j)
    if (static_cast<char>(at[j] | mask[j]) != want[j]) return false;
  return true;
}

// The first place of the pattern in [p, end), or nullptr. A key press reads
// every line, so this pass is what a search costs: with SSE2, 16 places at a
// time are tested for the needle's first and last byte, and only the few that
// have both are compared in full (most places fail on one of two bytes that
// are rarely both there).
const char* FindNeedleSse2(const char* p, const char* end, const SearchPattern& pat) {
  const std::size_t n = pat.size;
  const auto size = static_cast<std::size_t>(end - p);
  if (size < n) return nullptr;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 2) {
    const __m128i first = _mm_set1_epi8(pat.want[0]), firstMask = _mm_set1_epi8(pat.mask[0]);
    const __m128i last = _mm_set1_epi8(pat.want[n - 1]), lastMask = _mm_set1_epi8(pat.mask[n - 1]);
    for (; i + n - 1 + 16 <= size; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + n - 1));
      auto mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstMask), first),
                                          _mm_cmpeq_epi8(_mm_or_si128(b, lastMask), last))));
      while (mask) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
        if (Matches(p + i + bit, pat)) return p + i + bit;
        mask &= mask - 1;
      }
    }
  }
#endif
  // The last few places, one at a time: a narrowing search ends every line
  // with them.
  for (; i + n <= size; ++i)
    if (Matches(p + i, pat)) return p + i;
  return nullptr;
}

#if defined(ZK_HAVE_AVX2_SEARCH)

// The same with AVX2, where the processor has it: 64 places at a time, each
// tested for the needle's first, middle and last byte, so that a needle
// whose ends recur in every line ("KW" and "/" of "KW123/") is compared in
// full only where its middle matches too.
__attribute__((target("avx2"))) const char* FindNeedleAvx2(const char* p, const char* end,
                                                           const SearchPattern& pat) {
  const std::size_t n = pat.size;
  const auto size = static_cast<std::size_t>(end - p);
  if (n < 3 || size < n + 64) return FindNeedleSse2(p, end, pat);
  const std::size_t middle = pat.middle;
  const __m256i first = _mm256_set1_epi8(pat.want[0]), firstMask = _mm256_set1_epi8(pat.mask[0]);
  const __m256i mid = _mm256_set1_epi8(pat.want[middle]);
  const __m256i midMask = _mm256_set1_epi8(pat.mask[middle]);
  const __m256i last = _mm256_set1_epi8(pat.want[n - 1]);
  const __m256i lastMask = _mm256_set1_epi8(pat.mask[n - 1]);
#define ZK_AT(q, want, fold) \
  _mm256_cmpeq_epi8(         \
      _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)), fold), want)
  std::size_t i = 0;
  for (; i + n - 1 + 64 <= size; i += 64) {
    const char* q = p + i;
    const __m256i m0 = _mm256_and_si256(
        _mm256_and_si256(ZK_AT(q, first, firstMask), ZK_AT(q + n - 1, last, lastMask)),
        ZK_AT(q + middle, mid, midMask));
    const __m256i m1 = _mm256_and_si256(
        _mm256_and_si256(ZK_AT(q + 32, first, firstMask), ZK_AT(q + 32 + n - 1, last, lastMask)),
        ZK_AT(q + 32 + middle, mid, midMask));
    const __m256i any = _mm256_or_si256(m0, m1);
    if (_mm256_testz_si256(any, any)) continue;
    auto mask = static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(m0))) |
                static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(m1)))
                    << 32;
    while (mask) {
      const auto bit = static_cast<std::size_t>(__builtin_ctzll(mask));
      if (Matches(q + bit, pat)) return q + bit;
      mask &= mask - 1;
    }
  }
#undef ZK_AT
  return FindNeedleSse2(p + i, end, pat);
}
#endif

const char* FindNeedle(const char* p, const char* end, const SearchPattern& pat) {
#if defined(ZK_HAVE_AVX2_SEARCH)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return FindNeedleAvx2(p, end, pat);
#endif
  return FindNeedleSse2(p, end, pat);
}

// Whether lines read in place, all ASCII, can hold needle: their folded
// form has no small letter and no byte above ASCII.
bool FoldedAsciiCanHold(std::string_view needle) {
  for (const char c : needle)
    if ((static_cast<unsigned char>(c) & 0x80) || (c >= 'a' && c <= 'z')) return false;
  return true;
}

// Appends to hits the positions of the lines from..to-1 that hold the
// pattern, all of whose bytes lie within [base + startAt(from), base +
// endAt(to - 1)) in ascending order. One pass from the first line's start
// to the last line's end; a hit that is not within one line's bytes (it
// runs over a line's end, or lies between lines) is passed over.
template <typename StartAt, typename EndAt, typename PositionAt>
void Scan(const char* base, std::size_t from, std::size_t to, StartAt startAt, EndAt endAt,
          PositionAt positionAt, const SearchPattern& pat, std::vector<std::uint32_t>& hits) {
  if (from >= to) return;
  const std::size_t n = pat.size;
  const char* p = base + startAt(from);
  const char* const end = base + endAt(to - 1);
  std::size_t line = from;
  while (p < end) {
    const char* hit = FindNeedle(p, end, pat);
    if (!hit) break;
    const auto off = static_cast<std::uint64_t>(hit - base);
    // The last line starting at or before the hit, looked for from the
    // line the scan is in with steps that double: a broad text hits the
    // next lines, a rare one lines far apart.
    std::size_t below = line, step = 1, above;
    for (;;) {
      above = step < to - below ? below + step : to;
      if (above == to || startAt(above) > off) break;
      below = above;
      step *= 2;
    }
    while (above - below > 1) {
      const std::size_t m = below + (above - below) / 2;
      (startAt(m) <= off ? below : above) = m;
    }
    line = below;
    if (off + n <= endAt(line)) {
      const std::uint32_t position = positionAt(line);
      if (position != 0xFFFFFFFF) hits.push_back(position);
      if (++line == to) break;
      p = base + startAt(line);
    } else {
      p = hit + 1;
    }
  }
}

// How many lines of one block it takes to read them in place; fewer are
// copied.
constexpr std::size_t kBlockLines = 64;

// How many lines ahead a pass asks for the bytes of the line it will read.
constexpr std::size_t kAhead = 8;

}  // namespace

std::string UpperLine(std::string_view line) {
  std::string out;
  AppendUpper(out, line);
  return out;
}

void SearchIndex::clear() {
  where_.clear();
  blocks_.clear();
  starts_.clear();
  sizes_.clear();
  positions_.clear();
  copies_.clear();
  copyStarts_.assign(1, 0);
  copyPositions_.clear();
  goneCopyBytes_ = 0;
}

namespace {

// Whether the non-empty lines of each block come in the order of their bytes,
// each after the one before it (as a file is read).
bool InByteOrder(const std::vector<Line>& lines) {
  const void* block = nullptr;
  const char* end = nullptr;
  for (const Line& line : lines) {
    if (line.empty()) continue;
    if (line.block() == block && line.data() < end) return false;
    block = line.block();
    end = line.data() + line.size();
  }
  return true;
}

}  // namespace

template <typename LineAt, typename PositionAt, typename LineOf>
void SearchIndex::build(std::size_t n, LineAt lineAt, PositionAt positionAt, LineOf lineOf) {
  clear();
  where_.reserve(n + RoomToGrow(n));
  where_.resize(n);
  starts_.reserve(n);
  sizes_.reserve(n);
  positions_.reserve(n);
  // Runs of ASCII lines of one block are read in place where they are long
  // enough; every other line is copied.
  std::vector<std::uint32_t> copied;
  std::vector<std::uint32_t> run;  // indexes j
  auto endRun = [&] {
    if (run.size() < kBlockLines) {
      for (const std::uint32_t j : run) copied.push_back(positionAt(j));
    } else {
      const char* base = lineAt(run.front()).data();
      blocks_.push_back({base, static_cast<std::uint32_t>(starts_.size()),
                         static_cast<std::uint32_t>(run.size()),
                         static_cast<std::uint32_t>(run.size())});
      for (const std::uint32_t j : run) {
        const Line& line = lineAt(j);
        const std::uint32_t position = positionAt(j);
        where_[position] = static_cast<std::uint32_t>(starts_.size());
        starts_.push_back(static_cast<std::uint32_t>(line.data() - base));
        sizes_.push_back(static_cast<std::uint32_t>(line.size()));
        positions_.push_back(position);
      }
    }
    run.clear();
  };
  const void* block = nullptr;
  const char* runEnd = nullptr;
  for (std::size_t j = 0; j < n; ++j) {
    const Line& line = lineAt(j);
    if (line.empty() || !IsAscii(line.view())) {
      copied.push_back(positionAt(j));
      continue;
    }
    if (line.block() != block) {
      endRun();
      block = line.block();
    } else if (line.data() < runEnd) {
      // The same bytes as a line before (a handle held twice): copied.
      copied.push_back(positionAt(j));
      continue;
    }
    run.push_back(static_cast<std::uint32_t>(j));
    runEnd = line.data() + line.size();
  }
  endRun();
  std::sort(copied.begin(), copied.end());
  // The copies: each half upper-cased on a thread of its own, then joined.
  const std::size_t m = copied.size();
  std::string parts[2];
  std::vector<std::uint64_t> ends[2];
  RunInTwoParts(WorthTwoThreads(m), [&](int p) {
    for (std::size_t c = PartStart(m, p); c < PartStart(m, p + 1); ++c) {
      // The lines copied lie all over the block: their bytes are asked for a
      // few lines ahead, so that the waits for memory overlap.
      if (c + kAhead < m) __builtin_prefetch(lineOf(copied[c + kAhead]).data());
      AppendUpper(parts[p], lineOf(copied[c]));
      parts[p] += '\n';
      ends[p].push_back(parts[p].size());
    }
  });
  const std::size_t second = parts[0].size();
  copies_ = std::move(parts[0]);
  copies_ += parts[1];
  copyStarts_.reserve(m + 1);
  copyStarts_.insert(copyStarts_.end(), ends[0].begin(), ends[0].end());
  for (const std::uint64_t e : ends[1]) copyStarts_.push_back(second + e);
  copyPositions_ = copied;
  for (std::size_t c = 0; c < m; ++c) where_[copied[c]] = kCopied | static_cast<std::uint32_t>(c);
}

void SearchIndex::rebuild(const std::vector<Line>& lines) {
  if (InByteOrder(lines)) {
    auto line = [&lines](std::size_t j) -> const Line& { return lines[j]; };
    build(
        lines.size(), line, [](std::size_t j) { return static_cast<std::uint32_t>(j); }, line);
    return;
  }
  std::vector<std::uint32_t> order(lines.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
  rebuildByPlace(lines, order);
}

void SearchIndex::rebuild(const std::vector<Line>& lines, const std::vector<std::uint32_t>& order) {
  const std::size_t n = order.size();
  if (n != lines.size() || !InByteOrder(lines)) return rebuildByPlace(lines, order);
  // Lines as read: their own order is the order of their bytes, and line j
  // is at the list position that names it.
  std::vector<std::uint32_t> positions(n);
  for (std::size_t k = 0; k < n; ++k) positions[order[k]] = static_cast<std::uint32_t>(k);
  build(
      n, [&lines](std::size_t j) -> const Line& { return lines[j]; },
      [&positions](std::size_t j) { return positions[j]; },
      [&](std::size_t k) -> const Line& { return lines[order[k]]; });
}

void SearchIndex::rebuildByPlace(const std::vector<Line>& lines,
                                 const std::vector<std::uint32_t>& order) {
  // The list positions by where their lines' bytes are: those of one block
  // come together, each block's front to back; empty lines last.
  const std::size_t n = order.size();
  std::vector<std::uint64_t> places(n);
  RunInTwoParts(WorthTwoThreads(n), [&](int p) {
    for (std::size_t k = PartStart(n, p); k < PartStart(n, p + 1); ++k) {
      const Line& line = lines[order[k]];
      places[k] = line.empty() ? ~std::uint64_t{0} : reinterpret_cast<std::uintptr_t>(line.data());
    }
  });
  const std::vector<std::uint32_t> byPlace = SortNumberKeys(places, false);
  places = {};
  auto lineOf = [&](std::size_t k) -> const Line& { return lines[order[k]]; };
  build(
      n, [&](std::size_t j) -> const Line& { return lineOf(byPlace[j]); },
      [&byPlace](std::size_t j) { return byPlace[j]; }, lineOf);
}

std::uint32_t SearchIndex::addCopy(std::string_view line, std::uint32_t position) {
  const auto c = static_cast<std::uint32_t>(copyPositions_.size());
  AppendUpper(copies_, line);
  copies_ += '\n';
  copyStarts_.push_back(copies_.size());
  copyPositions_.push_back(position);
  return kCopied | c;
}

std::size_t SearchIndex::blockOf(std::uint32_t entry) const {
  // The last block that starts at or before the entry.
  const auto b = std::upper_bound(blocks_.begin(), blocks_.end(), entry,
                                  [](std::uint32_t e, const Block& x) { return e < x.first; });
  return static_cast<std::size_t>(b - blocks_.begin()) - 1;
}

void SearchIndex::drop(std::size_t i) {
  const std::uint32_t w = where_[i];
  if (w & kCopied) {
    const std::uint32_t c = w & ~kCopied;
    copyPositions_[c] = kGone;
    goneCopyBytes_ += copyStarts_[c + 1] - copyStarts_[c];
    return;
  }
  positions_[w] = kGone;
  --blocks_[blockOf(w)].live;
}

void SearchIndex::shiftPositions(std::uint32_t from, int delta) {
  auto shift = [from, delta](std::vector<std::uint32_t>& positions) {
    for (std::uint32_t& p : positions)
      if (p != kGone && p >= from) p = static_cast<std::uint32_t>(static_cast<int64_t>(p) + delta);
  };
  shift(positions_);
  shift(copyPositions_);
}

void SearchIndex::compactCopies() {
  // Copies of lines no longer in the list are dropped once they outweigh
  // the others.
  if (goneCopyBytes_ < 65536 || goneCopyBytes_ * 2 < copies_.size()) return;
  std::string copies;
  copies.reserve(copies_.size() - goneCopyBytes_);
  std::vector<std::uint64_t> starts{0};
  std::vector<std::uint32_t> positions;
  for (std::size_t c = 0; c < copyPositions_.size(); ++c) {
    if (copyPositions_[c] == kGone) continue;
    copies.append(copies_, copyStarts_[c], copyStarts_[c + 1] - copyStarts_[c]);
    starts.push_back(copies.size());
    where_[copyPositions_[c]] = kCopied | static_cast<std::uint32_t>(positions.size());
    positions.push_back(copyPositions_[c]);
  }
  copies_.swap(copies);
  copyStarts_.swap(starts);
  copyPositions_.swap(positions);
  goneCopyBytes_ = 0;
}

void SearchIndex::set(std::size_t i, std::string_view line) {
  drop(i);
  where_[i] = addCopy(line, static_cast<std::uint32_t>(i));
  compactCopies();
}

void SearchIndex::append(std::string_view line) {
  where_.push_back(addCopy(line, static_cast<std::uint32_t>(size())));
}

void SearchIndex::insert(std::size_t i, std::string_view line) {
  shiftPositions(static_cast<std::uint32_t>(i), 1);
  where_.insert(where_.begin() + static_cast<std::ptrdiff_t>(i),
                addCopy(line, static_cast<std::uint32_t>(i)));
}

void SearchIndex::erase(std::size_t i) {
  drop(i);
  where_.erase(where_.begin() + static_cast<std::ptrdiff_t>(i));
  shiftPositions(static_cast<std::uint32_t>(i + 1), -1);
  compactCopies();
}

void SearchIndex::reorder(const std::vector<std::uint32_t>& order) {
  std::vector<std::uint32_t> where;
  where.reserve(order.size() + RoomToGrow(order.size()));
  where.resize(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::uint32_t w = where_[order[k]];
    where[k] = w;
    ((w & kCopied) ? copyPositions_[w & ~kCopied] : positions_[w]) = static_cast<std::uint32_t>(k);
  }
  where_.swap(where);
}

std::string SearchIndex::upper(std::size_t i) const {
  const std::uint32_t w = where_[i];
  if (w & kCopied) {
    const std::uint32_t c = w & ~kCopied;
    return copies_.substr(copyStarts_[c], copyStarts_[c + 1] - copyStarts_[c] - 1);
  }
  const Block* b = &blocks_[blockOf(w)];
  return UpperLine(std::string_view(b->base + starts_[w], sizes_[w]));
}

bool SearchIndex::contains(std::size_t i, const SearchPattern& exact,
                           const SearchPattern* folded) const {
  const std::uint32_t w = where_[i];
  if (w & kCopied) {
    const std::uint32_t c = w & ~kCopied;
    const char* p = copies_.data() + copyStarts_[c];
    return FindNeedle(p, copies_.data() + copyStarts_[c + 1] - 1, exact);
  }
  if (!folded) return false;
  const Block* b = &blocks_[blockOf(w)];
  const char* p = b->base + starts_[w];
  return FindNeedle(p, p + sizes_[w], *folded);
}

void SearchIndex::findInBlocks(std::string_view needle, int part,
                               std::vector<std::uint32_t>& hits) const {
  const SearchPattern pat = MakePattern(needle, true);
  for (const Block& b : blocks_) {
    if (b.live == 0) continue;  // its bytes may be gone
    const std::size_t from = b.first + PartStart(b.count, part);
    const std::size_t to = b.first + PartStart(b.count, part + 1);
    Scan(
        b.base, from, to, [this](std::size_t e) -> std::uint64_t { return starts_[e]; },
        [this](std::size_t e) -> std::uint64_t { return std::uint64_t{starts_[e]} + sizes_[e]; },
        [this](std::size_t e) { return positions_[e]; }, pat, hits);
  }
}

void SearchIndex::findInCopies(std::string_view needle, int part,
                               std::vector<std::uint32_t>& hits) const {
  const std::size_t m = copyPositions_.size();
  Scan(
      copies_.data(), PartStart(m, part), PartStart(m, part + 1),
      [this](std::size_t c) { return copyStarts_[c]; },
      [this](std::size_t c) { return copyStarts_[c + 1] - 1; },
      [this](std::size_t c) { return copyPositions_[c]; }, MakePattern(needle, false), hits);
}

std::vector<std::uint32_t> SearchIndex::find(std::string_view needle) const {
  if (needle.empty()) return {};
  const std::size_t n = size();
  const bool inBlocks = !blocks_.empty() && FoldedAsciiCanHold(needle);
  // Each half of every block and of the copies is searched on a thread of
  // its own.
  std::vector<std::uint32_t> hits[2];
  RunInTwoParts(WorthTwoThreads(n), [&](int p) {
    if (inBlocks) findInBlocks(needle, p, hits[p]);
    findInCopies(needle, p, hits[p]);
  });
  // The hits come in the order of the bytes: put in list order, by a sort
  // when they are few, else by a bit per line.
  const std::size_t total = hits[0].size() + hits[1].size();
  if (total * 64 < n || total < 64) {
    hits[0].insert(hits[0].end(), hits[1].begin(), hits[1].end());
    std::sort(hits[0].begin(), hits[0].end());
    return std::move(hits[0]);
  }
  std::vector<std::uint64_t> bits((n + 63) / 64);
  for (const auto& part : hits)
    for (const std::uint32_t k : part) bits[k >> 6] |= std::uint64_t{1} << (k & 63);
  std::vector<std::uint32_t> found;
  found.reserve(total);
  for (std::size_t w = 0; w < bits.size(); ++w)
    for (std::uint64_t word = bits[w]; word; word &= word - 1)
      found.push_back(
          static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word))));
  return found;
}

std::vector<std::uint32_t> SearchIndex::findAmong(
    std::string_view needle, const std::vector<std::uint32_t>& candidates) const {
  // Among many candidates one pass over all lines is quicker than a search
  // in each line, and finds only candidates: a line that holds the needle
  // held what the candidates were found by.
  if (candidates.size() > size() / 8) return find(needle);
  const SearchPattern exact = MakePattern(needle, false);
  const SearchPattern folded = MakePattern(needle, true);
  const bool inBlocks = FoldedAsciiCanHold(needle);
  std::vector<std::uint32_t> hits;
  for (std::uint32_t k : candidates)
    if (contains(k, exact, inBlocks ? &folded : nullptr)) hits.push_back(k);
  return hits;
}

}  // namespace zk
