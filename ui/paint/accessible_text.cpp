/*
 * Turns the program state into the words a screen reader is given for painted buttons, list rows,
 * panels, edit lines and the image. The functions read App afresh on each call and keep nothing
 * between calls; of them, only AccessibleActivateRow changes the program. For the lists,
 * AccessibleRowCount sets the range that the row functions check an index against, so a count
 * taken earlier may no longer hold once the list changes. Texts from files and from the state pass
 * through SpokenText, usually after Trimmed has taken off the padding spaces.
 */
#include "ui/paint/accessible_text.h"

#include <glib.h>

#include <algorithm>

#include "app/app.h"
#include "bookmarks/bookmark_window.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/list_mouse.h"
#include "commands/explorer_commands.h"
#include "core/local_time.h"
#include "core/paths.h"
#include "core/text.h"
#include "explorer/file_types.h"
#include "explorer/listing.h"
#include "explorer/panel_windows.h"
#include "ui/paint/bookmark_list_paint.h"

namespace zk {

using C = Component;

namespace {

// Enough of a megabyte-long line for anyone listening to it.
constexpr int kSpokenChars = 2000;

// Only spaces are taken off; tabs and line breaks stay for SpokenText to show as marks. With "  ab
// " first is 2 and last is 3, so two characters are kept. A text of nothing but spaces gives an
// empty string, which callers use to choose a fallback.
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

// The buttons whose caption is a sign: what the sign stands for.
const char* SignMeaning(Btn b) {
  switch (b) {
    case Btn::btnAbout:
      return "About";
    case Btn::btnResize:
      return "Window size";
    case Btn::btnClose:
      return "Close";
    case Btn::btnFilesClose:
      return "Close the explorer";
    case Btn::btnSettingsClose:
      return "Close the settings";
    case Btn::btnCompareFavCount:
      return "Sort by count";
    // The null pointer means the caption speaks for itself; AccessibleButton tests for it before
    // assigning, since a std::string can't be made from null.
    default:
      return nullptr;
  }
}

// "heading: value" pieces, the empty values left out.
void AddColumn(std::string& out, const std::string& heading, std::string_view value) {
  // Returning before the separator is added keeps an empty column from leaving a stray comma. Tag
  // "work" and count "3" under the headings "Tag" and "Count" give "Tag: work, Count: 3"; a title
  // is passed with no heading and stands alone.
  if (value.empty()) return;
  if (!out.empty()) out += ", ";
  if (!heading.empty()) out += heading + ": ";
  out += SpokenText(value);
}

// The last part of a folder path, as the folder panel shows it.
std::string FolderLabel(const std::string& folder) {
  // The root "/" has no last part to take, so paths this short are returned whole. For longer ones
  // a closing slash is dropped first, or the part after it would be empty.
  if (folder.size() <= 2) return folder;
  std::string_view f(folder);
  if (f.back() == '/') f.remove_suffix(1);
  return std::string(NamePart(f));
}

// Looks for the selected row among the rows on show, then in the whole list.
template <typename IsSelected>
std::optional<int> FindRow(int count, int top, int shown, IsSelected&& selected) {
  // The inner max keeps the upper bound at 0 for an empty list, because std::clamp needs its
  // bounds in order. With count 100, top 98 and shown 5, end is 100: rows 98 and 99 are tried
  // first, then 0 to 97.
  top = std::clamp(top, 0, std::max(0, count - 1));
  const int end = std::min(count, top + shown);
  for (int i = top; i < end; ++i)
    if (selected(i)) return i;
  for (int i = 0; i < count; ++i)
    if ((i < top || i >= end) && selected(i)) return i;
  return std::nullopt;
}

}  // namespace

// The bytes are made valid UTF-8 before ShownCellText cuts them by characters and writes control
// characters as marks such as "<U+0009>". The marks are put in after the cut, so the result can be
// longer than kSpokenChars.
std::string SpokenText(std::string_view text) {
  std::string valid;
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    valid.assign(text);
  } else {
    gchar* made = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    valid = made;
    // g_utf8_make_valid returns a newly allocated string that the caller owns, so it is freed once
    // valid holds a copy.
    g_free(made);
  }
  return ShownCellText(valid, kSpokenChars);
}

