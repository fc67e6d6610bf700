#include "app/line.h"

#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

namespace zk {

Line::Line(std::string_view text) {
  if (text.empty()) return;
  if (text.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("a line longer than 4 GB");
  void* block = ::operator new(sizeof(Rep) + text.size() + 1);
  rep_ = ::new (block) Rep{1, static_cast<std::uint32_t>(text.size())};
  char* bytes = reinterpret_cast<char*>(rep_ + 1);
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
}

void Line::release() noexcept {
  if (rep_ && --rep_->refs == 0) ::operator delete(rep_);
  rep_ = nullptr;
}

std::ostream& operator<<(std::ostream& out, const Line& line) { return out << line.view(); }

std::vector<Line> ToLines(const std::vector<std::string>& texts) {
  return std::vector<Line>(texts.begin(), texts.end());
}

std::vector<std::string> ToStrings(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const Line& l : lines) out.push_back(l.str());
  return out;
}

}  // namespace zk
