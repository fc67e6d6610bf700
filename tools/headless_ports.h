// The ports the command-line tools give the writer (core/file_writer.h):
// there is no window, so a message meant for a dialog is kept for the
// command to print as its reason for failing, and work runs at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ports.h"
#include "core/system_clock.h"

namespace zk {

// Message boxes are kept, so that a command can end with the reason a save
// failed. Every question is answered No: a command line has nobody to ask.
class HeadlessDialogs : public Dialogs {
 public:
  std::optional<std::string> inputText(const std::string&, const std::string&,
                                       const std::string&) override {
    return std::nullopt;
  }
  void messageBox(const std::string& text) override { messages.push_back(text); }
  bool confirm(const std::string&) override { return false; }
  std::optional<Color> chooseColor(Color) override { return std::nullopt; }
  std::optional<std::string> chooseFont(const std::string&) override { return std::nullopt; }
  std::optional<std::string> chooseFolder() override { return std::nullopt; }

  std::vector<std::string> messages;
};

// Work runs at once, on the calling thread.
class InlineWorker : public Worker {
 public:
  void run(std::function<void()> work, std::function<void()> done) override;
  void post(std::function<void()> fn) override { fn(); }
};

}  // namespace zk