ButtonText AccessibleButton(const App& app, Btn b) {
  const MyButton& button = app.state.button(b);
  ButtonText t;
  // A separator wins over the other kinds and goes out without name or description, even if the
  // button has texts.
  if (button.IsLine > 0) {
    t.kind = ButtonKind::Separator;
    return t;
  }
  if (b == Btn::btnMessage)
    t.kind = ButtonKind::Message;
  else if (button.IsPlain > 0)
    t.kind = ButtonKind::Status;
  t.name = SpokenText(Trimmed(button.ButtonText));
  const std::string hint = SpokenText(Trimmed(button.HintText));
  if (t.name.empty()) {
    t.name = hint;
  } else if (hint != t.name) {
    t.description = hint;
  }
  // The sign's meaning is only a last resort: a hint that differs from the name has already filled
  // the description and is kept.
  if (t.description.empty())
    if (const char* meaning = SignMeaning(b)) t.description = meaning;
  return t;
}

bool IsAccessibleList(Component c) {
  return c == C::BoxSearch || c == C::PaintBox1 || c == C::PaintBoxDirs;
}

int AccessibleRowCount(const App& app, Component list) {
  const auto& s = app.state;
  switch (list) {
    case C::BoxSearch:
      // While links.txt is read the list shows "Loading" and no rows.
      if (s.Saves[DataFile::Links].loading) return 0;
      return static_cast<int>(s.List.size());
    case C::PaintBox1:
      return static_cast<int>(s.Explorer.FileList.size());
    case C::PaintBoxDirs:
      return static_cast<int>(s.Explorer.Dirs.size());
    default:
      return 0;
  }
}

RowText AccessibleRow(const App& app, Component list, int i) {
  RowText r;
  if (i < 0 || i >= AccessibleRowCount(app, list)) return r;
  const auto& s = app.state;
  const auto row = static_cast<std::size_t>(i);
  switch (list) {
    case C::BoxSearch: {
      // A string_view doesn't own its text; what goes into r are the copies SpokenText makes.
      const std::string_view line = s.List.rows()[row].view();
      const FavFieldViews f = FavFields(line);
      r.name = SpokenText(f.path);
      // The title where the list shows one, then each column under the
      // heading its sort button shows.
      if (s.Settings.ShowTitles) AddColumn(r.description, "", TitleOf(line));
      auto heading = [&](Btn b) { return Trimmed(s.button(b).ButtonText); };
      AddColumn(r.description, heading(Btn::btnCompareFavTag), f.tag);
      AddColumn(r.description, heading(Btn::btnCompareFavCount), f.count);
      AddColumn(r.description, heading(Btn::btnCompareFavDateAdded), f.datea);
      AddColumn(r.description, heading(Btn::btnCompareFavDateModified), f.datem);
      break;
    }
    case C::PaintBox1: {
      const FileEntry& e = s.Explorer.FileList[row];
      r.name = SpokenText(e.name());
      const std::int64_t days = WholeDaysBetween(app.clock.now(), e.time());
      // A folder gets the word in place of a size, so one with a day count of 3 reads "folder, 3
      // days".
      r.description = e.isFolder() ? "folder" : FormatSizeShort(e.size());
      r.description += ", " + std::to_string(days) + " days";
      break;
    }
    case C::PaintBoxDirs: {
      const std::string& folder = s.Explorer.Dirs[row];
      r.name = SpokenText(FolderLabel(folder));
      r.description = SpokenText(folder);
      break;
    }
    default:
      break;
  }
  return r;
}

std::optional<int> AccessibleSelectedRow(const App& app, Component list) {
  const auto& s = app.state;
  const int count = AccessibleRowCount(app, list);
  if (count == 0) return std::nullopt;
  switch (list) {
    case C::BoxSearch: {
      // selected() is an index into FavList, not a row of the list on show, which can hold other
      // lines in another order. The selected line is therefore looked up among rows(), and the
      // result is empty when it isn't there.
      if (s.List.selected() < 0 || static_cast<std::size_t>(s.List.selected()) >= s.FavList.size())
        return std::nullopt;
      const Line& selected = s.FavList[static_cast<std::size_t>(s.List.selected())];
      const ListWindow w = BookmarkWindow(app);
      return FindRow(count, w.top, w.fit + 1,
                     [&](int i) { return s.List.rows()[static_cast<std::size_t>(i)] == selected; });
    }
    case C::PaintBox1: {
      const ListWindow w = FileWindow(app);
      return FindRow(count, w.top, w.fit + 1, [&](int i) {
        return s.Explorer.FileList[static_cast<std::size_t>(i)].path() == s.Explorer.selectedPath();
      });
    }
    case C::PaintBoxDirs:
      // Passing the whole list as the rows on show makes the first pass cover everything and
      // leaves the second nothing to do.
      return FindRow(count, 0, count, [&](int i) {
        return s.Explorer.Dirs[static_cast<std::size_t>(i)] == s.Explorer.ShownFolder;
      });
    default:
      return std::nullopt;
  }
}

