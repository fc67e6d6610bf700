// The program-wide state: everything the window owns for the life of the
// program. Core functions take it (inside App) by reference; nothing else
// keeps state of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/buttons.h"
#include "app/chrome.h"
#include "app/file_writer.h"
#include "app/layout.h"
#include "app/line.h"
#include "bookmarks/bookmarks.h"
#include "bookmarks/clipboard_watcher.h"
#include "explorer/dir_list.h"
#include "explorer/file_entry.h"
#include "explorer/folder_totals.h"
#include "settings/language_file.h"
#include "settings/settings_file.h"
#include "viewer/viewer_state.h"

namespace zk {

struct ProgramState {
  // The data folder, ending with "/"; every data file is here. It is the
  // folder of the program file unless that cannot be written (app/data_folder.h).
  std::string ProgramFolder;
  // The folder of the files the installation ships (README.md), ending with
  // "/"; empty means ProgramFolder.
  std::string ShippedFolder;

  // Bookmarks: FavList is the only copy, one line each; ViewList the lines
  // the current search matches; SelIndex indexes FavList, ListTop ViewList.
  // The lines are shared (app/line.h): ViewList holds handles to the texts of
  // FavList, and an edit puts a new line into FavList only.
  Bookmarks FavList;
  std::vector<Line> ViewList;
  // Where each line of ViewList sits in FavList, as the search found it;
  // good while FavList is at version ViewPosVersion (the selection step
  // checks, and scans when it is not).
  std::vector<std::uint32_t> ViewPos;
  std::uint64_t ViewPosVersion = ~std::uint64_t{0};
  // The order FavList is known to be in while it is at version
  // FavOrderVersion, so that a capture can put its line in place and the
  // refresh need not sort again.
  // FavPlacedVersion: the version at which a capture put its line in place,
  // which the refresh after it takes as sorted.
  std::string FavOrder;
  std::uint64_t FavOrderVersion = ~std::uint64_t{0};
  std::uint64_t FavPlacedVersion = ~std::uint64_t{0};
  int SelIndex = 0;
  int ListTop = 0;
  std::string SortKey;
  // links.txt exists but could not be read: it is never written over.
  bool LinksUnreadable = false;
  // links.txt is being read off the user-interface thread: FavList is not
  // filled yet, so nothing may be saved to it.
  bool LinksLoading = false;

  // File explorer. FileList holds the entries on show (a folder's listing or
  // a file search's result); TopRow is the first one drawn, possibly out of
  // range until the panel paints. SelectedPath is the selected entry's true
  // path (the shown folder when the listing is empty), SelectedParent its
  // folder ending with "/", ShownFolder the folder on show without a trailing
  // "/" (the root stays "/"). SortMode: "date", "size", else the name order.
  std::vector<FileEntry> FileList;
  DirList Dirs;
  // dirs.txt exists but could not be read: it is never written over.
  bool DirsUnreadable = false;
  int TopRow = 0;
  std::string SortMode;
  std::string SelectedPath;
  std::string SelectedParent;
  std::string ShownFolder;
  // The folder totals the details line waits for.
  DetailsRequest Details;
  // What F8 asked for while a folder's total was still being counted.
  std::function<void()> AfterDetails;
  // The cancel flag of the digest or folder deletion under way; empty when
  // none runs (one at a time).
  std::shared_ptr<std::atomic<bool>> FileJob;
  // What that job is doing, in words for the user who asks for another.
  std::string FileJobText;

  LanguageRecord Lang;
  SettingsRecord Settings;
  // The lines of settings.txt exactly as read (what the settings panel shows).
  std::vector<std::string> SettingsLines;

  ChromeState Chrome;

  // Clipboard watcher: the watch on the clipboard runs; a tick is under way
  // (no other starts meanwhile); the texts read since the last tick, in the
  // order they were copied; the last text read, which a tick with nothing
  // new decides from (ClipHaveText once one was read); and a link whose
  // bookmark could not be saved, not tried again while it stays on the
  // clipboard (every try would tell the user once more).
  bool ClipWatching = false;
  bool ClipTickRunning = false;
  std::deque<ClipText> ClipArrived;
  ClipText ClipLast;
  bool ClipHaveText = false;
  std::string ClipLinkNotSaved;

  ButtonSet Buttons;
  bool ButtonsCreated = false;
  Layout Metrics;

  MyButton& button(Btn b) { return Buttons[Index(b)]; }
  const MyButton& button(Btn b) const { return Buttons[Index(b)]; }

  // The image viewer's picture, caption and the image decoded ahead.
  ViewerState Viewer;

  // The writer of links.txt, dirs.txt and settings.txt: what each file looked
  // like when last read or written, and the saves on their way.
  SaveQueue Saves;
};

}  // namespace zk
