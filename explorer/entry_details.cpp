/*
 * Fills the file edit panel for the selected entry. A file is described within the same call,
 * while a folder's totals are counted through app.worker and shown by a completion callback. The
 * job in Explorer.Details joins the two halves: begin gives the token a count carries, finish
 * turns down one that is no longer current, and ShowEntryDetails cancels first so that an older
 * count cannot write over the new entry's line.
 */
#include "explorer/entry_details.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>

#include "app/app.h"
#include "app/buttons.h"
#include "core/text.h"
#include "explorer/dir_list.h"
#include "explorer/file_info.h"
#include "explorer/file_types.h"
#include "explorer/folder_totals.h"

namespace zk {

namespace {

using C = Component;

// Lengths are in characters, not bytes, because the caret is placed by character. With 9
// characters in the box and an extension of 4 the caret lands at 5; an extension longer than the
// text puts it at the end.
void FocusRenameBox(App& app, std::string_view extension) {
  auto& sc = app.screen;
  if (!sc.hasFocus(C::MemoRenameFile)) sc.setFocus(C::MemoRenameFile);
  const std::size_t length = CharCount(sc.text(C::MemoRenameFile));
  const std::size_t ext = CharCount(extension);
  sc.setCaretAt(C::MemoRenameFile, static_cast<int>(length >= ext ? length - ext : length));
}

// Uses lstat, unlike EntrySize, which follows links: a link to a folder is a folder there and a
// link here.
bool IsLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string FolderDetails(const FolderTotalsResult& t) {
  return "   " + FormatSizeShort(t.bytes) + "   /   " + FormatSizeBytes(t.bytes) + "   /   " +
         "Dirs: " + std::to_string(t.folders) + "   /   " + "Files: " + std::to_string(t.files);
}

void CountFolder(App& app, const std::string& folder) {
  auto& sc = app.screen;
  sc.setButtonVisible(Btn::btnMD5, false);
  sc.setButtonVisible(Btn::btnImgResize, false);
  // Until the total is known the folder may be far too big to delete.
  sc.setButtonVisible(Btn::btnFileDel, false);
  SetButtonCaption(app, Btn::btnPanelFilesInfo, "   \u2026");
  const auto token = app.state.Explorer.Details.begin();
  // Shared by both callbacks, so the totals outlive this call; the worker fills them and the
  // completion reads them afterwards.
  auto result = std::make_shared<FolderTotalsResult>();
  app.worker.run([folder, token, result] { *result = FolderTotals(folder, token.get()); },
                 [&app, token, result, link = IsLink(folder)] {
                   if (!app.state.Explorer.Details.finish(token)) return;
                   SetButtonCaption(app, Btn::btnPanelFilesInfo, FolderDetails(*result));
                   // Deleting a link to a folder removes the link alone,
                   // however much lies behind it.
                   app.screen.setButtonVisible(Btn::btnFileDel,
                                               link || result->bytes <= kMaxDeletableFolderBytes);
                   // Last, so that a waiting action finds the delete button already settled.
                   if (auto then = app.state.Explorer.Details.takeAfterwards()) then();
                 });
}

}  // namespace

// Call after ShowEntryDetails, whose cancel would otherwise come between the action and its count.
void WhenDetailsKnown(App& app, std::function<void()> then) {
  app.state.Explorer.Details.afterwards(std::move(then));
}

void ShowEntryDetails(App& app) {
  auto& s = app.state;
  s.Explorer.Details.cancel();
  auto& sc = app.screen;
  const std::string path = s.Explorer.selectedPath();
  const std::string_view extension = Extension(path);
  // A name edited but not applied for the entry shown before is gone.
  sc.setTextColor(C::MemoRenameFile, s.Settings.ColorBright);
  sc.setVisible(C::PanelFilesBottom, true);
  try {
    FocusRenameBox(app, extension);
  } catch (...) {
    // The details line is filled even when the box cannot take the focus.
  }
  const std::int64_t kind = EntrySize(path);
  if (kind == -1) {
    CountFolder(app, path);
  } else if (kind >= 0) {
    s.Explorer.Details.cancel();
    sc.setButtonVisible(Btn::btnMD5, true);
    sc.setButtonVisible(Btn::btnFileDel, true);
    sc.setButtonVisible(Btn::btnImgResize, IsImageFile(path));
    const TFileInfo info = GetFileInfo(app, path);
    SetButtonCaption(app, Btn::btnPanelFilesInfo,
                     "   " + info.SizeText + "  /  " + info.DateText + "  =  " + info.AgeText);
  }
}

}  // namespace zk
