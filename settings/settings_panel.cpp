#include "settings/settings_panel.h"

#include "app/app.h"
#include "app/popup.h"
#include "app/window.h"
#include "core/text.h"
#include "settings/settings_file.h"

namespace zk {

namespace {

void Store(App& app, const std::string& key, const std::string& value) {
  SetSettingsKey(app.state.SettingsLines, key, value);
  // A failed write has told the user; the change stays in memory and on
  // show, and goes to the file with the next save that succeeds.
  if (!SaveSettings(app))
    app.screen.setText(Component::MemoSettings, SettingsPanelText(app.state.SettingsLines));
}

}  // namespace

void ShowSettingsPanel(App& app) {
  HideExplorer(app);
  app.screen.setText(Component::MemoSettings, SettingsPanelText(app.state.SettingsLines));
  app.screen.setVisible(Component::PanelSettings, true);
}

void SetSettingsKey(std::vector<std::string>& lines, const std::string& key,
                    const std::string& value) {
  if (const auto i = FindKeyLine(lines, key))
    lines[*i] = key + "=" + value;
  else
    lines.push_back(key + "=" + value);
}

void MemoSettingsMouseUp(App& app) {
  const auto& lines = app.state.SettingsLines;
  const int at = app.screen.caretLine(Component::MemoSettings);
  // The text box ends with a line feed, so the caret can sit on an empty
  // line past the last one.
  if (at < 0 || static_cast<std::size_t>(at) >= lines.size()) return;
  const std::string key = KeyOf(lines[static_cast<std::size_t>(at)]);
  if (key.empty()) return;
  const std::string value = FindValue(lines, key).value_or("");
  auto has = [&](const char* part) { return ContainsIgnoringCase(key, part); };

  if (has("color-")) {
    if (auto c = app.dialogs.chooseColor(TextToColor(value))) Store(app, key, ColorToText(*c));
  } else if (has("font-name")) {
    if (auto family = app.dialogs.chooseFont(value)) Store(app, key, *family);
  } else if (has("enable-hot-corner") || has("button-shape") || has("delete-to-trash") ||
             has("show-titles")) {
    Store(app, key, value == "1" ? "0" : "1");
  } else if (has("line-height")) {
    Store(app, key, value == "1" ? "2" : "1");
  } else if (has("window-size")) {
    // Cancel gives the size a settings.txt without the key has.
    Store(app, key, NumberPrompt(app, kWindowSizeMissing, kWindowSizeMin, kWindowSizeMax));
  } else if (has("redirect") || has("search-")) {
    if (auto text = app.dialogs.inputText("", "", value)) Store(app, key, *text);
  }
}

}  // namespace zk
