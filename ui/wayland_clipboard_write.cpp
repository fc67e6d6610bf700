/*
 * Puts a text on the Wayland clipboard and hands it to each program that pastes it, without
 * blocking the GLib main loop. setText creates a source, lists the kOfferedTypes on it and makes
 * it the selection. When a reader asks, the source listener passes the reader's descriptor to
 * write, which queues a Writer, and OnWritable feeds it whenever the descriptor has room. Offered
 * and Writer objects live in lists owned by Impl, and the callbacks hold raw pointers into them.
 */
#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <list>
#include <string_view>
#include <vector>

#include "ext-data-control-v1-client-protocol.h"
#include "ui/wayland_clipboard_parts.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace zk {

// --- putting a text on the clipboard -------------------------------------------

namespace {

gboolean OnWritable(gint, GIOCondition, gpointer data) {
  auto* w = static_cast<Writer*>(data);
  // A full pipe keeps the watch, and the next call resumes at written. An empty text skips the
  // loop, so the reader sees end of file at once.
  while (w->written < w->text.size()) {
    const ssize_t n = ::write(w->fd, w->text.data() + w->written, w->text.size() - w->written);
    if (n > 0) {
      w->written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
    break;  // the reader left
  }
  ::close(w->fd);
  w->fd = -1;
  w->watch = 0;
  auto& list = w->impl->writers;
  // This destroys w, so nothing may touch it afterwards; the G_SOURCE_REMOVE below then ends the
  // watch.
  list.remove_if([w](const std::unique_ptr<Writer>& p) { return p.get() == w; });
  return G_SOURCE_REMOVE;
}

}  // namespace

// The type the reader asked for is ignored: every offered type gets the same bytes.
const SourceListener WaylandClipboard::Impl::kSourceListener = {
    [](void* data, wl_proxy*, const char*, std::int32_t fd) {
      auto* o = static_cast<Offered*>(data);
      o->impl->write(o, fd);
    },
    [](void* data, wl_proxy*) {
      // Another program took the clipboard.
      auto* o = static_cast<Offered*>(data);
      Destroy(o->source, kSourceDestroy);
      o->impl->offered.remove_if([o](const std::unique_ptr<Offered>& p) { return p.get() == o; });
    },
};

void WaylandClipboard::Impl::write(Offered* o, int fd) {
  auto w = std::make_unique<Writer>();
  w->impl = this;
  w->fd = fd;
  w->text = o->text;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  // The watch gets the raw pointer, which stays valid when the unique_ptr moves into the list.
  w->watch = g_unix_fd_add(fd, G_IO_OUT, OnWritable, w.get());
  writers.push_back(std::move(w));
}

void WaylandClipboard::Impl::setText(const std::string& text) {
  if (lost) return;
  wl_proxy* offering = nullptr;
  if (!text.empty()) {
    offering = wl_proxy_marshal_flags(manager, kManagerCreateSource, protocol->source,
                                      wl_proxy_get_version(manager), 0, nullptr);
    auto o = std::make_unique<Offered>();
    o->impl = this;
    o->source = offering;
    o->text = text;
    Listen(offering, kSourceListener, o.get());
    for (const char* type : kOfferedTypes)
      wl_proxy_marshal_flags(offering, kSourceOffer, nullptr, wl_proxy_get_version(offering), 0,
                             type);
    offered.push_back(std::move(o));
  }
  // No source clears the clipboard.
  wl_proxy_marshal_flags(device, kDeviceSetSelection, nullptr, wl_proxy_get_version(device), 0,
                         offering);
  flush();
}

}  // namespace zk
