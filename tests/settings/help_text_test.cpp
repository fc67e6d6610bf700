#include "settings/help_text.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "commands/key_dispatcher.h"
#include "core/text.h"
#include "support/fakes.h"

namespace zk {
namespace {

TEST(HelpLines, HoldsTheFixedTextLineByLine) {
  const auto& lines = HelpLines();
  ASSERT_EQ(lines.size(), 56u);
  struct Row {
    std::size_t number;
    std::string text;
  };
  const Row rows[] = {
      {1, "Hyperlinks from your clipboard will be added to bookmarks automatically."},
      {3, " "},
      {4, "\"Hot Corner\" is the top center of your screen. Not really a corner."},
      {8, "========== BOOKMARKS HOTKEYS =========="},
      {12, "Alt+8, +9, +0 = sort bookmarks by number of visits, date added, date changed"},
      {19, "Alt+D = choose a folder, list it in the File Explorer and remember it"},
      {28, "F11 = resize window"},
      {31, "-f = File search. Example: filename-f"},
      {41, "Alt+J = resize and save image as JPG (size %, quality 10-100)"},
      {53, "Mouse wheel click = close image viewer"},
      {54, " "},
      {55, " "},
      {56, std::string(60, '=')},
  };
  for (const Row& r : rows) EXPECT_EQ(lines[r.number - 1], r.text) << "line " << r.number;
  for (const auto& line : lines) EXPECT_FALSE(line.empty()) << "gaps are single spaces";
}

TEST(ShowAbout, TogglesAndRebuildsTheTextEachTime) {
  test::FakeApp f;
  f.screen.setVisible(Component::PanelMessage, false);
  const auto memo = Component::MemoMessage;

  ShowAbout(f.app);
  EXPECT_TRUE(f.screen.visible(Component::PanelMessage));
  EXPECT_EQ(SplitLines(f.screen.text(memo)), HelpLines());
  EXPECT_EQ(f.screen.calls.back(), "caretStart MemoMessage");

  ShowAbout(f.app);
  EXPECT_FALSE(f.screen.visible(Component::PanelMessage));

  f.screen.calls.clear();
  ShowAbout(f.app);
  EXPECT_TRUE(f.screen.visible(Component::PanelMessage));
  EXPECT_EQ(SplitLines(f.screen.text(memo)).size(), 56u) << "not twice as many";
  EXPECT_EQ(f.screen.calls.back(), "caretStart MemoMessage");
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// The keys the help names, in its own forms: "F5", "F1-F4", "Alt+E",
// "Alt+1..4", "Alt+8, +9, +0".
std::set<std::string> KeysNamedInHelp() {
  std::set<std::string> named;
  const std::regex range(R"(F(\d+)-F(\d+))"), fkey(R"(\bF(\d+)\b)"),
      altRange(R"(Alt\+(\d)\.\.(\d))"), alt(R"(Alt\+([A-Z0-9]))"), more(R"(, \+(\d))");
  auto each = [](const std::string& text, const std::regex& re, auto fn) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
      fn(*it);
  };
  for (const std::string& line : HelpLines()) {
    const std::string head = line.substr(0, line.find(" = "));
    each(head, range, [&](const std::smatch& m) {
      for (int k = std::stoi(m[1]); k <= std::stoi(m[2]); ++k)
        named.insert("F" + std::to_string(k));
    });
    each(head, fkey, [&](const std::smatch& m) { named.insert("F" + m[1].str()); });
    each(head, altRange, [&](const std::smatch& m) {
      for (char c = m[1].str()[0]; c <= m[2].str()[0]; ++c) named.insert(std::string("Alt+") + c);
    });
    each(head, alt, [&](const std::smatch& m) { named.insert("Alt+" + m[1].str()); });
    each(head, more, [&](const std::smatch& m) { named.insert("Alt+" + m[1].str()); });
  }
  return named;
}

// The name the help would give a row's key; empty for keys it does not name
// that way (arrows, Home, Escape ...).
std::string HelpName(const KeyRow& row) {
  const int k = static_cast<int>(row.key);
  if (row.key >= Key::F1 && row.key <= Key::F12)
    return "F" + std::to_string(k - static_cast<int>(Key::F1) + 1);
  if (!row.alt) return "";
  if (row.key >= Key::A && row.key <= Key::Z)
    return std::string("Alt+") + static_cast<char>('A' + k - static_cast<int>(Key::A));
  if (row.key >= Key::Digit0 && row.key <= Key::Digit9)
    return std::string("Alt+") + static_cast<char>('0' + k - static_cast<int>(Key::Digit0));
  return "";
}

// The help and the dispatcher must not drift apart: every function key and
// Alt key with a command is named in the help, and every key the help names
// has a command.
TEST(HelpLines, NameExactlyTheKeysThatHaveACommand) {
  // F12 (a random number) has a row but the help has never listed it.
  const std::set<std::string> unlisted = {"F12"};
  std::set<std::string> commands;
  for (const KeyRow& row : KeyRows()) {
    const std::string name = HelpName(row);
    if (!name.empty() && row.run) commands.insert(name);
  }
  const std::set<std::string> named = KeysNamedInHelp();
  for (const std::string& key : commands) {
    if (unlisted.count(key)) continue;
    EXPECT_TRUE(named.count(key)) << key << " has a command but no help line";
  }
  for (const std::string& key : named)
    EXPECT_TRUE(commands.count(key)) << key << " is in the help but has no command";
}

}  // namespace
}  // namespace zk
