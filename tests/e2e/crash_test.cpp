// The real program killed with SIGKILL at random moments while it captures
// links from the real clipboard: links.txt must always be whole, end its
// last line, and keep every bookmark it held before the kill; what a killed
// save left behind is gone after the next start.
//
// ZELKOVA_KILLS sets the number of kills (30 when unset; `make test-long`
// runs 200). Two programs in folders of their own run side by side, both
// watching the one clipboard, so the kills come twice as fast.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "support/program_runner.h"
#include "support/session_bus.h"

namespace zk {
namespace {

using test::Sh;
using Clock = std::chrono::steady_clock;

constexpr const char* kSeedLine =
    "https://seed.example/^news^4^24.05.05 09:03:07^24.05.05 09:03:07";

int KillsWanted() {
  const char* env = std::getenv("ZELKOVA_KILLS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 30;
}

void CopyToClipboard(const std::string& text) {
  Sh("printf '%s' '" + text + "' | xclip -selection clipboard -loops 0 >/dev/null 2>&1 &");
}

std::vector<std::string> LinesOf(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < content.size(); ++i)
    if (content[i] == '\n') lines.push_back(content.substr(start, i - start)), start = i + 1;
  if (start < content.size()) lines.push_back(content.substr(start));
  return lines;
}

std::vector<std::string> LeftoverSaves(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.find(".zelkova-save-") != std::string::npos) found.push_back(name);
  }
  return found;
}

// What is wrong with links.txt after a kill, given the file as it was read
// just before; empty when nothing is.
std::string Fault(const std::string& after, const std::string& before) {
  static const std::regex kCaptured(
      "https://k\\d+\\.example/\\^tag1\\^0\\^(\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d)"
      "\\^(\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d)");
  if (after.empty() || after.back() != '\n') return "the file does not end with a line feed";
  std::set<std::string> paths;
  const auto lines = LinesOf(after);
  for (const auto& line : lines) {
    std::smatch m;
    if (line != kSeedLine && !std::regex_match(line, m, kCaptured))
      return "a line that does not parse as a bookmark: " + line;
    if (!paths.insert(line.substr(0, line.find('^'))).second) return "a link twice: " + line;
  }
  const std::set<std::string> now(lines.begin(), lines.end());
  for (const auto& line : LinesOf(before))
    if (!now.count(line)) return "a stored bookmark is gone: " + line;
  return "";
}

// Whether a connection of process pid still holds one of the program's
// names on the bus at address.
bool HoldsAProgramName(const std::string& address, pid_t pid) {
  const std::string ask = "dbus-send --bus='" + address +
                          "' --print-reply=literal --dest=org.freedesktop.DBus "
                          "/org/freedesktop/DBus org.freedesktop.DBus.";
  const std::string names = test::Sh(ask + "ListNames 2>/dev/null");
  for (std::size_t at = names.find("org.zelkova."); at != std::string::npos;
       at = names.find("org.zelkova.", at + 1)) {
    const std::string name = names.substr(at, names.find_first_of(" \n", at) - at);
    const std::string owner =
        test::Sh(ask + "GetConnectionUnixProcessID string:" + name + " 2>/dev/null");
    if (owner.find(" " + std::to_string(pid)) != std::string::npos) return true;
  }
  return false;
}

struct Slot {
  std::unique_ptr<test::RunningProgram> program;
  Clock::time_point killAt;
};

TEST(CrashConsistency, KilledWhileCapturingKeepsEveryStoredBookmark) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  const int wanted = KillsWanted();
  const unsigned seed = static_cast<unsigned>(Clock::now().time_since_epoch().count());
  std::mt19937 rng(seed);
  RecordProperty("seed", std::to_string(seed));
  // The first capture comes at about 1.5 s (the start-up delay, then one
  // clipboard tick); later ones every 0.8 s. Kills fall from before the
  // window shows until a few saves later.
  std::uniform_int_distribution<int> lifeMs(300, 3000);

  std::vector<Slot> slots(2);
  for (auto& s : slots) {
    s.program = std::make_unique<test::RunningProgram>(
        std::map<std::string, std::string>{{"links.txt", std::string(kSeedLine) + "\n"}},
        std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
    s.program->launch();
    s.killAt = Clock::now() + std::chrono::milliseconds(lifeMs(rng));
  }

  int kills = 0, leftovers = 0, link = 0;
  auto nextCopy = Clock::now();
  while (kills < wanted) {
    const auto now = Clock::now();
    if (now >= nextCopy) {
      // A new link at about every clipboard tick keeps the saves coming.
      CopyToClipboard("https://k" + std::to_string(++link) + ".example/");
      nextCopy = now + std::chrono::milliseconds(700);
    }
    for (auto& s : slots) {
      if (kills >= wanted || Clock::now() < s.killAt) continue;
      test::RunningProgram& p = *s.program;
      const std::string before = p.read("links.txt");
      const pid_t killed = p.pid();
      p.killNow();
      ++kills;
      const std::string after = p.read("links.txt");
      const std::string fault = Fault(after, before);
      ASSERT_EQ(fault, "") << "kill " << kills << " (seed " << seed << ")\nbefore:\n"
                           << before << "after:\n"
                           << after;
      leftovers += static_cast<int>(LeftoverSaves(p.folder()).size());
      // The bus notices the dead connection before the next start claims
      // the program's name on it.
      ASSERT_TRUE(test::WaitFor([&] { return !HoldsAProgramName(bus.address(), killed); }));
      p.launch();
      s.killAt = Clock::now() + std::chrono::milliseconds(lifeMs(rng));
    }
    // Until the next copy or kill is due.
    Clock::time_point due = nextCopy;
    for (const auto& s : slots) due = std::min(due, s.killAt);
    std::this_thread::sleep_until(due);
  }

  // A last, ordinary start with nothing new to capture removes whatever the
  // killed saves left behind.
  CopyToClipboard("no link here");
  std::size_t stored = 0;
  for (auto& s : slots) {
    test::RunningProgram& p = *s.program;
    p.killNow();
    const std::string before = p.read("links.txt");
    ASSERT_TRUE(p.start());
    EXPECT_EQ(p.read("links.txt"), before);
    EXPECT_EQ(LeftoverSaves(p.folder()), std::vector<std::string>{});
    stored += LinesOf(before).size() - 1;
  }
  std::cout << "[ crash    ] " << kills << " kills survived, " << stored << " links captured, "
            << leftovers << " leftover temporaries seen (seed " << seed << ")\n";
  // A run in which nothing was ever captured would have tested nothing.
  EXPECT_GT(stored, static_cast<std::size_t>(wanted) / 4);
}

}  // namespace
}  // namespace zk
