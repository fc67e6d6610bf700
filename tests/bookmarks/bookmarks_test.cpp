#include "bookmarks/bookmarks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

#include "core/file_io.h"
#include "core/text.h"

namespace zk {
namespace {

// The lines that contain the upper-cased needle, found by upper-casing every
// line afresh: what the kept copy must always answer.
std::vector<std::uint32_t> Reference(const Bookmarks& b, const std::string& needle) {
  std::vector<std::uint32_t> want;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (UpperCase(b[i].view()).find(needle) != std::string::npos)
      want.push_back(static_cast<std::uint32_t>(i));
  return want;
}

// The lines of texts as a file's content is read: cut from one block.
std::vector<Line> BlockLines(const std::vector<std::string>& texts) {
  std::string content;
  for (const std::string& t : texts) content += t + "\n";
  return LinesOfContent(content);
}

// Every operation of the type, in random order, over lines of ASCII,
// letters whose upper case changes length and bytes that are not UTF-8; after
// each one a fresh and a narrowing search must agree with the reference, and
// lines shared before it (a save under way) must be as they were.
TEST(Bookmarks, EveryChangeKeepsTheSearchCopyInStep) {
  const std::vector<std::string> pieces = {"a", "B", "s",    "ß", "SS",       "ﬀ", "é",
                                           "É", "σ", "^",    " ", "\xff",     "0", "ǆ",
                                           "k", "K", "\xc3", "ı", "\xe2\x82", "-"};
  std::mt19937 rng(11);
  auto word = [&](int maxLen) {
    std::string w;
    const int len = static_cast<int>(rng() % static_cast<unsigned>(maxLen)) + 1;
    for (int k = 0; k < len; ++k) w += pieces[rng() % pieces.size()];
    return w;
  };
  // Now and then a long line: put in near the front, it outgrows the room
  // kept before the first line.
  auto line = [&] { return Line(rng() % 8 == 0 ? std::string(6000, 'q') + word(3) : word(6)); };
  // Lines read from a file, searched in place while they are ASCII: held
  // twice, changed, taken out, reordered, until none of the block is left and
  // the block is freed under the search (which the address sanitizer sees).
  auto fileLines = [&](int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
      texts.push_back(rng() % 4 ? "http://ex.org/" + std::to_string(i) + "^Tag" + word(1) + "^k"
                                : word(6));
    std::vector<Line> lines = BlockLines(texts);
    lines.push_back(lines[3]);
    lines.insert(lines.begin(), lines[7]);
    return lines;
  };
  Bookmarks b;
  b.assign(fileLines(200));
  for (int round = 0; round < 900; ++round) {
    const std::size_t n = b.size();
    const auto shared = round % 2 ? b.share() : nullptr;
    const std::vector<std::string> sharedWas = shared ? ToStrings(*shared) : ToStrings({});
    switch (rng() % 6) {
      case 0:
        b.append(Line(word(6)));
        break;
      case 1:
        if (n) b.set(rng() % n, line());
        break;
      case 2:
        b.insert(n ? rng() % (n + 1) : 0, line());
        break;
      case 3:
        if (n > 1) b.erase(rng() % n);
        break;
      case 4: {
        std::vector<std::uint32_t> order(n);
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), rng);
        b.reorder(order);
        break;
      }
      default: {
        if (rng() % 8) break;
        std::vector<Line> lines;
        if (rng() % 2) {
          lines = fileLines(64 + static_cast<int>(rng() % 100));
        } else {
          for (int i = 0; i < 30; ++i) lines.emplace_back(word(6));
        }
        b.assign(std::move(lines));
        break;
      }
    }
    if (shared) {
      ASSERT_EQ(ToStrings(*shared), sharedWas) << "round " << round;
    }
    const std::string needle = UpperCase(round % 3 ? word(2) : "org/" + std::to_string(round % 10));
    ASSERT_EQ(b.find(needle), Reference(b, needle)) << "round " << round;
    const std::string longer = needle + UpperCase(word(1));
    ASSERT_EQ(b.find(longer), Reference(b, longer)) << "round " << round;
    for (std::size_t i = 0; i < b.size(); ++i)
      ASSERT_EQ(b.upper(i), UpperCase(b[i].view())) << "round " << round;
  }
}

// Lines read in place and lines copied answer alike, also once lines of the
// block are changed, taken out or moved, and a block none of whose lines is
// left (its memory freed) is not read again.
TEST(Bookmarks, LinesOfAFileAreSearchedInPlaceUntilTheLastIsGone) {
  std::vector<std::string> texts;
  for (int i = 0; i < 100; ++i)
    texts.push_back("https://Host" + std::to_string(i % 7) + ".example/" +
                    (i % 9 ? "a" : "\u00e9") + "^tag^" + std::to_string(i));
  Bookmarks b;
  b.assign(BlockLines(texts));
  b.append(Line("https://apart.example/^tag^0"));
  b.insert(50, b[10]);
  for (int step = 0; b.size() > 1; ++step) {
    SCOPED_TRACE(step);
    for (const std::string needle :
         {"HOST3", "HTTPS://HOST", "/A^", "/\u00c9^", "^1", "APART", "host"})
      ASSERT_EQ(b.find(needle), Reference(b, needle)) << needle;
    ASSERT_EQ(b.upper(0), UpperCase(b[0].view()));
    if (step % 3 == 2) {
      std::vector<std::uint32_t> order(b.size());
      std::iota(order.rbegin(), order.rend(), 0u);
      b.reorder(order);
    }
    // Any line but the one made apart from the file, so that the file's
    // lines go one by one.
    const auto apart = static_cast<std::size_t>(
        std::find(b.begin(), b.end(), "https://apart.example/^tag^0") - b.begin());
    std::size_t q = step % 3 == 1 ? b.size() / 2 : 0;
    if (q == apart) q = q + 1 < b.size() ? q + 1 : q - 1;
    if (step % 3 == 0) b.set(q, Line("https://host3.example/changed^tag^" + std::to_string(step)));
    b.erase(q);
  }
  // The file's block is freed now: a search must not read it.
  ASSERT_EQ(b[0], "https://apart.example/^tag^0");
  for (const std::string needle : {"HOST", "TAG^", "APART"})
    EXPECT_EQ(b.find(needle), Reference(b, needle)) << needle;
}

