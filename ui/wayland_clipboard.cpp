#include "ui/wayland_clipboard.h"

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
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace zk {

namespace {

// Password managers mark what they copy with this type and the value
// "secret"; such text is neither shown nor kept.
constexpr const char* kSecretHint = "x-kde-passwordManagerHint";
constexpr std::size_t kMaxHintBytes = 64;
// Text types by preference. X11 programs reach the Wayland clipboard
// through XWayland, which offers their X11 target names.
constexpr const char* kUtf8Types[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};
constexpr const char* kLatin1Type = "STRING";
// What this program offers when it puts a text on the clipboard.
constexpr const char* kOfferedTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain",
                                         "TEXT", "STRING"};
// An offer naming more types than this is not kept whole; a text type
// comes early in any real one.
constexpr std::size_t kMaxOfferedTypes = 128;

// Request numbers: the same in both protocols.
constexpr std::uint32_t kManagerCreateSource = 0;
constexpr std::uint32_t kManagerGetDevice = 1;
constexpr std::uint32_t kManagerDestroy = 2;
constexpr std::uint32_t kDeviceSetSelection = 0;
constexpr std::uint32_t kDeviceDestroy = 1;
constexpr std::uint32_t kSourceOffer = 0;
constexpr std::uint32_t kSourceDestroy = 1;
constexpr std::uint32_t kOfferReceive = 0;
constexpr std::uint32_t kOfferDestroy = 1;

struct Protocol {
  const char* global;
  const wl_interface* manager;
  const wl_interface* device;
  const wl_interface* source;
  const wl_interface* offer;
  std::uint32_t version;  // the newest version this program speaks
};

// The newer protocol first: a compositor offering both is served by it.
const Protocol kProtocols[] = {
    {"ext_data_control_manager_v1", &ext_data_control_manager_v1_interface,
     &ext_data_control_device_v1_interface, &ext_data_control_source_v1_interface,
     &ext_data_control_offer_v1_interface, 1},
    {"zwlr_data_control_manager_v1", &zwlr_data_control_manager_v1_interface,
     &zwlr_data_control_device_v1_interface, &zwlr_data_control_source_v1_interface,
     &zwlr_data_control_offer_v1_interface, 2},
};

// Event handlers, in the order of each interface's events (the same in both
// protocols).
struct DeviceListener {
  void (*dataOffer)(void*, wl_proxy*, wl_proxy*);
  void (*selection)(void*, wl_proxy*, wl_proxy*);
  void (*finished)(void*, wl_proxy*);
  void (*primarySelection)(void*, wl_proxy*, wl_proxy*);
};
struct SourceListener {
  void (*send)(void*, wl_proxy*, const char*, std::int32_t);
  void (*cancelled)(void*, wl_proxy*);
};
struct OfferListener {
  void (*offer)(void*, wl_proxy*, const char*);
};

template <typename Listener>
void Listen(wl_proxy* proxy, const Listener& listener, void* data) {
  wl_proxy_add_listener(proxy, reinterpret_cast<void (**)(void)>(const_cast<Listener*>(&listener)),
                        data);
}

void Destroy(wl_proxy* proxy, std::uint32_t opcode) {
  wl_proxy_marshal_flags(proxy, opcode, nullptr, wl_proxy_get_version(proxy),
                         WL_MARSHAL_FLAG_DESTROY);
}

// The types one offer names.
struct OfferTypes {
  std::vector<std::string> types;
  bool has(const char* type) const {
    return std::find(types.begin(), types.end(), type) != types.end();
  }
};

OfferTypes& TypesOf(wl_proxy* offer) {
  return *static_cast<OfferTypes*>(wl_proxy_get_user_data(offer));
}

struct Read;

// One pipe of a read.
struct Channel {
  Read* read = nullptr;
  int fd = -1;
  guint watch = 0;
  std::size_t limit = 0;
  std::string bytes;
  void close() {
    if (watch) g_source_remove(watch);
    watch = 0;
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// One read of one selection: its text, and the password manager's hint
// when the offer names it. Each comes through a pipe of its own.
struct Read {
  WaylandClipboard::Impl* impl = nullptr;
  Channel text, hint;
  bool latin1 = false;
  bool complete = true;
  // Another selection was made before this one was read in full.
  bool superseded = false;
  bool done = false;
  guint timeout = 0;
  ClipboardContent content;
  WaylandClipboard::Answer answer;  // a single request; none for the watch
};

// A text this program put on the clipboard.
struct Offered {
  WaylandClipboard::Impl* impl = nullptr;
  wl_proxy* source = nullptr;
  std::string text;
};

// One answer to a program that asked for that text, written as fast as its
// pipe takes it.
struct Writer {
  WaylandClipboard::Impl* impl = nullptr;
  int fd = -1;
  guint watch = 0;
  std::string text;
  std::size_t written = 0;
};

}  // namespace

struct WaylandClipboard::Impl {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_proxy* seat = nullptr;
  wl_proxy* manager = nullptr;
  wl_proxy* device = nullptr;
  const Protocol* protocol = nullptr;
  GSource* source = nullptr;
  bool lost = false;
  std::function<void()> onLost;

  // Globals seen while listening to the registry.
  std::uint32_t seatName = 0;
  std::uint32_t managerName[2] = {0, 0};
  std::uint32_t managerVersion[2] = {0, 0};

  wl_proxy* current = nullptr;  // the offer of the clipboard now, if any
  bool selectionKnown = false;
  bool watching = false;
  Answer changed;
  std::list<std::unique_ptr<Read>> reads;  // in the order of the selections
  std::list<std::unique_ptr<Offered>> offered;
  std::list<std::unique_ptr<Writer>> writers;

  ~Impl();
  bool connect();
  void flush() {
    if (display && !lost) wl_display_flush(display);
  }

  void startRead(wl_proxy* offer, Answer answer);
  void openChannel(Read& r, Channel& ch, wl_proxy* offer, const char* type, std::size_t limit);
  void settle(Read* r);
  void finish(Read* r, bool timedOut);
  void deliver();
  void selection(wl_proxy* offer);
  void setText(const std::string& text);
  void write(Offered* o, int fd);
  void loseConnection();

  static const DeviceListener kDeviceListener;
  static const SourceListener kSourceListener;
  static const OfferListener kOfferListener;
};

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

// --- putting a text on the clipboard -------------------------------------------

namespace {

gboolean OnWritable(gint, GIOCondition, gpointer data) {
  auto* w = static_cast<Writer*>(data);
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
  list.remove_if([w](const std::unique_ptr<Writer>& p) { return p.get() == w; });
  return G_SOURCE_REMOVE;
}

}  // namespace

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
  w->watch = g_unix_fd_add(fd, G_IO_OUT, OnWritable, w.get());
  writers.push_back(std::move(w));
}

void WaylandClipboard::Impl::setText(const std::string& text) {
  if (lost) return;
  wl_proxy* source = nullptr;
  if (!text.empty()) {
    source = wl_proxy_marshal_flags(manager, kManagerCreateSource, protocol->source,
                                    wl_proxy_get_version(manager), 0, nullptr);
    auto o = std::make_unique<Offered>();
    o->impl = this;
    o->source = source;
    o->text = text;
    Listen(source, kSourceListener, o.get());
    for (const char* type : kOfferedTypes)
      wl_proxy_marshal_flags(source, kSourceOffer, nullptr, wl_proxy_get_version(source), 0, type);
    offered.push_back(std::move(o));
  }
  // No source clears the clipboard.
  wl_proxy_marshal_flags(device, kDeviceSetSelection, nullptr, wl_proxy_get_version(device), 0,
                         source);
  flush();
}

// --- the connection on the main loop --------------------------------------------

namespace {

struct DisplaySource {
  GSource base;
  WaylandClipboard::Impl* impl;
  gpointer tag;
  bool reading;
};

gboolean Prepare(GSource* base, gint* timeout) {
  auto* s = reinterpret_cast<DisplaySource*>(base);
  *timeout = -1;
  if (s->reading) return FALSE;
  // Events already queued are dispatched before anything is read.
  if (wl_display_prepare_read(s->impl->display) != 0) return TRUE;
  s->reading = true;
  wl_display_flush(s->impl->display);
  return FALSE;
}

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
  if (wl_display_dispatch_pending(s->impl->display) < 0 || (got & (G_IO_ERR | G_IO_HUP))) {
    s->impl->loseConnection();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

void Finalize(GSource* base) {
  auto* s = reinterpret_cast<DisplaySource*>(base);
  if (s->reading) wl_display_cancel_read(s->impl->display);
  s->reading = false;
}

GSourceFuncs kDisplayFuncs = {Prepare, Check, Dispatch, Finalize, nullptr, nullptr};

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

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

bool WaylandClipboard::Impl::connect() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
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
  manager =
      static_cast<wl_proxy*>(wl_registry_bind(registry, managerName[chosen], protocol->manager,
                                              std::min(managerVersion[chosen], protocol->version)));
  seat = static_cast<wl_proxy*>(wl_registry_bind(registry, seatName, &wl_seat_interface, 1));
  device = wl_proxy_marshal_flags(manager, kManagerGetDevice, protocol->device,
                                  wl_proxy_get_version(manager), 0, nullptr, seat);
  Listen(device, kDeviceListener, this);
  // The compositor answers with what the clipboard holds now.
  if (wl_display_roundtrip(display) < 0 || lost) return false;

  source = g_source_new(&kDisplayFuncs, sizeof(DisplaySource));
  auto* s = reinterpret_cast<DisplaySource*>(source);
  s->impl = this;
  s->reading = false;
  s->tag = g_source_add_unix_fd(source, wl_display_get_fd(display),
                                static_cast<GIOCondition>(G_IO_IN | G_IO_ERR | G_IO_HUP));
  g_source_set_can_recurse(source, TRUE);
  g_source_attach(source, nullptr);
  return true;
}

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
    wl_display_flush(display);
  }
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

void WaylandClipboard::onLost(std::function<void()> lost) {
  impl_->onLost = std::move(lost);
}

void WaylandClipboard::watch(Answer changed) {
  impl_->changed = std::move(changed);
  if (impl_->watching) return;
  impl_->watching = true;
  if (impl_->selectionKnown) impl_->startRead(impl_->current, nullptr);
}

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
