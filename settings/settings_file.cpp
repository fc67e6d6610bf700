#include "settings/settings_file.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "app/app.h"
#include "app/window_size.h"
#include "core/file_io.h"
#include "core/text.h"

namespace zk {

namespace {

constexpr Color kWhite = MakeColor(255, 255, 255);
// Thickest frame line in pixels: thicker lines would cover the controls.
constexpr std::int32_t kLineHeightMax = 20;

// One row per key, in the order of the record; drives the reading.
struct ColorKey {
  const char* key;
  Color SettingsRecord::*field;
};
// A number read from the file is brought into [min, max], so a damaged or
// hand-edited value cannot give an unusable window or break the drawing.
struct NumberKey {
  const char* key;
  std::int32_t SettingsRecord::*field;
  std::int32_t missing;
  std::int32_t min = std::numeric_limits<std::int32_t>::min();
  std::int32_t max = std::numeric_limits<std::int32_t>::max();
};
// A text longer than refuseOver characters is not taken at all (the key's
// missing value holds); any other is cut to kSettingsTextMaxChars.
struct TextKey {
  const char* key;
  std::string SettingsRecord::*field;
  std::size_t refuseOver = kSettingsTextMaxChars;
};

const ColorKey kColorKeys[] = {
    {"color-folder", &SettingsRecord::ColorFolder},
    {"color-line", &SettingsRecord::ColorLine},
    {"color-line-row", &SettingsRecord::ColorLineRow},
    {"color-main", &SettingsRecord::ColorMain},
    {"color-text-main", &SettingsRecord::ColorTextMain},
    {"color-text-top", &SettingsRecord::ColorTextTop},
    {"color-number", &SettingsRecord::ColorNumber},
    {"color-column-selected", &SettingsRecord::ColorColumnSelected},
};
const NumberKey kNumberKeys[] = {
    {"enable-hot-corner", &SettingsRecord::HotCorner, 1},
    {"line-height", &SettingsRecord::LineHeight, 1, 0, kLineHeightMax},
    {"window-size", &SettingsRecord::WindowSize, kWindowSizeMissing, kWindowSizeMin,
     kWindowSizeMax},
    {"button-shape", &SettingsRecord::ButtonShape, 0},
    {"delete-to-trash", &SettingsRecord::DeleteToTrash, 0},
    {"show-titles", &SettingsRecord::ShowTitles, 1, 0, 1},
};
const TextKey kTextKeys[] = {
    {"font-name", &SettingsRecord::FontName, kFontNameMaxChars},
    {"redirect1-from", &SettingsRecord::Redirect1From},
    {"redirect1-to", &SettingsRecord::Redirect1To},
    {"redirect2-from", &SettingsRecord::Redirect2From},
    {"redirect2-to", &SettingsRecord::Redirect2To},
    {"search-f1", &SettingsRecord::SearchF1},
    {"search-f2", &SettingsRecord::SearchF2},
    {"search-f3", &SettingsRecord::SearchF3},
    {"search-f4", &SettingsRecord::SearchF4},
};

std::string SettingsPath(const App& app) {
  return app.state.Saves.path(DataFile::Settings);
}

}  // namespace

Color TextToColor(const std::string& text) {
  if (text.empty() || text[0] != '#') return kWhite;
  // Positions 2-3 are red, 4-5 green, 6-7 blue; read as one hexadecimal
  // number with blue first. A short text takes what is there.
  auto part = [&](std::size_t from) { return from < text.size() ? text.substr(from, 2) : ""; };
  const std::string hex = part(5) + part(3) + part(1);
  if (hex.empty()) return kWhite;
  Color value = 0;
  for (char ch : hex) {
    int d;
    if (ch >= '0' && ch <= '9')
      d = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
      d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
      d = ch - 'A' + 10;
    else
      return kWhite;
    value = value * 16 + static_cast<Color>(d);
  }
  return value;
}

Color ShiftColor(Color c, int amount) {
  auto shift = [amount](int v) { return std::clamp(v + amount, 0, 255); };
  return MakeColor(shift(Red(c)), shift(Green(c)), shift(Blue(c)));
}

std::string SettingsPanelText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    const std::string shown = FirstChars(line, kSettingsShownLineChars);
    text += shown;
    if (shown.size() < line.size()) text += "\u2026";
    text += '\n';
  }
  return text;
}

