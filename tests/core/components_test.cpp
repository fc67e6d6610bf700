#include "core/components.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zk {
namespace {

// A row with a wrong parent would put a widget into a text box or in front of
// the panel it belongs to: every parent is a panel created before its child.
TEST(ComponentTable, ParentsArePanelsCreatedBeforeTheirChildren) {
  std::set<Component> created;
  std::set<std::string> names;
  for (Component c : AllComponents()) {
    const Component parent = ParentOf(c);
    if (parent != Component::Window) {
      EXPECT_EQ(KindOf(parent), ComponentKind::Panel) << ComponentName(c);
      EXPECT_TRUE(created.count(parent)) << ComponentName(c);
    }
    EXPECT_TRUE(names.insert(ComponentName(c)).second) << ComponentName(c);
    created.insert(c);
  }
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    const Btn b = static_cast<Btn>(i);
    EXPECT_EQ(KindOf(ButtonParent(b)), ComponentKind::Panel) << ButtonName(b);
    EXPECT_TRUE(names.insert(ButtonName(b)).second) << ButtonName(b);
  }
}

}  // namespace
}  // namespace zk
