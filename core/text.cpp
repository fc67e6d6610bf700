/*
 * Handles text as raw bytes that may or may not be UTF-8. ForEachRun splits it into valid runs and
 * single bad bytes, and UpperCase, CharCount and FirstChars build on it, so they agree on what a
 * character is; CutChars looks only at byte patterns to avoid scanning a long text. The key
 * lookups compare through UpperCase, and FindValue relies on FindKeyLine for its line. The
 * functions share no state and report text they cannot parse through an empty optional or a
 * fallback.
 */
#include "core/text.h"

#include <glib.h>

#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zk {

namespace {

// Calls f(run, valid) for each maximal run of valid UTF-8 and for each single
// byte that is not.
template <typename F>
void ForEachRun(std::string_view s, F&& f) {
  const char* p = s.data();
  const char* end = s.data() + s.size();
  while (p < end) {
    const gchar* stop = nullptr;
    // Sets stop to the first bad byte, or to end. A zero byte counts as bad here, so it is passed
    // on alone like any other: "a\xFFb" gives "a", then "\xFF" as invalid, then "b".
    g_utf8_validate_len(p, static_cast<gsize>(end - p), &stop);
    if (stop > p) {
      f(std::string_view(p, static_cast<std::size_t>(stop - p)), true);
      p = stop;
    }
    if (p < end && stop == p) {
      f(std::string_view(p, 1), false);
      // Stepping over exactly one byte keeps the loop moving, and valid text right after it starts
      // a new run.
      ++p;
    }
  }
}

}  // namespace

bool IsAscii(std::string_view s) {
  std::size_t k = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: a byte above ASCII has its high bit set.
  __m128i high = _mm_setzero_si128();
  // Loads need no alignment. The loop stops before a partial block and leaves k for the tail: of
  // 20 bytes, 16 are tested here and 4 below.
  for (; k + 16 <= s.size(); k += 16)
    high = _mm_or_si128(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + k)));
  if (_mm_movemask_epi8(high)) return false;
#endif
  unsigned char seen = 0;
  for (; k < s.size(); ++k) seen |= static_cast<unsigned char>(s[k]);
  return (seen & 0x80) == 0;
}

std::string UpperCase(std::string_view s) {
  if (IsAscii(s)) return AsciiUpper(s);
  std::string out;
  out.reserve(s.size());
  ForEachRun(s, [&](std::string_view run, bool valid) {
    if (!valid) {
      out.append(run);
      return;
    }
    // One character at a time, so a letter never grows into several ("ß"
    // stays "ß"): a text and its upper-cased copy then match piece by piece.
    const char* p = run.data();
    const char* end = run.data() + run.size();
    while (p < end) {
      const auto c = static_cast<unsigned char>(*p);
      if (c < 0x80) {
        out += AsciiUpper(*p);
        ++p;
        continue;
      }
      // g_unichar_to_utf8 writes up to 6 bytes and no terminating zero, hence the append by
      // length.
      char buf[6];
      const gint n = g_unichar_to_utf8(g_unichar_toupper(g_utf8_get_char(p)), buf);
      out.append(buf, static_cast<std::size_t>(n));
      p = g_utf8_next_char(p);
    }
  });
  return out;
}

// An empty part is found in every s. Offsets in the upper-cased copy need not fit s, as byte
// lengths can change, so only the yes or no is given out.
bool ContainsIgnoringCase(std::string_view s, std::string_view part) {
  return UpperCase(s).find(UpperCase(part)) != std::string::npos;
}

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::size_t CharCount(std::string_view s) {
  std::size_t n = 0;
  ForEachRun(s, [&](std::string_view run, bool valid) {
    n += valid
             ? static_cast<std::size_t>(g_utf8_strlen(run.data(), static_cast<gssize>(run.size())))
             : 1;
  });
  return n;
}

std::string_view CutChars(std::string_view s, std::size_t n) {
  const auto continuation = [&](std::size_t i) {
    return (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
  };
  std::size_t end = 0;
  // Only bytes that start a character are counted, and the loop breaks at the start of number n +
  // 1: for "aéb" and n = 2 it stops at byte 3, before "b". The 4 * n limit bounds the work when
  // stray continuation bytes count for nothing.
  for (std::size_t chars = 0; end < s.size() && end < 4 * n;) {
    if (!continuation(end) && chars++ == n) break;
    ++end;
  }
  if (end < s.size()) {
    // Never end inside a character: a character is at most 4 bytes.
    for (std::size_t back = 0; back < 3 && end > 0 && continuation(end); ++back) --end;
  }
  return s.substr(0, end);
}

std::string FirstChars(std::string_view s, std::size_t n) {
  std::string out;
  ForEachRun(s, [&](std::string_view run, bool valid) {
    // Spent runs are skipped but still validated, so the time grows with all of s, unlike in
    // CutChars.
    if (n == 0) return;
    if (!valid) {
      out.append(run);
      --n;
      return;
    }
    const char* p = run.data();
    const char* end = run.data() + run.size();
    while (p < end && n > 0) {
      const char* next = g_utf8_next_char(p);
      out.append(p, static_cast<std::size_t>(next - p));
      p = next;
      --n;
    }
  });
  return out;
}

std::vector<std::string> SplitLines(std::string_view content) {
  std::vector<std::string> lines;
  ForEachLine(content, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

// Endings come out uniform: "a\r\nb" split and joined again is "a\nb\n".
std::string JoinLines(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size() + 1;
  std::string out;
  out.reserve(total);
  for (const auto& l : lines) {
    out += l;
    out += '\n';
  }
  return out;
}

std::string KeyOf(std::string_view line) {
  const auto eq = line.find('=');
  // A line without "=" gives an empty key, the same as a line that begins with "=".
  return std::string(eq == std::string_view::npos ? line.substr(0, 0) : line.substr(0, eq));
}

std::optional<std::size_t> FindKeyLine(const std::vector<std::string>& lines,
                                       std::string_view key) {
  const std::string want = UpperCase(key);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto eq = lines[i].find('=');
    if (eq == std::string::npos) continue;
    if (UpperCase(std::string_view(lines[i]).substr(0, eq)) == want) return i;
  }
  return std::nullopt;
}

std::optional<std::string> FindValue(const std::vector<std::string>& lines, std::string_view key) {
  const auto i = FindKeyLine(lines, key);
  if (!i) return std::nullopt;
  // FindKeyLine returns only lines that have "=", so find succeeds. "a=b=c" gives "b=c", and "a="
  // gives an empty value rather than nothing.
  return lines[*i].substr(lines[*i].find('=') + 1);
}

std::optional<std::int32_t> ParseInt32(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Refuses empty text and a lone sign.
  if (i == s.size()) return std::nullopt;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    // Checked at each digit, so v stays far below the 64-bit limit however long the text is.
    // 2147483648 itself must pass here because "-2147483648" is valid; without the minus it is
    // refused below.
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::int32_t ToInt32(std::string_view s, std::int32_t fallback) {
  return ParseInt32(s).value_or(fallback);
}

std::string ColorToText(Color c) {
  // Exactly "#", six digits and the terminating zero, which holds while each channel is at most
  // 255.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%.2x%.2x%.2x", Red(c), Green(c), Blue(c));
  return buf;
}

std::string DateStamp(const LocalTime& t) {
  char buf[32];
  // Two padded digits per field make stamps from one century sort by time as plain text; 2005 is
  // written as 05.
  std::snprintf(buf, sizeof buf, "%02d.%02d.%02d %02d:%02d:%02d", t.year % 100, t.month, t.day,
                t.hour, t.minute, t.second);
  return buf;
}

}  // namespace zk
