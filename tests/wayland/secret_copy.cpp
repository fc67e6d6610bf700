/*
 * Puts a text on the Wayland clipboard together with a hint that marks it as a password, and
 * answers those who paste it. The constructor connects, finds the seat and the data control
 * manager, makes the offer and starts a thread. That thread runs serve(), which waits for events,
 * and a paste request goes through OnSend to send(), which writes into the asker's descriptor. The
 * destructor ends the thread before it touches the connection again.
 */
#include "wayland/secret_copy.h"

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace zk::test {

namespace {

// Clipboard managers that know this type leave the entry out of their history when its content is
// "secret".
constexpr const char* kHint = "x-kde-passwordManagerHint";
constexpr const char* kText = "text/plain;charset=utf-8";

struct Globals {
  wl_seat* seat = nullptr;
  zwlr_data_control_manager_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  auto* g = static_cast<Globals*>(data);
  // The first seat is kept and later ones are passed over.
  if (!g->seat && std::strcmp(interface, "wl_seat") == 0)
    g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  if (!g->manager && std::strcmp(interface, "zwlr_data_control_manager_v1") == 0)
    g->manager = static_cast<zwlr_data_control_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
}

// libwayland aborts when an event arrives for a null handler, so events of no interest get an
// empty one.
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

void OnSend(void* data, zwlr_data_control_source_v1*, const char* type, std::int32_t fd) {
  static_cast<SecretCopy*>(data)->send(type, fd);
}

void OnCancelled(void*, zwlr_data_control_source_v1*) {}

const zwlr_data_control_source_v1_listener kSource = {OnSend, OnCancelled};

// The clipboard's offers (our own among them) are of no use here: each is
// let go of as it comes.
void OnDataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  zwlr_data_control_offer_v1_destroy(offer);
}
void OnSelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
void OnFinished(void*, zwlr_data_control_device_v1*) {}

const zwlr_data_control_device_v1_listener kDevice = {OnDataOffer, OnSelection, OnFinished,
                                                      OnSelection};

}  // namespace

SecretCopy::SecretCopy(std::string text) : text_(std::move(text)) {
  display_ = wl_display_connect(nullptr);
  if (!display_) return;
  Globals g;
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistry, &g);
  // Waits until the globals have been announced. Before that both pointers are null.
  wl_display_roundtrip(display_);
  seat_ = g.seat;
  manager_ = g.manager;
  if (!seat_ || !manager_) return;
  device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
  zwlr_data_control_device_v1_add_listener(device_, &kDevice, this);
  source_ = zwlr_data_control_manager_v1_create_data_source(manager_);
  zwlr_data_control_source_v1_add_listener(source_, &kSource, this);
  // The types must be offered before the source becomes the selection. Offering one later is a
  // protocol error.
  zwlr_data_control_source_v1_offer(source_, kText);
  zwlr_data_control_source_v1_offer(source_, kHint);
  zwlr_data_control_device_v1_set_selection(device_, source_);
  // A negative result means that the connection failed. The thread starts after this, so the two
  // do not read events at the same time.
  ok_ = wl_display_roundtrip(display_) >= 0;
  thread_ = std::thread([this] { serve(); });
}

SecretCopy::~SecretCopy() {
  stop_ = true;
  // No thread exists if the constructor returned early.
  if (thread_.joinable()) thread_.join();
  if (!display_) return;
  // Offers read but not yet handed out are let go of by their listener.
  wl_display_roundtrip(display_);
  if (source_) zwlr_data_control_source_v1_destroy(source_);
  if (device_) zwlr_data_control_device_v1_destroy(device_);
  if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  // Disconnecting takes the offer off the clipboard.
  wl_display_disconnect(display_);
}

// Takes over the descriptor and closes it, because the reader waits for the end of the data. A
// write may accept only a part, so the loop goes on from done until all is out or a write fails.
void SecretCopy::send(const char* type, int fd) {
  const bool hint = std::strcmp(type, kHint) == 0;
  if (hint) ++hintRequests_;
  const std::string answer = hint ? std::string("secret") : text_;
  std::size_t done = 0;
  while (done < answer.size()) {
    const ssize_t n = ::write(fd, answer.data() + done, answer.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

void SecretCopy::serve() {
  // Preparing to read fails while events are still queued, so those are dispatched first.
  while (!stop_) {
    while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    pollfd p{wl_display_get_fd(display_), POLLIN, 0};
    // The wait of 50 ms bounds how long stop_ goes unnoticed. A prepared read must end in either a
    // read or a cancel.
    if (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      if (wl_display_read_events(display_) < 0) return;
    } else {
      wl_display_cancel_read(display_);
    }
    // Reading only queues the events. The handlers run here.
    if (wl_display_dispatch_pending(display_) < 0) return;
  }
}

}  // namespace zk::test
