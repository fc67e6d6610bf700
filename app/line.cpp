/*
 * Builds and frees lines whose text sits in one heap block, right behind its reference count.
 */
#include "app/line.h"

#include <cstring>
#include <new>
#include <ostream>

namespace zk {

Line::Line(std::string_view text) {
  // An empty text allocates nothing, so release has to cope with a null rep_.
  if (text.empty()) return;
  void* block = ::operator new(sizeof(Rep) + text.size() + 1);
  rep_ = ::new (block) Rep{1};
  size_ = text.size();
  char* bytes = reinterpret_cast<char*>(rep_ + 1);
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
}

// The last holder frees the block; clearing both fields makes a second release do nothing.
void Line::release() noexcept {
  if (rep_ && --rep_->refs == 0) ::operator delete(rep_);
  rep_ = nullptr;
  size_ = 0;
}

std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << line.view();
}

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
