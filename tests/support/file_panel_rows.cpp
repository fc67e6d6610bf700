/*
 * Works out where the file panel lies from the window's geometry and the settings file on disk,
 * then turns the line colours in one pixel column of a screenshot into a row count and a
 * selection. The wait repeats the whole reading, new screenshot included, until both match.
 */
#include "support/file_panel_rows.h"

#include <sstream>
#include <string>
#include <vector>

#include "app/layout.h"
#include "core/components.h"
#include "settings/settings_file.h"

namespace zk::test {

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

FilePanelRows ReadFilePanelRows(const RunningProgram& p) {
  const Rect g = p.geometry();
  const SettingsRecord settings = ParseSettings(Lines(p.read("settings.txt")));
  const Layout m = ComputeLayout(g.width, g.height, settings, nullptr);
  const Rect inside = m.component[Index(Component::PanelFilesInside)];
  Rect box = m.component[Index(Component::PaintBox1)];
  // The paint box is placed relative to the panel around it.
  box.left += inside.left;
  box.top += inside.top;
  // Left of the scroll band, right of the names of a test's short entries.
  const int x = g.left + box.right() - m.ScrollW - 10;
  const std::string png = p.folder() + "file-panel.png";
  p.screenshot(png);
  const std::vector<Color> column = ScreenshotColumn(png, x, g.top + box.top, box.height);
  FilePanelRows out;
  std::vector<int> at;
  for (int y = 0; y < static_cast<int>(column.size()); ++y) {
    const Color c = column[static_cast<std::size_t>(y)];
    if (c != settings.ColorLine && c != settings.ColorLineRow) continue;
    if (c == settings.ColorLine) {
      // A second line in the selected colour rules out a listing.
      if (out.selected != -1) return {};
      out.selected = static_cast<int>(at.size());
    }
    at.push_back(y);
  }
  // The first line's offset gives the row height: with lines at 19, 39 and 59, each gap is 19 + 1
  // = 20.
  for (std::size_t i = 1; i < at.size(); ++i)
    if (at[i] - at[i - 1] != at[0] + 1) return {};
  out.rows = static_cast<int>(at.size());
  return out.rows == 0 ? FilePanelRows{} : out;
}

bool WaitForFilePanel(const RunningProgram& p, int rows, int selected, int timeoutMs) {
  return WaitForMs(
      [&] {
        const FilePanelRows now = ReadFilePanelRows(p);
        // A rejected column reads as 0 rows and -1, so it matches only a wait for exactly those.
        return now.selected == selected && (rows < 0 ? now.rows > 0 : now.rows == rows);
      },
      timeoutMs);
}

}  // namespace zk::test
