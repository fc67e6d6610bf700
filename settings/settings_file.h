// settings.txt: the user's colours, font, sizes, search templates and
// redirects, as key=value lines; and the colour texts "#rrggbb".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/file_writer.h"
#include "core/geometry.h"

namespace zk {

struct App;

// window-size when settings.txt has none, in per cent of the work area.
inline constexpr int kWindowSizeMissing = 80;
// A window below 60 % is too small to use, and above 100 % it would leave the
// work area; the settings panel and the reader both keep window-size here.
inline constexpr int kWindowSizeMin = 60;
inline constexpr int kWindowSizeMax = 100;
// Longest text value kept from settings.txt, in characters: far beyond any
// font name, redirect or search template, and short enough that a damaged
// file cannot keep the drawing busy.
inline constexpr std::size_t kSettingsTextMaxChars = 1000;
// A font name is far shorter still: the toolkit reads a long one as a list
// of families and looks each up, so a longer name is not a font at all and
// the window's default font is used.
inline constexpr std::size_t kFontNameMaxChars = 200;

// The settings panel's text box shows the lines of settings.txt; a line
// longer than this many characters is shown cut, with "…" (the toolkit lays a
// very long line out for seconds at each change). The box only shows: a
// change is made through the line's own dialog on the whole line.
inline constexpr std::size_t kSettingsShownLineChars = 300;
std::string SettingsPanelText(const std::vector<std::string>& lines);

struct SettingsRecord {
  Color ColorFolder = 0;
  Color ColorLine = 0;
  Color ColorLineRow = 0;
  Color ColorMain = 0;
  Color ColorTextMain = 0;
  Color ColorTextTop = 0;
  Color ColorNumber = 0;
  Color ColorColumnSelected = 0;
  Color ColorSelected = 0;  // derived: ShiftColor(ColorLine, 90)
  Color ColorHover = 0;     // derived: ShiftColor(ColorLine, 120)
  std::int32_t HotCorner = 0;
  std::int32_t LineHeight = 0;
  std::int32_t WindowSize = 0;
  std::int32_t ButtonShape = 0;
  // 1: a deleted entry goes to the trash; 0 or missing: deleted for good.
  std::int32_t DeleteToTrash = 0;
  // 1 or missing: a bookmark's title shows beside its address in the list;
  // 0: only the address.
  std::int32_t ShowTitles = 1;
  std::string FontName;
  std::string Redirect1From;
  std::string Redirect1To;
  std::string Redirect2From;
  std::string Redirect2To;
  std::string SearchF1;
  std::string SearchF2;
  std::string SearchF3;
  std::string SearchF4;
  // Fixed colours, set from their constants at every load.
  Color ColorAudio = 0;
  Color ColorImage = 0;
  Color ColorVideo = 0;
  Color ColorArchive = 0;
  Color ColorDocument = 0;
  Color ColorBright = 0;
};

// The reading of ColorToText's text (core/text.h):
// "#RRGGBB" in either case; anything else is white (see the .cpp for the
// exact reading of short texts).
Color TextToColor(const std::string& text);
// Adds amount to red, green and blue, each limited to 0..255.
Color ShiftColor(Color c, int amount);

// Parses key=value lines with the missing-key values and the fixed colours.
SettingsRecord ParseSettings(const std::vector<std::string>& lines);

// Reads settings.txt into the settings lines and app.state.Settings. A
// missing file keeps what is there.
void LoadSettings(App& app);

// How settings.txt meets the writer (core/file_writer.h).
DataFileHooks SettingsFileHooks(App& app);

// Saves the settings lines to settings.txt through the writer
// (core/file_writer.h: the lines changed since the last save, re-applied to a
// file another program changed) and applies them: the settings, the window
// size and layout. Returns false, after telling the user, when the write is
// already known to have failed; the lines stay in memory for the next save.
// A settings.txt changed by another program is applied the same way.
bool SaveSettings(App& app);

}  // namespace zk
