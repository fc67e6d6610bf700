#include "viewer/resize_dialog.h"

#include <optional>
#include <string_view>

namespace zk {
namespace {

bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
}

// A decimal whole number at the start of s, taken off it; none when s does
// not start with a digit or the number does not fit.
std::optional<int> TakeNumber(std::string_view& s) {
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  long long v = 0;
  while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
    v = v * 10 + (s.front() - '0');
    if (v > 1'000'000) return std::nullopt;
    s.remove_prefix(1);
  }
  return static_cast<int>(v);
}

// The size: a number, then blanks and a "%" if given (percent tells).
std::optional<int> TakeSize(std::string_view& s, bool* percent = nullptr) {
  SkipBlanks(s);
  const auto size = TakeNumber(s);
  if (!size) return std::nullopt;
  std::string_view rest = s;
  SkipBlanks(rest);
  if (!rest.empty() && rest.front() == '%') {
    rest.remove_prefix(1);
    s = rest;
    if (percent) *percent = true;
  }
  return size;
}

}  // namespace

ResizeAnswer ParseJpgAnswer(const std::string& answer) {
  ResizeAnswer a;
  std::string_view s = answer;
  bool percent = false;
  const auto size = TakeSize(s, &percent);
  if (!size) return a;
  // Between the two: blanks, a comma, or a comma with blanks around it; a
  // "%" right after the size parts them as well.
  const std::size_t before = s.size();
  SkipBlanks(s);
  if (!s.empty() && s.front() == ',') {
    s.remove_prefix(1);
    SkipBlanks(s);
  } else if (s.size() == before && !percent) {
    return a;
  }
  const auto quality = TakeNumber(s);
  SkipBlanks(s);
  if (!quality || !s.empty()) return a;
  a.percent = *size;
  a.quality = *quality;
  if (a.percent >= 2 && a.percent <= 200 && a.quality >= 10 && a.quality <= 100)
    a.kind = ResizeAnswer::Kind::Write;
  return a;
}

ResizeAnswer ParsePngAnswer(const std::string& answer) {
  ResizeAnswer a;
  std::string_view s = answer;
  const auto size = TakeSize(s);
  SkipBlanks(s);
  if (!size || !s.empty()) return a;
  a.percent = *size;
  if (a.percent >= 3 && a.percent <= 200) a.kind = ResizeAnswer::Kind::Write;
  return a;
}

}  // namespace zk
