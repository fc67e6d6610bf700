// The explorer's file commands: each reads the selection (SelectedPath, its
// selectedParent(), ShownFolder), asks what it must through the dialogs, runs
// one operation of explorer/file_ops.h and tells the user how it went. Every
// command that changes the shown folder lists it again.
//
// The digest and the deletion of a folder run on the worker, off the
// user-interface thread, with their progress in the details line; one such
// job runs at a time and CancelFileWork stops it. Asked for a digest or a
// deletion while one runs, the commands say so in the message popup.
#pragma once

#include <functional>
#include <string>

#include "explorer/file_ops.h"

namespace zk {

struct App;

// Enter in the rename box: renames SelectedPath to selectedParent() followed by
// the box's text (a "/" in it reaches into another folder). A text holding a
// line break is refused like any other name that cannot be used.
void RenameSelectedEntry(App& app);

// Every key released in the rename box: the text takes ColorDocument while
// it names another entry than the selected one, ColorBright when it is the
// selected entry's own name.
void MemoRenameFileKeyUp(App& app);

// Alt+Z: moves the selected file into a folder the user names; the folder
// above the file's own is proposed.
void MoveSelectedFileToFolder(App& app);

// btnNewFolder: asks for a name and creates that folder in ShownFolder.
void CreateFolderInShownFolder(App& app);

// btnNewFile: asks for a name (a time stamp is proposed) and creates a small
// text file in ShownFolder; an existing file is never replaced.
void CreateTextFileInShownFolder(App& app);

// btnMD5: the MD5 digest of the selected file, shown in a message box.
void ShowDigestOfSelected(App& app);

using TrashFunction = std::function<FileResult(const std::string&)>;
// btnFileDel, F8: after the question, deletes the selected entry for good, or
// moves it to the trash when the delete-to-trash setting is 1 (asking again
// before deleting for good where the trash is not possible).
void DeleteSelectedEntry(App& app, const TrashFunction& trash = MoveToTrash);

// Escape while a digest or a deletion runs: stops it. Answers whether one was
// running.
bool CancelFileWork(App& app);
bool FileWorkRunning(const App& app);

}  // namespace zk
