#include "explorer/file_types.h"

#include <cstdlib>

#include "core/paths.h"
#include "core/text.h"

namespace zk {

namespace {

constexpr std::int64_t kKilo = 1000;
constexpr std::int64_t kMega = 1000 * kKilo;
constexpr std::int64_t kGiga = 1000 * kMega;
constexpr std::int64_t kTera = 1000 * kGiga;

}  // namespace

std::string_view Extension(std::string_view path) {
  const std::string_view name = NamePart(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot);
}

bool TextInList(std::string_view text, ExtensionList list) {
  if (text.empty()) return false;
  // An extension is short: its upper-cased copy stays in the string itself,
  // and an ASCII one takes UpperCase's quick path.
  const std::string up = UpperCase(text);
  for (std::string_view entry : list)
    if (!entry.empty() && up.find(entry) != std::string_view::npos) return true;
  return false;
}

bool IsImageFile(std::string_view path) {
  return TextInList(Extension(path), ImageExtensions);
}

std::string FormatSizeShort(std::int64_t n) {
  if (n == -1) return {};
  std::int64_t unit = 1;
  const char* name = "B";
  if (n > kTera) {
    unit = kTera;
    name = "TB";
  } else if (n > kGiga) {
    unit = kGiga;
    name = "GB";
  } else if (n > kMega) {
    unit = kMega;
    name = "MB";
  } else if (n > kKilo) {
    unit = kKilo;
    name = "KB";
  }
  // Hundredths in whole numbers, so that a half is a half and goes up (a
  // double quotient would turn 1.005 into 1.00499...). Below 1001 the unit is
  // one byte and nothing is rounded, negative counts included.
  const std::int64_t whole = n / unit;
  const std::int64_t rest = n % unit;
  std::int64_t hundredths = whole * 100 + (rest * 100 + unit / 2) / unit;
  std::string out;
  if (hundredths < 0) {
    out = "-";
    hundredths = -hundredths;
  }
  const std::int64_t cents = hundredths % 100;
  out += std::to_string(hundredths / 100);
  out += '.';
  out += static_cast<char>('0' + cents / 10);
  out += static_cast<char>('0' + cents % 10);
  out += ' ';
  out += name;
  return out;
}

std::string FormatSizeBytes(std::int64_t n) {
  const char* templ = "# bytes";
  if (n > kTera)
    templ = "# ### ### ### ### bytes";
  else if (n > kGiga)
    templ = "# ### ### ### bytes";
  else if (n > kMega)
    templ = "# ### ### bytes";
  else if (n > kKilo)
    templ = "# ### bytes";
  const std::string digits = std::to_string(n < 0 ? -static_cast<std::uint64_t>(n) : n);
  const std::string_view t(templ);
  std::size_t places = 0;
  for (char c : t) places += c == '#';

  // Digits fill the places from the right; the ones left over go in front
  // of the first place.
  std::string out = n < 0 ? "-" : "";
  std::size_t next = 0;  // next digit to write
  const std::size_t lead = digits.size() > places ? digits.size() - places : 0;
  std::size_t place = 0;
  for (char c : t) {
    if (c != '#') {
      out += c;
      continue;
    }
    if (place == 0) {
      out.append(digits, 0, lead);
      next = lead;
    }
    // Place k of the p places takes a digit when k >= p - (digits after lead).
    const std::size_t remaining = digits.size() - lead;
    if (place >= places - remaining) out += digits[next++];
    ++place;
  }
  return out;
}

}  // namespace zk
