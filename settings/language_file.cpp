/*
 * Fills the record of interface texts from key=value lines, driven by one table that pairs each
 * key with a member of the record. LoadLanguage reads and splits the file, and ParseLanguage looks
 * up the table's keys in those lines. A text added to the record also needs a row in the table, or
 * it stays empty.
 */
#include "settings/language_file.h"

#include <stdexcept>

#include "app/app.h"
#include "core/file_io.h"
#include "core/text.h"

namespace zk {

const std::vector<LanguageKey>& LanguageKeys() {
  using L = LanguageRecord;
  static const std::vector<LanguageKey> kKeys = {
      {"add-to-bookmarks", &L::AddToBookmarks},
      {"arrow-back", &L::ArrowBack},
      {"date-accessed", &L::DateAccessed},
      {"date-added", &L::DateAdded},
      {"delete-link", &L::DeleteLink},
      {"delete", &L::Delete},
      {"new-file", &L::NewFile},
      {"new-folder", &L::NewFolder},
      {"show-folders", &L::ShowFolders},
      {"items-found", &L::ItemsFound},
      {"resize", &L::Resize},
      {"show-settings", &L::ShowSettings},
      {"show-text", &L::ShowText},
      {"size", &L::Size},
      {"time", &L::Time},
      {"name", &L::Name},
      {"sort-by-path", &L::SortByPath},
      {"sort-by-tag", &L::SortByTag},
      {"error-renaming", &L::ErrorRenaming},
      {"jpg-explanation", &L::JpgExplanation},
      {"png-explanation", &L::PngExplanation},
      {"empty", &L::Empty},
      {"clipboard-text", &L::ClipboardText},
      {"search", &L::Search},
      {"exists", &L::Exists},
      {"cancel", &L::Cancel},
      {"save", &L::Save},
  };
  return kKeys;
}

LanguageRecord ParseLanguage(const std::vector<std::string>& lines) {
  LanguageRecord r;
  // The member pointer in the row picks the text to set, so the order of the rows does not matter
  // here.
  for (const auto& k : LanguageKeys()) r.*k.field = FindValue(lines, k.key).value_or("");
  return r;
}

void LoadLanguage(App& app) {
  const std::string path = app.state.ProgramFolder + "language.txt";
  if (!IsFile(path)) return;
  std::string error;
  auto content = ReadWholeFile(path, &error);
  // Thrown before Lang is assigned, so a failed read leaves the earlier texts whole.
  if (!content) throw std::runtime_error("Could not read " + path + ": " + error);
  // Replaces the whole record: a key the file lacks becomes empty and does not keep its earlier
  // text.
  app.state.Lang = ParseLanguage(SplitLines(*content));
}

}  // namespace zk
