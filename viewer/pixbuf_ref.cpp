/*
 * Copies take a reference of their own, moves take the pointer and leave null behind, and
 * releasing goes through reset(), which does nothing on null.
 */
#include "viewer/pixbuf_ref.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace zk {

PixbufRef::PixbufRef(const PixbufRef& o) : p_(o.p_) {
  if (p_) g_object_ref(p_);
}

PixbufRef& PixbufRef::operator=(const PixbufRef& o) {
  if (this != &o) {
    if (o.p_) g_object_ref(o.p_);
    reset();
    p_ = o.p_;
  }
  return *this;
}

PixbufRef& PixbufRef::operator=(PixbufRef&& o) noexcept {
  // Moving an object onto itself would otherwise release its picture in reset() and leave null.
  if (this != &o) {
    reset();
    p_ = std::exchange(o.p_, nullptr);
  }
  return *this;
}

PixbufRef::~PixbufRef() {
  reset();
}

void PixbufRef::reset() {
  if (p_) g_object_unref(p_);
  p_ = nullptr;
}

int PixbufRef::width() const {
  return p_ ? gdk_pixbuf_get_width(p_) : 0;
}

int PixbufRef::height() const {
  return p_ ? gdk_pixbuf_get_height(p_) : 0;
}

}  // namespace zk
