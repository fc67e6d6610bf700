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

// --- reading selections -------------------------------------------------------

namespace {

gboolean OnChannel(gint, GIOCondition, gpointer data) {
  auto* ch = static_cast<Channel*>(data);
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(ch->fd, buf, sizeof buf);
    if (n > 0) {
      const std::size_t room = ch->limit - ch->bytes.size();
      if (static_cast<std::size_t>(n) <= room) {
        ch->bytes.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      ch->bytes.append(buf, room);
      ch->read->complete = false;
      break;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
    if (n < 0) ch->read->complete = false;
    break;
  }
  // The watch ends with this return.
  ch->watch = 0;
  ch->close();
  ch->read->impl->settle(ch->read);
  return G_SOURCE_REMOVE;
}

gboolean OnReadTimeout(gpointer data) {
  auto* r = static_cast<Read*>(data);
  r->timeout = 0;
  r->impl->finish(r, true);
  return G_SOURCE_REMOVE;
}

}  // namespace

void WaylandClipboard::Impl::openChannel(Read& r, Channel& ch, wl_proxy* offer, const char* type,
                                         std::size_t limit) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    r.complete = false;
    return;
  }
  // Only our end waits without blocking; the writer's end stays as a
  // writer expects it.
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  wl_proxy_marshal_flags(offer, kOfferReceive, nullptr, wl_proxy_get_version(offer), 0, type,
                         fds[1]);
  ::close(fds[1]);  // the request carries a copy of it
  ch.read = &r;
  ch.fd = fds[0];
  ch.limit = limit;
  ch.watch = g_unix_fd_add(fds[0], static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                           OnChannel, &ch);
}

void WaylandClipboard::Impl::startRead(wl_proxy* offer, Answer answer) {
  auto owned = std::make_unique<Read>();
  Read* r = owned.get();
  r->impl = this;
  r->answer = std::move(answer);
  reads.push_back(std::move(owned));
  if (offer) {
    const OfferTypes& t = TypesOf(offer);
    const char* type = nullptr;
    for (const char* candidate : kUtf8Types)
      if (!type && t.has(candidate)) type = candidate;
    if (!type && t.has(kLatin1Type)) {
      type = kLatin1Type;
      r->latin1 = true;
    }
    if (type) openChannel(*r, r->text, offer, type, kMaxClipboardReadBytes);
    if (t.has(kSecretHint)) openChannel(*r, r->hint, offer, kSecretHint, kMaxHintBytes);
    flush();
  }
  if (r->text.fd >= 0 || r->hint.fd >= 0)
    r->timeout = g_timeout_add(kClipboardReadTimeoutMs, OnReadTimeout, r);
  else
    finish(r, false);
}

void WaylandClipboard::Impl::settle(Read* r) {
  if (!r->done && r->text.fd < 0 && r->hint.fd < 0) finish(r, false);
}

void WaylandClipboard::Impl::finish(Read* r, bool timedOut) {
  if (r->done) return;
  r->done = true;
  if (r->timeout) g_source_remove(r->timeout);
  r->timeout = 0;
  r->text.close();
  r->hint.close();
  ClipboardContent& c = r->content;
  if (timedOut) {
    // An owner that hangs or died mid-transfer: nothing of it is taken.
    c.complete = false;
  } else {
    c.text = std::move(r->text.bytes);
    if (r->latin1 && !c.text.empty()) {
      gsize written = 0;
      gchar* utf8 = g_convert(c.text.data(), static_cast<gssize>(c.text.size()), "UTF-8",
                              "ISO-8859-1", nullptr, &written, nullptr);
      if (utf8) c.text.assign(utf8, written);
      g_free(utf8);
    }
    c.secret = r->hint.bytes == "secret";
    // A selection replaced before its read began answers nothing at all;
    // that is no proof that the clipboard was empty.
    c.complete = r->complete && !(r->superseded && c.text.empty() && !c.secret);
  }
  deliver();
}

// Answers finished reads: a single request at once, the watch's reads in
// the order of their selections.
void WaylandClipboard::Impl::deliver() {
  bool again = true;
  while (again) {
    again = false;
    bool watchWaits = false;
    for (auto it = reads.begin(); it != reads.end(); ++it) {
      Read* r = it->get();
      const bool single = static_cast<bool>(r->answer);
      if (!r->done) {
        if (!single) watchWaits = true;
        continue;
      }
      if (!single && watchWaits) continue;
      const ClipboardContent content = r->content;
      Answer answer = single ? std::move(r->answer) : changed;
      reads.erase(it);
      if (answer) answer(content);
      // The answer may have started or finished reads of its own.
      again = true;
      break;
    }
  }
}

void WaylandClipboard::Impl::selection(wl_proxy* offer) {
  for (auto& r : reads)
    if (!r->answer) r->superseded = true;
  if (current) {
    delete &TypesOf(current);
    Destroy(current, kOfferDestroy);
  }
  current = offer;
  selectionKnown = true;
  if (watching) startRead(current, nullptr);
}

// --- the device's events --------------------------------------------------------

const OfferListener WaylandClipboard::Impl::kOfferListener = {
    [](void*, wl_proxy* offer, const char* type) {
      OfferTypes& t = TypesOf(offer);
      if (t.types.size() < kMaxOfferedTypes) t.types.emplace_back(type);
    },
};

const DeviceListener WaylandClipboard::Impl::kDeviceListener = {
    [](void*, wl_proxy*, wl_proxy* offer) { Listen(offer, kOfferListener, new OfferTypes); },
    [](void* data, wl_proxy*, wl_proxy* offer) { static_cast<Impl*>(data)->selection(offer); },
    [](void* data, wl_proxy*) {
      // The seat is gone: no more selections come.
      static_cast<Impl*>(data)->loseConnection();
    },
    [](void*, wl_proxy*, wl_proxy* offer) {
      // The primary selection (what is marked, not copied) is no copy.
      if (!offer) return;
      delete &TypesOf(offer);
      Destroy(offer, kOfferDestroy);
    },
};

}  // namespace zk
