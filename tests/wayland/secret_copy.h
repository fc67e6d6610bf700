// A copy as a password manager on a Wayland desktop makes it: the text,
// and beside it the type x-kde-passwordManagerHint with the value "secret".
// It puts itself on the clipboard through data control and answers every
// request on a thread of its own until destroyed or replaced.
#pragma once

#include <atomic>
#include <string>
#include <thread>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_source_v1;

namespace zk::test {

class SecretCopy {
 public:
  explicit SecretCopy(std::string text);
  ~SecretCopy();
  SecretCopy(const SecretCopy&) = delete;
  SecretCopy& operator=(const SecretCopy&) = delete;

  // Whether it holds the clipboard (the compositor took the selection).
  bool ok() const { return ok_; }

  // How often the hint was asked for.
  int hintRequests() const { return hintRequests_; }

  // Answers one request for a type.
  void send(const char* type, int fd);

 private:
  void serve();

  std::string text_;
  wl_display* display_ = nullptr;
  // Every object asked for, destroyed before the disconnect.
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  zwlr_data_control_device_v1* device_ = nullptr;
  zwlr_data_control_source_v1* source_ = nullptr;
  std::atomic<bool> stop_{false};
  bool ok_ = false;
  std::atomic<int> hintRequests_{0};
  std::thread thread_;
};

}  // namespace zk::test