bool AccessibleActivateRow(App& app, Component list, int i) {
  if (i < 0 || i >= AccessibleRowCount(app, list)) return false;
  auto& s = app.state;
  switch (list) {
    case C::BoxSearch:
      // The row is selected first because the open command is given only app, not the row. The
      // file panel below follows the same order.
      SelectFav(app, i);
      BoxSearchDblClick(app);
      return true;
    case C::PaintBox1:
      SelectEntry(app, i);
      ExplorerOpenEntry(app);
      return true;
    case C::PaintBoxDirs: {
      // Copies: listing changes both the folder list and the selection.
      const std::string folder = s.Explorer.Dirs[static_cast<std::size_t>(i)];
      const std::string select = s.Explorer.selectedPath();
      ListFolder(app, folder, select);
      return true;
    }
    default:
      return false;
  }
}

ShownRows AccessibleShownRows(const App& app, Component list, int width, int height) {
  ListWindow w;
  switch (list) {
    case C::BoxSearch:
      w = BookmarkWindow(app, width, height);
      break;
    case C::PaintBox1:
      w = FileWindow(app, width, height);
      break;
    case C::PaintBoxDirs:
      w = DirWindow(app, height);
      break;
    default:
      return {};
  }
  // The count comes from AccessibleRowCount, so a bookmark list still loading reports no rows here
  // too. It is set before top is clamped, and top is written back before shownRows is asked, as
  // BoxSearchPaint does, so the spoken rows match the painted ones.
  w.count = AccessibleRowCount(app, list);
  w.top = w.clampedTop();
  return {w.top, w.shownRows(), w.rowHeight};
}

std::string AccessibleListName(const App& app, Component list) {
  const auto& lang = app.state.Lang;
  switch (list) {
    case C::BoxSearch:
      return "Bookmarks";
    case C::PaintBox1:
      return "Files";
    case C::PaintBoxDirs:
      return lang.ShowFolders.empty() ? "Folders" : SpokenText(Trimmed(lang.ShowFolders));
    default:
      return {};
  }
}

std::string AccessibleListDescription(const App& app, Component list) {
  if (list == C::PaintBox1) return SpokenText(app.state.Explorer.ShownFolder);
  return {};
}

std::string AccessibleImageName(const App& app) {
  const auto& v = app.state.Viewer;
  if (!v.Shown) return "Loading";
  // The caption starts with the file's name: "  name    /    wxh    /    ...".
  const std::string caption = Trimmed(v.Caption);
  // From "photo.jpg    /    800x600    /    ..." find returns 9 and "photo.jpg" is left. Without a
  // separator find returns npos, and substr then keeps the whole caption.
  return SpokenText(Trimmed(caption.substr(0, caption.find("    /    "))));
}

std::string AccessibleImageDescription(const App& app) {
  return SpokenText(Trimmed(app.state.Viewer.Caption));
}

std::string AccessibleLineLabel(const App& app, Component line) {
  const auto& lang = app.state.Lang;
  // The caption is trimmed before the test, so one made only of spaces also gets the fallback.
  auto heading = [&](Btn b, const char* fallback) {
    const std::string t = Trimmed(app.state.button(b).ButtonText);
    return t.empty() ? std::string(fallback) : SpokenText(t);
  };
  switch (line) {
    case C::MemoSearch:
      return lang.Search.empty() ? "Search" : SpokenText(Trimmed(lang.Search));
    case C::MemoTag:
      return heading(Btn::btnCompareFavTag, "Tag");
    case C::MemoPath:
      return heading(Btn::btnCompareFavPath, "Address");
    case C::MemoRenameFile:
      return lang.Name.empty() ? "Name" : SpokenText(Trimmed(lang.Name));
    default:
      return {};
  }
}

PanelText AccessiblePanel(const App& app, Component panel, const std::string& caption) {
  PanelText t;
  switch (panel) {
    case C::PanelClipboard:
      t.name = "Clipboard";
      t.description = SpokenText(Trimmed(caption));
      break;
    case C::PanelPopup:
      // The popup's text is taken from the btnMessage button, and the caption passed in is
      // ignored.
      t.name = SpokenText(Trimmed(app.state.button(Btn::btnMessage).ButtonText));
      break;
    case C::PanelSettings:
      t.name = app.state.Lang.ShowSettings.empty()
                   ? "Settings"
                   : SpokenText(Trimmed(app.state.Lang.ShowSettings));
      break;
    default:
      // A panel without a caption gets an empty name and description.
      t.name = SpokenText(Trimmed(caption));
      break;
  }
  return t;
}

}  // namespace zk
