// A bookmark's title in the real window: drawn after its address in a
// colour dimmer than the address's, and not at all with show-titles=0.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/layout.h"
#include "core/components.h"
#include "core/text.h"
#include "settings/settings_file.h"
#include "support/program_runner.h"

namespace zk {
namespace {

// The pixels of a rectangle of a PNG screenshot.
std::vector<Color> ScreenshotPixels(const std::string& png, int x, int y, int w, int h) {
  std::vector<Color> out;
  std::istringstream txt(test::Sh("convert " + png + " -crop " + std::to_string(w) + "x" +
                                  std::to_string(h) + "+" + std::to_string(x) + "+" +
                                  std::to_string(y) + " -depth 8 txt:- 2>/dev/null"));
  for (std::string line; std::getline(txt, line);) {
    const auto hash = line.find('#');
    if (hash == 0 || hash == std::string::npos || line.size() < hash + 7) continue;
    const unsigned long rgb = std::strtoul(line.substr(hash + 1, 6).c_str(), nullptr, 16);
    out.push_back(MakeColor(static_cast<int>((rgb >> 16) & 255), static_cast<int>((rgb >> 8) & 255),
                            static_cast<int>(rgb & 255)));
  }
  return out;
}

int Brightness(Color c) {
  return Red(c) + Green(c) + Blue(c);
}

TEST(BookmarkTitles, ATitleShowsDimmerBesideItsAddressUnlessTurnedOff) {
  const std::string date = "24.05.05 09:03:07";
  const std::string links = "https://a.example/1^news^0^" + date + "^" + date +
                            "^A title long enough to reach well across the address column\n"
                            "https://a.example/2^news^0^" +
                            date + "^" + date + "\n";
  const std::string installed = test::ReadFile(ZELKOVA_DATA "/settings.txt");
  for (const bool show : {true, false}) {
    SCOPED_TRACE(show);
    std::string settings = installed;
    if (!show) settings.replace(settings.find("show-titles=1"), 13, "show-titles=0");
    test::RunningProgram p({{"links.txt", links}, {"settings.txt", settings}});
    ASSERT_TRUE(p.start());
    const Rect g = p.geometry();
    const SettingsRecord set = ParseSettings(SplitLines(settings));
    const Layout m = ComputeLayout(g.width, g.height, set,
                                   [](int px, const std::string&) { return px + px / 4; });
    const Rect box = m.component[Index(Component::BoxSearch)];
    // Right of where the addresses end, left of the tag column.
    const int x = m.XPath + 8 + 220, w = m.XTag - 4 - x;
    ASSERT_GT(w, 40);
    const std::string png = p.path("list.png");
    // Wait until the tags (drawn with the rows) are there.
    std::vector<Color> region;
    ASSERT_TRUE(test::WaitFor([&] {
      p.screenshot(png);
      const auto tags =
          ScreenshotPixels(png, g.left + m.XTag + 8, g.top + box.top, 40, 2 * m.RowHeight);
      region = ScreenshotPixels(png, g.left + x, g.top + box.top, w, 2 * m.RowHeight);
      return std::any_of(tags.begin(), tags.end(), [&](Color c) { return c != set.ColorMain; });
    })) << "see "
        << png;
    int inked = 0, brightest = 0;
    for (const Color c : region) {
      if (c == set.ColorMain || c == set.ColorLineRow || c == set.ColorLine) continue;
      ++inked;
      brightest = std::max(brightest, Brightness(c));
    }
    if (show) {
      EXPECT_GT(inked, 50) << "see " << png;
      // Dimmer than the address's colour, brighter than the background.
      EXPECT_LT(brightest, Brightness(set.ColorTextMain) - 60) << "see " << png;
    } else {
      EXPECT_EQ(inked, 0) << "see " << png;
    }
  }
}

}  // namespace
}  // namespace zk