SettingsRecord ParseSettings(const std::vector<std::string>& lines) {
  SettingsRecord s;
  for (const auto& k : kColorKeys) s.*k.field = TextToColor(FindValue(lines, k.key).value_or(""));
  s.ColorSelected = ShiftColor(s.ColorLine, 90);
  s.ColorHover = ShiftColor(s.ColorLine, 120);
  for (const auto& k : kNumberKeys)
    s.*k.field = std::clamp(ToInt32(FindValue(lines, k.key).value_or(""), k.missing), k.min, k.max);
  for (const auto& k : kTextKeys) {
    std::string value = FirstChars(FindValue(lines, k.key).value_or(""), kSettingsTextMaxChars);
    if (g_utf8_strlen(value.c_str(), static_cast<gssize>(value.size())) >
        static_cast<glong>(k.refuseOver))
      value.clear();
    s.*k.field = std::move(value);
  }
  s.ColorAudio = TextToColor("#F9B571");
  s.ColorImage = TextToColor("#9FE18C");
  s.ColorVideo = TextToColor("#FF6F6F");
  s.ColorArchive = TextToColor("#C66FFF");
  s.ColorDocument = TextToColor("#B7B7FF");
  s.ColorBright = TextToColor("#FAFAFA");
  return s;
}

void LoadSettings(App& app) {
  const std::string path = SettingsPath(app);
  if (IsFile(path)) {
    app.state.Saves.noteRead(DataFile::Settings, app.state.Saves.stampBeforeRead(path));
    std::string error;
    auto content = ReadWholeFile(path, &error);
    if (!content) throw std::runtime_error("Could not read " + path + ": " + error);
    app.state.SettingsLines = SplitLines(*content);
    app.state.Saves[DataFile::Settings].lines = app.state.SettingsLines;
    app.screen.setText(Component::MemoSettings, SettingsPanelText(app.state.SettingsLines));
  }
  app.state.Settings = ParseSettings(app.state.SettingsLines);
}

namespace {

// What a save in the settings panel does once the lines are in memory.
void ApplySettingsLines(App& app) {
  app.screen.setText(Component::MemoSettings, SettingsPanelText(app.state.SettingsLines));
  app.state.Settings = ParseSettings(app.state.SettingsLines);
  ApplyWindowSize(app, ConfiguredWindowFraction(app));
}

std::shared_ptr<const std::vector<Line>> SettingsSnapshot(const App& app) {
  return std::make_shared<const std::vector<Line>>(ToLines(app.state.SettingsLines));
}

void ReloadSettings(App& app, LinesReadAgain& read, const std::vector<LineEdit>& waiting) {
  auto& s = app.state;
  s.SettingsLines = ToStrings(read.lines);
  for (const LineEdit& e : waiting) ApplyLineEdit(s.SettingsLines, e);
  s.Saves[DataFile::Settings].lines = s.SettingsLines;
  ApplySettingsLines(app);
}

}  // namespace

DataFileHooks SettingsFileHooks(App& app) {
  DataFileHooks hooks;
  hooks.snapshot = [&app] { return SettingsSnapshot(app); };
  hooks.reload = [&app](LinesReadAgain& read, const std::vector<LineEdit>& waiting) {
    ReloadSettings(app, read, waiting);
  };
  // No undo: a failed write keeps the change in memory and on show; it goes
  // to the file with the next save that succeeds.
  hooks.reconcile = MergeSettingsCopies;
  return hooks;
}

bool SaveSettings(App& app) {
  auto& last = app.state.Saves[DataFile::Settings].lines;
  std::vector<LineEdit> edits = LineEditsBetween(last, app.state.SettingsLines);
  last = app.state.SettingsLines;
  if (!app.state.Saves.queueSave(DataFile::Settings, std::move(edits))) return false;
  ApplySettingsLines(app);
  return true;
}

}  // namespace zk
