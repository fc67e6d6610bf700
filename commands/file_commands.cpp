#include "commands/file_commands.h"

#include <functional>
#include <memory>
#include <utility>

#include "app/app.h"
#include "app/buttons.h"
#include "app/popup.h"
#include "explorer/dir_list.h"
#include "explorer/file_types.h"
#include "explorer/listing.h"

namespace zk {

namespace {

std::string WithSlash(const std::string& folder) {
  return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

// The system's words after a failure message, when it gave any.
std::string WithReason(const std::string& message, const FileResult& r) {
  if (r.reason.empty()) return message;
  return message + "\n\n" + r.item + ": " + r.reason;
}

// The details line shows a job's progress only while its entry is selected:
// once the user selects another, the line belongs to that one.
void ShowProgress(App& app, const std::string& path, const std::string& text) {
  if (app.state.Explorer.selectedPath() == path)
    SetButtonCaption(app, Btn::btnPanelFilesInfo, text);
}

// What the work on the worker may call from its thread: the text reaches the
// details line on the window's thread while the run of token is the current
// one. The work itself never sees the program, which may be gone by then.
std::function<void(std::string)> ProgressReport(App& app, Job::Token token,
                                                const std::string& path) {
  return [&app, post = app.worker.poster(), token, path](std::string text) {
    post([&app, token, path, text = std::move(text)] {
      if (app.state.Explorer.FileWork.current(token)) ShowProgress(app, path, text);
    });
  };
}

// One job runs at a time; a command that must wait for it says so instead
// of doing nothing.
bool SayWhileBusy(App& app) {
  const Job& work = app.state.Explorer.FileWork;
  if (!work.pending()) return false;
  ShowPopupMessage(app, work.what() + " Escape stops it.");
  return true;
}

constexpr const char* kDigestRunning = "The MD5 digest is still running.";
constexpr const char* kDeleteRunning = "A folder is still being deleted.";

// After a deletion: the entry above the deleted one is selected and the folder
// listed again, unless the user has moved on to another folder meanwhile.
void ListAfterDelete(App& app, const std::string& deleted, const std::string& shownBefore) {
  if (app.state.Explorer.ShownFolder != shownBefore) return;
  if (app.state.Explorer.selectedPath() == deleted) {
    SelectEntry(app, EntryToSelectAfterDelete(
                         EntryIndex(app), static_cast<int>(app.state.Explorer.FileList.size())));
  }
  ListFolder(app, app.state.Explorer.ShownFolder, app.state.Explorer.selectedPath());
}

void DeleteFolderOnWorker(App& app, const std::string& path) {
  const Job::Token token = app.state.Explorer.FileWork.begin(kDeleteRunning);
  auto result = std::make_shared<DeleteResult>();
  const std::string shown = app.state.Explorer.ShownFolder;
  const std::string details = app.state.button(Btn::btnPanelFilesInfo).ButtonText;
  auto counter = [](std::uint64_t n) { return "   Deleting: " + std::to_string(n) + " removed"; };
  ShowProgress(app, path, counter(0));
  app.worker.run(
      [path, token, result, counter, report = ProgressReport(app, token, path)] {
        *result = DeleteTree(
            path, [&](std::uint64_t removed) { report(counter(removed)); }, token.get());
      },
      [&app, path, token, result, shown, details] {
        // Stopped or not, what is left is listed again.
        app.state.Explorer.FileWork.finish(token);
        ShowProgress(app, path, details);
        if (result->outcome == FileOutcome::Failed) {
          // What was removed stays removed; the message names what stopped it.
          app.dialogs.messageBox(WithReason("Error deleting directory", *result));
          return;
        }
        ListAfterDelete(app, result->ok() ? path : std::string(), shown);
      });
}

}  // namespace

void RenameSelectedEntry(App& app) {
  const std::string name = app.screen.text(Component::MemoRenameFile);
  const std::string target = app.state.Explorer.selectedParent() + name;
  // The box is one line: a line break in it came from a paste, and a name
  // holding one would be hard to see and to type anywhere else.
  const bool oneLine = name.find_first_of("\r\n") == std::string::npos;
  if (name.empty() || !oneLine ||
      !RenameNoReplace(app.state.Explorer.selectedPath(), target).ok()) {
    ShowPopupMessage(app, app.state.Lang.ErrorRenaming);
    return;
  }
  if (EntrySize(target) != -2) ListFolder(app, FolderOf(target), target);
}

void MemoRenameFileKeyUp(App& app) {
  const auto& s = app.state;
  const bool edited = s.Explorer.selectedParent() + app.screen.text(Component::MemoRenameFile) !=
                      s.Explorer.selectedPath();
  app.screen.setTextColor(Component::MemoRenameFile,
                          edited ? s.Settings.ColorDocument : s.Settings.ColorBright);
}

void MoveSelectedFileToFolder(App& app) {
  const std::string file = app.state.Explorer.selectedPath();
  if (EntrySize(file) < 0) return;
  const std::string name = NameOf(file);
  const auto folder = app.dialogs.inputText(name, "", FolderOf(FolderOf(file)));
  if (!folder || EntrySize(*folder) != -1) return;
  const FileResult r = MoveFileIntoFolder(file, *folder);
  switch (r.outcome) {
    case FileOutcome::Done: {
      const std::string target = PathInFolder(*folder, file);
      ListFolder(app, app.state.Explorer.ShownFolder, "");
      ShowPopupMessage(app, "Success: " + name + "   /   " + FormatSizeShort(EntrySize(target)));
      return;
    }
    case FileOutcome::Exists:
      ShowPopupMessage(app, "File already exists.");
      return;
    case FileOutcome::FolderExists:
    case FileOutcome::Invalid:
      return;
    default:
      app.dialogs.messageBox(WithReason("Error moving file.", r));
  }
}

void CreateFolderInShownFolder(App& app) {
  const auto name = app.dialogs.inputText("", "New folder:", "Folder1");
  if (!name) return;
  const std::string path = WithSlash(app.state.Explorer.ShownFolder) + *name;
  if (!CreateFolder(path).ok()) {
    ShowPopupMessage(app, "Error creating directory");
    return;
  }
  ListFolder(app, app.state.Explorer.ShownFolder, path);
}

void CreateTextFileInShownFolder(App& app) {
  const auto name = app.dialogs.inputText("", "New file:", NewTextFileName(app.clock.now()));
  if (!name) return;
  const std::string path = WithSlash(app.state.Explorer.ShownFolder) + *name + ".txt";
  const FileResult r = CreateNewFile(path, kNewTextFileContent);
  if (r.outcome == FileOutcome::Exists) {
    ShowPopupMessage(app, "File already exists.");
    return;
  }
  if (!r.ok()) {
    app.dialogs.messageBox("Could not write " + path + ": " + r.reason);
    return;
  }
  ListFolder(app, app.state.Explorer.ShownFolder, path);
}

void ShowDigestOfSelected(App& app) {
  const std::string path = app.state.Explorer.selectedPath();
  if (EntrySize(path) < 0 || SayWhileBusy(app)) return;
  const Job::Token token = app.state.Explorer.FileWork.begin(kDigestRunning);
  auto result = std::make_shared<DigestResult>();
  const std::string details = app.state.button(Btn::btnPanelFilesInfo).ButtonText;
  ShowProgress(app, path, "   MD5: 0 %");
  app.worker.run(
      [path, token, result, report = ProgressReport(app, token, path)] {
        int shown = 0;
        *result = Md5OfFile(
            path,
            [&](std::uint64_t done, std::uint64_t total) {
              const int percent =
                  total == 0 || done >= total ? 100 : static_cast<int>(done * 100 / total);
              if (percent == shown) return;
              shown = percent;
              report("   MD5: " + std::to_string(percent) + " %");
            },
            token.get());
      },
      [&app, path, token, result, details] {
        app.state.Explorer.FileWork.finish(token);
        ShowProgress(app, path, details);
        if (result->outcome == FileOutcome::Cancelled) return;
        if (result->ok())
          app.dialogs.messageBox(path + "\n\nMD5: " + result->digest);
        else
          app.dialogs.messageBox(path + "\n\ncould not be read: " + result->reason);
      });
}

void DeleteSelectedEntry(App& app, const TrashFunction& trash) {
  const std::string path = app.state.Explorer.selectedPath();
  const std::int64_t size = EntrySize(path);
  if (size == -2 || SayWhileBusy(app)) return;
  const bool folder = size == -1;
  const std::string name = NameOf(path);
  if (!app.dialogs.confirm(app.state.Lang.Delete + ":\n\n" + name)) return;
  const std::string shown = app.state.Explorer.ShownFolder;
  const char* failure = folder ? "Error deleting directory" : "Error deleting file";

  if (app.state.Settings.DeleteToTrash == 1) {
    const FileResult r = trash(path);
    if (r.ok()) {
      ListAfterDelete(app, path, shown);
      return;
    }
    if (r.outcome != FileOutcome::NotSupported) {
      app.dialogs.messageBox(WithReason(failure, r));
      return;
    }
    if (!app.dialogs.confirm(name + " cannot be moved to the trash: delete permanently?")) return;
  }

  if (folder) {
    DeleteFolderOnWorker(app, path);
    return;
  }
  const DeleteResult r = DeleteTree(path);
  if (!r.ok()) {
    app.dialogs.messageBox(WithReason(failure, r));
    return;
  }
  ListAfterDelete(app, path, shown);
}

bool CancelFileWork(App& app) {
  return app.state.Explorer.FileWork.cancel();
}

bool FileWorkRunning(const App& app) {
  return app.state.Explorer.FileWork.pending();
}

}  // namespace zk
