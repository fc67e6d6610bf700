// One bookmark line as an immutable, shared text. A copy is a pointer, an
// offset and the size and shares the bytes, so ViewList can hold the lines of FavList without
// a second copy of every line, and a sort moves 16-byte handles instead of
// strings. The size sits in the handle so that looking a line up in a list
// (FavIndex, ViewIndex) reads the text only of lines of the same size.
// Changing a line means putting a new Line in its place; whoever still holds
// the old handle keeps the old text.
//
// A line has its bytes to itself, or sits in a LineBlock with many others
// (a file read in large blocks: no allocation and no copy per line). A line
// is at most 4 GiB - 1 bytes long; a longer text throws std::length_error.
//
// The count is not atomic, so a handle is copied and dropped only on the
// thread whose lines it shares: the window's lines on the window's thread.
// A worker may read the bytes of those lines (the writer's snapshot) but
// never copies a handle of them; lines it makes itself (a file read again)
// are its own until it hands them over whole.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zk {

class Line {
 public:
  Line() noexcept = default;
  Line(std::string_view text);
  Line(const std::string& text) : Line(std::string_view(text)) {}
  Line(const char* text) : Line(std::string_view(text)) {}

  Line(const Line& other) noexcept : rep_(other.rep_), offset_(other.offset_), size_(other.size_) {
    if (rep_) ++rep_->refs;
  }
  Line(Line&& other) noexcept
      : rep_(std::exchange(other.rep_, nullptr)),
        offset_(std::exchange(other.offset_, 0)),
        size_(std::exchange(other.size_, 0)) {}
  Line& operator=(const Line& other) noexcept {
    Line(other).swap(*this);
    return *this;
  }
  Line& operator=(Line&& other) noexcept {
    Line(std::move(other)).swap(*this);
    return *this;
  }
  ~Line() { release(); }

  void swap(Line& other) noexcept {
    std::swap(rep_, other.rep_);
    std::swap(offset_, other.offset_);
    std::swap(size_, other.size_);
  }

  // The bytes are followed by a '\0', as in a std::string.
  const char* data() const noexcept {
    return rep_ ? reinterpret_cast<const char*>(rep_ + 1) + offset_ : "";
  }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  std::string_view view() const noexcept { return {data(), size()}; }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  // What holds the bytes: lines with the same block share one allocation, so
  // the bytes between two of them may be read too. Null for the empty text.
  const void* block() const noexcept { return rep_; }

  friend bool operator==(const Line& a, const Line& b) noexcept {
    return a.size_ == b.size_ &&
           ((a.rep_ == b.rep_ && a.offset_ == b.offset_) || a.view() == b.view());
  }
  friend bool operator==(const Line& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const Line& a, const std::string& b) noexcept { return a.view() == b; }
  friend bool operator==(const Line& a, const char* b) noexcept { return a.view() == b; }

 private:
  friend class LineBlock;
  struct Rep {
    std::uint32_t refs;
  };

  void release() noexcept;

  Rep* rep_ = nullptr;        // null for the empty text
  std::uint32_t offset_ = 0;  // where the bytes start after the Rep
  std::uint32_t size_ = 0;
};

// A block of text that lines are cut from without a copy each. The block
// stays while the LineBlock or any of its lines lives.
class LineBlock {
 public:
  // Room for capacity bytes (at most 4 GiB - 1).
  explicit LineBlock(std::size_t capacity);
  ~LineBlock();
  LineBlock(const LineBlock&) = delete;
  LineBlock& operator=(const LineBlock&) = delete;

  char* data() noexcept { return reinterpret_cast<char*>(rep_ + 1); }
  // The line of the bytes [offset, offset + size), which the caller has
  // followed with a '\0' inside the block.
  Line line(std::size_t offset, std::size_t size) const noexcept;

 private:
  Line::Rep* rep_;
};

std::ostream& operator<<(std::ostream& out, const Line& line);

std::vector<Line> ToLines(const std::vector<std::string>& texts);
std::vector<std::string> ToStrings(const std::vector<Line>& lines);

}  // namespace zk
