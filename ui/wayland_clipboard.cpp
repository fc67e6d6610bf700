/*
 * Connects to the compositor, runs its events on the GLib main loop and takes the connection down
 * again. Connect() finds a seat and a data-control manager in blocking roundtrips; after that a
 * GSource takes over, where Prepare announces a read, Check completes or cancels it and Dispatch
 * runs the queued handlers. They share one Impl, whose lost flag marks the end of the connection.
 * Nothing is locked, so calls belong on the main loop's thread.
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

// --- the connection on the main loop --------------------------------------------

namespace {

// GLib allocates this struct and hands it back as a GSource*, so base must stay the first member
// and the rest plain data. The impl is not owned.
struct DisplaySource {
  GSource base;
  WaylandClipboard::Impl* impl;
  gpointer tag;
  bool reading;
};

gboolean Prepare(GSource* base, gint* timeout) {
  auto* s = reinterpret_cast<DisplaySource*>(base);
  *timeout = -1;
  // A ready source of higher priority can keep Check from running, so an earlier announcement may
  // still stand; a second one would need its own cancel.
  if (s->reading) return FALSE;
  // Events already queued are dispatched before anything is read.
  if (wl_display_prepare_read(s->impl->display) != 0) return TRUE;
  s->reading = true;
  // Requests must leave before the loop sleeps, or the answer it waits for never comes.
  wl_display_flush(s->impl->display);
  return FALSE;
}

// Ends the read that Prepare announced, by reading or by cancelling. A failed read has ended it
// too, so the flag is cleared first; TRUE then leads to Dispatch, which meets the same error and
// drops the connection.
gboolean Check(GSource* base) {
  auto* s = reinterpret_cast<DisplaySource*>(base);
  const GIOCondition got = g_source_query_unix_fd(base, s->tag);
  if (s->reading) {
    s->reading = false;
    if (got & G_IO_IN) {
      if (wl_display_read_events(s->impl->display) < 0) return TRUE;
    } else {
      wl_display_cancel_read(s->impl->display);
    }
  }
  return got != 0;
}

gboolean Dispatch(GSource* base, GSourceFunc, gpointer) {
  auto* s = reinterpret_cast<DisplaySource*>(base);
  const GIOCondition got = g_source_query_unix_fd(base, s->tag);
  // Queued events are handled before a hang-up is acted on, so a last selection is not skipped.
  if (wl_display_dispatch_pending(s->impl->display) < 0 || (got & (G_IO_ERR | G_IO_HUP))) {
    s->impl->loseConnection();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

// A source destroyed between Prepare and Check still has a read announced. Cancelling it needs the
// display, so the source must go before the disconnect.
void Finalize(GSource* base) {
  auto* s = reinterpret_cast<DisplaySource*>(base);
  if (s->reading) wl_display_cancel_read(s->impl->display);
  s->reading = false;
}

GSourceFuncs kDisplayFuncs = {Prepare, Check, Dispatch, Finalize, nullptr, nullptr};

// A name of 0 means not seen yet, so the first seat and the first global of each protocol win.
void OnGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  auto* impl = static_cast<WaylandClipboard::Impl*>(data);
  if (std::string_view(interface) == "wl_seat" && impl->seatName == 0) impl->seatName = name;
  for (std::size_t i = 0; i < std::size(kProtocols); ++i) {
    if (std::string_view(interface) == kProtocols[i].global && impl->managerName[i] == 0) {
      impl->managerName[i] = name;
      impl->managerVersion[i] = version;
    }
  }
}

// Must exist although it does nothing: libwayland aborts on an event whose handler is null.
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

// On failure the fields set so far stay as they are, and the destructor releases them.
bool WaylandClipboard::Impl::connect() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  // Given no name, the library would try its default socket instead of failing.
  if (!name || !*name) return false;
  display = wl_display_connect(nullptr);
  if (!display) return false;
  registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, this);
  if (wl_display_roundtrip(display) < 0) return false;
  std::size_t chosen = std::size(kProtocols);
  for (std::size_t i = 0; i < std::size(kProtocols) && chosen == std::size(kProtocols); ++i)
    if (managerName[i] != 0) chosen = i;
  // GNOME offers neither: the window's X11 watcher is all there is.
  if (chosen == std::size(kProtocols) || seatName == 0) return false;
  protocol = &kProtocols[chosen];
  // Binding above the offered version is a protocol error: offered 1 and spoken 2 binds 1, offered
  // 3 and spoken 1 binds 1.
  manager =
      static_cast<wl_proxy*>(wl_registry_bind(registry, managerName[chosen], protocol->manager,
                                              std::min(managerVersion[chosen], protocol->version)));
  seat = static_cast<wl_proxy*>(wl_registry_bind(registry, seatName, &wl_seat_interface, 1));
  device = wl_proxy_marshal_flags(manager, kManagerGetDevice, protocol->device,
                                  wl_proxy_get_version(manager), 0, nullptr, seat);
  // The listener must be in place before the next roundtrip, which dispatches the device's first
  // events.
  Listen(device, kDeviceListener, this);
  // The compositor answers with what the clipboard holds now.
  if (wl_display_roundtrip(display) < 0 || lost) return false;

  source = g_source_new(&kDisplayFuncs, sizeof(DisplaySource));
  auto* s = reinterpret_cast<DisplaySource*>(source);
  s->impl = this;
  s->reading = false;
  s->tag = g_source_add_unix_fd(source, wl_display_get_fd(display),
                                static_cast<GIOCondition>(G_IO_IN | G_IO_ERR | G_IO_HUP));
  // An answer may run a nested main loop, such as a dialog; without this, clipboard events would
  // wait until it ends.
  g_source_set_can_recurse(source, TRUE);
  g_source_attach(source, nullptr);
  return true;
}

// Reached from Dispatch and from the device's finished event, possibly both for one loss; the
// flag, set first, makes the second call do nothing.
void WaylandClipboard::Impl::loseConnection() {
  if (lost) return;
  lost = true;
  if (source) {
    g_source_destroy(source);
    g_source_unref(source);
    source = nullptr;
  }
  // Reads on their way end by themselves: their pipes close or time out.
  if (onLost) {
    auto fn = std::move(onLost);
    fn();
  }
}

// The source goes first because Finalize may need the display. Timeouts and watches hold raw
// pointers into the lists, so they are removed before the lists are freed; unfinished reads are
// never answered.
WaylandClipboard::Impl::~Impl() {
  if (source) {
    g_source_destroy(source);
    g_source_unref(source);
  }
  for (auto& r : reads) {
    if (r->timeout) g_source_remove(r->timeout);
    r->text.close();
    r->hint.close();
  }
  for (auto& w : writers) {
    if (w->watch) g_source_remove(w->watch);
    if (w->fd >= 0) ::close(w->fd);
  }
  if (!display) return;
  if (!lost) {
    for (auto& o : offered) Destroy(o->source, kSourceDestroy);
    if (current) {
      delete &TypesOf(current);
      Destroy(current, kOfferDestroy);
    }
    if (device) Destroy(device, kDeviceDestroy);
    if (manager) Destroy(manager, kManagerDestroy);
    // Disconnecting does not send what is still buffered.
    wl_display_flush(display);
  }
  // Bound at version 1, the seat has no release request, so just the local proxy is freed.
  if (seat) wl_proxy_destroy(seat);
  if (registry) wl_registry_destroy(registry);
  wl_display_disconnect(display);
}

// --- the public face ------------------------------------------------------------

WaylandClipboard::WaylandClipboard(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
WaylandClipboard::~WaylandClipboard() = default;

std::unique_ptr<WaylandClipboard> WaylandClipboard::Connect() {
  auto impl = std::make_shared<Impl>();
  if (!impl->connect()) return nullptr;
  return std::unique_ptr<WaylandClipboard>(new WaylandClipboard(std::move(impl)));
}

bool WaylandClipboard::alive() const {
  return !impl_->lost;
}

// A handler set after the loss never runs; alive() tells that case.
void WaylandClipboard::onLost(std::function<void()> lost) {
  impl_->onLost = std::move(lost);
}

// A second call swaps the handler without reading again. If no selection has been announced yet,
// the first one starts the read.
void WaylandClipboard::watch(Answer changed) {
  impl_->changed = std::move(changed);
  if (impl_->watching) return;
  impl_->watching = true;
  if (impl_->selectionKnown) impl_->startRead(impl_->current, nullptr);
}

// The answer may run inside this call, when the connection is lost or nothing can be read;
// otherwise it comes later from the main loop. After a loss it is marked incomplete, so it does
// not pass for an empty clipboard.
void WaylandClipboard::requestText(Answer done) {
  if (impl_->lost) {
    ClipboardContent none;
    none.complete = false;
    done(none);
    return;
  }
  impl_->startRead(impl_->current, std::move(done));
}

void WaylandClipboard::setText(const std::string& text) {
  impl_->setText(text);
}

}  // namespace zk
