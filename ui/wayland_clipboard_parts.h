// The inside of WaylandClipboard (ui/wayland_clipboard.h), shared by its
// three parts: the connection on the main loop (wayland_clipboard.cpp),
// reading selections (wayland_clipboard_read.cpp) and offering a text
// (wayland_clipboard_write.cpp). Only these files include it.
#pragma once

#include <glib.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "ext-data-control-v1-client-protocol.h"
#include "ui/wayland_clipboard.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace zk {

namespace data_control {

// Password managers mark what they copy with this type and the value
// "secret"; such text is neither shown nor kept.
inline constexpr const char* kSecretHint = "x-kde-passwordManagerHint";
inline constexpr std::size_t kMaxHintBytes = 64;
// Text types by preference. X11 programs reach the Wayland clipboard
// through XWayland, which offers their X11 target names.
inline constexpr const char* kUtf8Types[] = {"text/plain;charset=utf-8", "UTF8_STRING",
                                             "text/plain"};
inline constexpr const char* kLatin1Type = "STRING";
// What this program offers when it puts a text on the clipboard.
inline constexpr const char* kOfferedTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING",
                                                "text/plain", "TEXT", "STRING"};
// An offer naming more types than this is not kept whole; a text type
// comes early in any real one.
inline constexpr std::size_t kMaxOfferedTypes = 128;

// Request numbers: the same in both protocols.
inline constexpr std::uint32_t kManagerCreateSource = 0;
inline constexpr std::uint32_t kManagerGetDevice = 1;
inline constexpr std::uint32_t kManagerDestroy = 2;
inline constexpr std::uint32_t kDeviceSetSelection = 0;
inline constexpr std::uint32_t kDeviceDestroy = 1;
inline constexpr std::uint32_t kSourceOffer = 0;
inline constexpr std::uint32_t kSourceDestroy = 1;
inline constexpr std::uint32_t kOfferReceive = 0;
inline constexpr std::uint32_t kOfferDestroy = 1;

struct Protocol {
  const char* global;
  const wl_interface* manager;
  const wl_interface* device;
  const wl_interface* source;
  const wl_interface* offer;
  std::uint32_t version;  // the newest version this program speaks
};

// The newer protocol first: a compositor offering both is served by it.
inline const Protocol kProtocols[] = {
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

inline void Destroy(wl_proxy* proxy, std::uint32_t opcode) {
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

inline OfferTypes& TypesOf(wl_proxy* offer) {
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

}  // namespace data_control

using namespace data_control;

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

}  // namespace zk