// A change that keeps the count the same must not let a remembered search
// answer for the old lines.
TEST(Bookmarks, ASameSizeEditIsSeenByTheNextNarrowingSearch) {
  Bookmarks b;
  b.assign({Line("alpha"), Line("beta")});
  EXPECT_EQ(b.find("AL"), std::vector<std::uint32_t>{0});
  b.set(1, Line("alps"));
  EXPECT_EQ(b.find("ALP"), (std::vector<std::uint32_t>{0, 1}));
}

// Whether a line has an equal elsewhere must follow every kind of change,
// one at a time (the window) or many in a row with no question between them
// (an import appends a batch, a check retags one), lines put in and taken
// out again before anyone asks included.
TEST(Bookmarks, UniqueFollowsEveryChangeAlsoInBatches) {
  std::mt19937 rng(5);
  const auto word = [&] { return Line(std::string(1, static_cast<char>('a' + rng() % 6))); };
  Bookmarks b;
  b.assign({Line("a"), Line("b"), Line("a")});
  for (int round = 0; round < 600; ++round) {
    // Mostly a few changes at a time, now and then a batch.
    const int changes = rng() % 8 == 0 ? 40 : static_cast<int>(rng() % 4);
    for (int k = 0; k < changes; ++k) {
      const std::size_t n = b.size();
      switch (rng() % 4) {
        case 0:
          b.append(word());
          break;
        case 1:
          if (n) b.set(rng() % n, word());
          break;
        case 2:
          b.insert(n ? rng() % (n + 1) : 0, word());
          break;
        default:
          if (n > 1) b.erase(rng() % n);
      }
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
      const auto same = std::count(b.begin(), b.end(), b[i]);
      ASSERT_EQ(b.unique(i), same == 1) << "round " << round << " line " << i;
    }
  }
  Bookmarks built;
  built.assign({Line("x")});
  built.append(Line("x"));
  b.assign(std::move(built));
  EXPECT_FALSE(b.unique(0));
}

// A list long enough to be loaded and reordered on two threads: the search
// index must still give each line upper-cased, in list order, the searches must
// agree with the reference, and duplicates must still be seen across the
// halves.
TEST(Bookmarks, ALongListBuiltOnTwoThreadsMatchesTheReference) {
  const std::vector<std::string> pieces = {"a", "B", "ß", "é", "\xff", "0", "kw", "σ", "^", "-"};
  std::mt19937 rng(3);
  // Read from a file: the ASCII lines are searched in place, the others
  // copied.
  std::vector<std::string> texts;
  for (int i = 0; i < 50000; ++i) {
    std::string w;
    for (int k = 0, len = static_cast<int>(rng() % 12); k < len; ++k)
      w += pieces[rng() % pieces.size()];
    texts.push_back(w + std::to_string(i % 20000));
  }
  const std::vector<Line> lines = BlockLines(texts);
  Bookmarks b;
  b.assign(lines);
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (std::size_t i = 0; i < b.size(); ++i) ASSERT_EQ(b.upper(i), UpperCase(b[i].view())) << i;
    for (const std::string needle : {"KW", "SS1", "É0", "\xff", "KWA", "-SSÉ", "B1999"})
      ASSERT_EQ(b.find(needle), Reference(b, needle)) << needle;
  };
  check("assigned");
  std::vector<std::uint32_t> order(b.size());
  std::iota(order.begin(), order.end(), 0u);
  std::shuffle(order.begin(), order.end(), rng);
  b.reorder(order);
  check("reordered");
  // Every line, since finding a hash among 50,000 guesses its place.
  std::map<std::string_view, int> counts;
  for (const Line& line : b) ++counts[line.view()];
  for (std::size_t i = 0; i < b.size(); ++i) ASSERT_EQ(b.unique(i), counts[b[i].view()] == 1) << i;
  b.append(Line("only once"));
  EXPECT_TRUE(b.unique(b.size() - 1));
  // Lines whose capitals take more bytes than they do (ɐ: two bytes, Ɐ:
  // three), copied on two threads.
  std::vector<Line> growing;
  for (int i = 0; i < 20000; ++i) growing.emplace_back("\u0250\u0250\u0250" + std::to_string(i));
  ASSERT_GT(UpperCase(growing[0].view()).size(), growing[0].size());
  b.assign(growing);
  check("grown");
}

}  // namespace
}  // namespace zk
