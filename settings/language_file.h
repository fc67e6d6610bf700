// language.txt: the interface texts, key=value lines read once at start-up.
#pragma once

#include <string>
#include <vector>

namespace zk {

struct App;

// The 27 interface texts. A missing file or key leaves a text empty.
struct LanguageRecord {
  std::string AddToBookmarks;  // add-to-bookmarks
  std::string ArrowBack;       // arrow-back
  std::string DateAccessed;    // date-accessed
  std::string DateAdded;       // date-added
  std::string DeleteLink;      // delete-link
  std::string Delete;          // delete
  std::string NewFile;         // new-file
  std::string NewFolder;       // new-folder
  std::string ShowFolders;     // show-folders
  std::string ItemsFound;      // items-found
  std::string Resize;          // resize
  std::string ShowSettings;    // show-settings
  std::string ShowText;        // show-text
  std::string Size;            // size
  std::string Time;            // time
  std::string Name;            // name
  std::string SortByPath;      // sort-by-path
  std::string SortByTag;       // sort-by-tag
  std::string ErrorRenaming;   // error-renaming
  std::string JpgExplanation;  // jpg-explanation
  std::string PngExplanation;  // png-explanation
  std::string Empty;           // empty
  std::string ClipboardText;   // clipboard-text
  std::string Search;          // search
  std::string Exists;          // exists
  std::string Cancel;          // cancel
  std::string Save;            // save
};

struct LanguageKey {
  const char* key;
  std::string LanguageRecord::*field;
};
// The keys in the order of the record.
const std::vector<LanguageKey>& LanguageKeys();

// Fills a record from key=value lines.
LanguageRecord ParseLanguage(const std::vector<std::string>& lines);

// Reads ProgramFolder/language.txt into app.state.Lang; a missing file keeps
// the texts as they are. A file that exists but cannot be read throws.
void LoadLanguage(App& app);

}  // namespace zk
