// The bookmark list's right-hand columns in the real window at the width a
// 1280-pixel screen gives it (80 per cent: 1024 pixels), where a date and
// time is wider than its column.
#include <gtest/gtest.h>

#include <sstream>

#include "app/layout.h"
#include "core/components.h"
#include "settings/settings_file.h"
#include "support/program_runner.h"

namespace zk {
namespace {

// Every row, the selected bold one too, leaves the pixels just left of the
// "Changed" column as clear as the room after a short path.
TEST(BookmarkColumns, DatesNeverRunIntoEachOtherAt1024Pixels) {
  const std::string date = "24.05.05 09:03:07";
  std::string links;
  for (int i = 1; i <= 12; ++i)
    links += "https://example.com/" + std::to_string(i) + "^tag^123^" + date + "^" + date + "\n";
  test::RunningProgram p({{"links.txt", links}});
  ASSERT_TRUE(p.start());
  const Rect g = p.geometry();
  if (g.width != 1024) GTEST_SKIP() << "the window is " << g.width << " pixels wide here";
  // Down selects the first bookmark, drawn bold.
  p.key("Down");

  const Layout m = ComputeLayout(g.width, g.height, ParseSettings({}),
                                 [](int px, const std::string&) { return px + px / 4; });
  const Rect box = m.component[Index(Component::BoxSearch)];
  const int rows = 12 * m.RowHeight;
  const std::string png = p.path("list.png");
  std::vector<Color> reference;
  // Wait until the dates are drawn.
  ASSERT_TRUE(test::WaitFor([&] {
    p.screenshot(png);
    const auto dates = test::ScreenshotColumn(png, g.left + m.XDateA + 3, g.top + box.top, rows);
    reference = test::ScreenshotColumn(png, g.left + m.XTag - 3, g.top + box.top, rows);
    return !dates.empty() && dates != reference;
  })) << "see "
      << png;
  for (const int x : {m.XDateM - 2, m.XDateM - 1, m.XDateA - 2, m.XDateA - 1}) {
    const auto column = test::ScreenshotColumn(png, g.left + x, g.top + box.top, rows);
    ASSERT_EQ(column.size(), reference.size());
    int inked = 0;
    for (std::size_t y = 0; y < column.size(); ++y) inked += column[y] != reference[y];
    EXPECT_EQ(inked, 0) << "ink at x " << x << ", see " << png;
  }
}

}  // namespace
}  // namespace zk
