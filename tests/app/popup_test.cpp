/*
 * Runs NumberPrompt over a table of typed answers and ShowPopupMessage twice in a row, against the
 * fake dialogs and screen of a FakeApp. The fakes record what was asked and shown, and the tests
 * compare those records.
 */
#include "app/popup.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace zk {
namespace {

TEST(NumberPrompt, ClampsToTheMaximumThenTheMinimum) {
  struct Case {
    int def, min, max;
    std::optional<std::string> answer;
    std::string result;
  };
  // 120 is cut to 100 and 10 raised to 60, while a word, an empty answer and a cancelled dialog
  // (nullopt) all give def.
  const Case cases[] = {
      {80, 60, 100, "120", "100"},
      {80, 60, 100, "10", "60"},
      {80, 60, 100, "word", "80"},
      {80, 60, 100, std::nullopt, "80"},
      {80, 60, 100, "", "80"},
      {80, 60, 100, "99", "99"},
      {0, 0, 9999, "12345", "9999"},
      {0, 0, 9999, "-3", "0"},
      {0, 0, 9999, std::nullopt, "0"},
      // A minimum above the maximum: the minimum wins, as it is applied last.
      {5, 10, 3, "7", "10"},
  };
  for (const Case& c : cases) {
    test::FakeApp f;
    f.dialogs.inputAnswers.push_back(c.answer);
    EXPECT_EQ(NumberPrompt(f.app, c.def, c.min, c.max), c.result) << c.answer.value_or("<Cancel>");
    // Must stop the test on failure, since inputs[0] is read next.
    ASSERT_EQ(f.dialogs.inputs.size(), 1u);
    EXPECT_EQ(f.dialogs.inputs[0].caption, "");
    EXPECT_EQ(f.dialogs.inputs[0].prompt, "");
    EXPECT_EQ(f.dialogs.inputs[0].initial, std::to_string(c.def));
  }
}

TEST(ShowPopupMessage, SecondMessageReplacesTheFirst) {
  test::FakeApp f;
  f.screen.setVisible(Component::PanelPopup, false);
  ShowPopupMessage(f.app, "first");
  ShowPopupMessage(f.app, "second");
  EXPECT_TRUE(f.screen.visible(Component::PanelPopup));
  EXPECT_EQ(f.app.state.button(Btn::btnMessage).ButtonText, "second");
  // One repaint for each message.
  EXPECT_EQ(f.screen.buttonRepaints[Index(Btn::btnMessage)], 2);
  EXPECT_EQ(f.screen.calls.back(), "front PanelPopup");
}

}  // namespace
}  // namespace zk
