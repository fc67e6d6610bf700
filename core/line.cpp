/*
 * Allocates and frees the counted storage behind lines. The count and the text after it share one
 * allocation, made for a single line or for a block that many lines are cut from. Whoever drops
 * the last share frees it, so a block's bytes can outlive the LineBlock.
 */
#include "core/line.h"

#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>

#include "core/allocator.h"

namespace zk {

namespace {

constexpr std::size_t kMaxLine = 0xFFFFFFFFu;

}  // namespace

Line::Line(std::string_view text) {
  if (text.empty()) return;
  if (text.size() >= kMaxLine) throw std::length_error("a line of 4 GiB or more");
  // For "abc" this is 4 + 3 + 1 = 8 bytes: count, text and closing '\0'.
  void* block = ::operator new(sizeof(Rep) + text.size() + 1);
  rep_ = ::new (block) Rep{1};
  size_ = static_cast<std::uint32_t>(text.size());
  char* bytes = reinterpret_cast<char*>(rep_ + 1);
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
}

void Line::release() noexcept {
  // Even for a line cut from a block, rep_ is the allocation's start; offset_ holds the position.
  if (rep_ && --rep_->refs == 0) ::operator delete(rep_);
  rep_ = nullptr;
  offset_ = 0;
  size_ = 0;
}

LineBlock::LineBlock(std::size_t capacity) {
  if (capacity >= kMaxLine) throw std::length_error("a block of 4 GiB or more");
  rep_ = ::new (::operator new(sizeof(Line::Rep) + capacity)) Line::Rep{1};
  AskForLargePages(rep_, sizeof(Line::Rep) + capacity);
}

LineBlock::~LineBlock() {
  if (--rep_->refs == 0) ::operator delete(rep_);
}

Line LineBlock::line(std::size_t offset, std::size_t size) const noexcept {
  Line l;
  // An empty line takes no share, so it keeps no block alive.
  if (size == 0) return l;
  ++rep_->refs;
  l.rep_ = rep_;
  l.offset_ = static_cast<std::uint32_t>(offset);
  l.size_ = static_cast<std::uint32_t>(size);
  return l;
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
