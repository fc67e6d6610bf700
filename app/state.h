// The program-wide state: everything the window owns for the life of the
// program. Core functions take it (inside App) by reference; nothing else
// keeps state of its own.
#pragma once

#include <string>
#include <vector>

#include "app/buttons.h"
#include "app/chrome.h"
#include "app/layout.h"
#include "bookmarks/bookmark_view.h"
#include "bookmarks/bookmarks.h"
#include "bookmarks/clipboard_watcher.h"
#include "bookmarks/link_file.h"
#include "core/file_writer.h"
#include "core/job.h"
#include "core/line.h"
#include "explorer/explorer_state.h"
#include "settings/language_file.h"
#include "settings/settings_file.h"
#include "viewer/viewer_state.h"

namespace zk {

struct ProgramState {
  // The data folder, ending with "/"; every data file is here. It is the
  // folder of the program file unless that cannot be written (core/data_folder.h).
  std::string ProgramFolder;
  // The folder of the files the installation ships (README.md), ending with
  // "/"; empty means ProgramFolder.
  std::string ShippedFolder;

  // Bookmarks: FavList is the only copy, one line each; List what the
  // bookmark list shows of it. The lines are shared (core/line.h).
  Bookmarks FavList;
  BookmarkView List;

  ExplorerState Explorer;

  LanguageRecord Lang;
  SettingsRecord Settings;
  // The lines of settings.txt exactly as read (what the settings panel shows).
  std::vector<std::string> SettingsLines;

  ChromeState Chrome;
  ClipboardWatch Clip;

  ButtonSet Buttons;
  bool ButtonsCreated = false;
  Layout Metrics;

  MyButton& button(Btn b) { return Buttons[Index(b)]; }
  const MyButton& button(Btn b) const { return Buttons[Index(b)]; }

  // The image viewer's picture, caption and the image decoded ahead.
  ViewerState Viewer;

  // The writer of links.txt, dirs.txt and settings.txt: what each file looked
  // like when last read or written, whether it may be written at all, and the
  // saves on their way.
  Writer Saves;
  // links.txt read while the start-up waits.
  LinksReadAhead LinksAhead;
  // A sort of a long bookmark list, made on the worker.
  Job Sorting;
};

}  // namespace zk
