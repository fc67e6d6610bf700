// A counted reference to a decoded picture. The count is atomic, so a
// picture decoded on the worker thread can be handed to the user-interface
// thread by copying the reference.
#pragma once

#include <utility>

typedef struct _GdkPixbuf GdkPixbuf;

namespace zk {

class PixbufRef {
 public:
  PixbufRef() = default;
  // Takes over a reference the caller owns (as gdk-pixbuf's constructors give).
  static PixbufRef Adopt(GdkPixbuf* p) { return PixbufRef(p); }
  PixbufRef(const PixbufRef& o);
  PixbufRef& operator=(const PixbufRef& o);
  PixbufRef(PixbufRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  PixbufRef& operator=(PixbufRef&& o) noexcept;
  ~PixbufRef();

  GdkPixbuf* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset();

  int width() const;
  int height() const;

 private:
  explicit PixbufRef(GdkPixbuf* p) : p_(p) {}
  GdkPixbuf* p_ = nullptr;
};

}  // namespace zk
