/*
 * Feeds sequences of button repaints to a HintFollower and checks which hint the fake screen is
 * left with. Each repaint carries an action to show, hide or keep the hint.
 */
#include "ui/views.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace zk {
namespace {

const HintAction kShowDirs{HintChange::Show, "  show folders"};
const HintAction kShowSettings{HintChange::Show, "  settings"};
const HintAction kHide{HintChange::Hide, {}};
const HintAction kKeep{HintChange::Keep, {}};

// Moving the pointer from one button onto its neighbour repaints both, in
// an order GTK chooses; the hint must be that of the button under the
// pointer either way.
TEST(HintFollower, FollowsTheButtonUnderThePointerWhateverTheRepaintOrder) {
  // One repaint: the button drawn and what it asks for the hint.
  struct Step {
    Btn button;
    HintAction action;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // The hint expected after the last step; nullopt means none is showing.
    std::optional<std::string> hint;
  };
  // In the first case F5 has already shown its hint when F6 asks to hide, so that late request
  // must not remove it.
  const Case cases[] = {
      {"F6 onto F5, the left button repaints last",
       {{Btn::btnShowSettings, kShowSettings},
        {Btn::btnShowDirs, kShowDirs},
        {Btn::btnShowSettings, kHide}},
       "  show folders"},
      {"F6 onto F5, the left button repaints first",
       {{Btn::btnShowSettings, kShowSettings},
        {Btn::btnShowSettings, kHide},
        {Btn::btnShowDirs, kShowDirs}},
       "  show folders"},
      {"F5 onto ?, which has no hint",
       {{Btn::btnShowDirs, kShowDirs}, {Btn::btnAbout, kHide}, {Btn::btnShowDirs, kHide}},
       std::nullopt},
      {"a bar leaves the hint alone",
       {{Btn::btnShowDirs, kShowDirs}, {Btn::btnLineSearch, kKeep}},
       "  show folders"},
      {"leaving F5 for the bare panel",
       {{Btn::btnShowDirs, kShowDirs}, {Btn::btnShowDirs, kHide}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    // A new screen and follower for each case keep one sequence from affecting the next.
    test::FakeScreen screen;
    HintFollower follower;
    for (const Step& s : c.steps) follower.apply(screen, s.button, s.action);
    EXPECT_EQ(screen.hint, c.hint) << c.name;
  }
}

}  // namespace
}  // namespace zk
