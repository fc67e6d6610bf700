#include "commands/file_commands.h"

#include <atomic>
#include <memory>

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
  if (app.state.SelectedPath == path) SetButtonCaption(app, Btn::btnPanelFilesInfo, text);
}

void FinishJob(App& app, const std::shared_ptr<std::atomic<bool>>& job) {
  if (app.state.FileJob == job) app.state.FileJob.reset();
}

std::shared_ptr<std::atomic<bool>> StartJob(App& app, const std::string& text) {
  auto job = std::make_shared<std::atomic<bool>>(false);
  app.state.FileJob = job;
  app.state.FileJobText = text;
  return job;
}

// One job runs at a time; a command that must wait for it says so instead
// of doing nothing.
bool SayWhileBusy(App& app) {
  if (!app.state.FileJob) return false;
  ShowPopupMessage(app, app.state.FileJobText + " Escape stops it.");
  return true;
}

constexpr const char* kDigestRunning = "The MD5 digest is still running.";
constexpr const char* kDeleteRunning = "A folder is still being deleted.";

// After a deletion: the entry above the deleted one is selected and the folder
// listed again, unless the user has moved on to another folder meanwhile.
void ListAfterDelete(App& app, const std::string& deleted, const std::string& shownBefore) {
  if (app.state.ShownFolder != shownBefore) return;
  if (app.state.SelectedPath == deleted) {
    SelectEntry(app, EntryToSelectAfterDelete(EntryIndex(app),
                                              static_cast<int>(app.state.FileList.size())));
  }
  ListFolder(app, app.state.ShownFolder, app.state.SelectedPath);
}

void DeleteFolderOnWorker(App& app, const std::string& path) {
  auto job = StartJob(app, kDeleteRunning);
  auto result = std::make_shared<DeleteResult>();
  const std::string shown = app.state.ShownFolder;
  const std::string details = app.state.button(Btn::btnPanelFilesInfo).ButtonText;
  auto counter = [](std::uint64_t n) { return "   Deleting: " + std::to_string(n) + " removed"; };
  ShowProgress(app, path, counter(0));
  app.worker.run(
      [&app, path, job, result, counter] {
        *result = DeleteTree(
            path,
            [&](std::uint64_t removed) {
              app.worker.post(
                  [&app, path, text = counter(removed)] { ShowProgress(app, path, text); });
            },
            job.get());
      },
      [&app, path, job, result, shown, details] {
        FinishJob(app, job);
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
  const std::string target = app.state.SelectedParent + name;
  // The box is one line: a line break in it came from a paste, and a name
  // holding one would be hard to see and to type anywhere else.
  const bool oneLine = name.find_first_of("\r\n") == std::string::npos;
  if (name.empty() || !oneLine || !RenameNoReplace(app.state.SelectedPath, target).ok()) {
    ShowPopupMessage(app, app.state.Lang.ErrorRenaming);
    return;
  }
  if (EntrySize(target) != -2) ListFolder(app, FolderOf(target), target);
}

void MemoRenameFileKeyUp(App& app) {
  const auto& s = app.state;
  const bool edited =
      s.SelectedParent + app.screen.text(Component::MemoRenameFile) != s.SelectedPath;
  app.screen.setTextColor(Component::MemoRenameFile,
                          edited ? s.Settings.ColorDocument : s.Settings.ColorBright);
}

void MoveSelectedFileToFolder(App& app) {
  const std::string file = app.state.SelectedPath;
  if (EntrySize(file) < 0) return;
  const std::string name = NameOf(file);
  const auto folder = app.dialogs.inputText(name, "", FolderOf(FolderOf(file)));
  if (!folder || EntrySize(*folder) != -1) return;
  const FileResult r = MoveFileIntoFolder(file, *folder);
  switch (r.outcome) {
    case FileOutcome::Done: {
      const std::string target = PathInFolder(*folder, file);
      ListFolder(app, app.state.ShownFolder, "");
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
  const std::string path = WithSlash(app.state.ShownFolder) + *name;
  if (!CreateFolder(path).ok()) {
    ShowPopupMessage(app, "Error creating directory");
    return;
  }
  ListFolder(app, app.state.ShownFolder, path);
}

void CreateTextFileInShownFolder(App& app) {
  const auto name = app.dialogs.inputText("", "New file:", NewTextFileName(app.clock.now()));
  if (!name) return;
  const std::string path = WithSlash(app.state.ShownFolder) + *name + ".txt";
  const FileResult r = CreateNewFile(path, kNewTextFileContent);
  if (r.outcome == FileOutcome::Exists) {
    ShowPopupMessage(app, "File already exists.");
    return;
  }
  if (!r.ok()) {
    app.dialogs.messageBox("Could not write " + path + ": " + r.reason);
    return;
  }
  ListFolder(app, app.state.ShownFolder, path);
}

void ShowDigestOfSelected(App& app) {
  const std::string path = app.state.SelectedPath;
  if (EntrySize(path) < 0 || SayWhileBusy(app)) return;
  auto job = StartJob(app, kDigestRunning);
  auto result = std::make_shared<DigestResult>();
  const std::string details = app.state.button(Btn::btnPanelFilesInfo).ButtonText;
  ShowProgress(app, path, "   MD5: 0 %");
  app.worker.run(
      [&app, path, job, result] {
        int shown = 0;
        *result = Md5OfFile(
            path,
            [&](std::uint64_t done, std::uint64_t total) {
              const int percent =
                  total == 0 || done >= total ? 100 : static_cast<int>(done * 100 / total);
              if (percent == shown) return;
              shown = percent;
              app.worker.post([&app, path, percent] {
                ShowProgress(app, path, "   MD5: " + std::to_string(percent) + " %");
              });
            },
            job.get());
      },
      [&app, path, job, result, details] {
        FinishJob(app, job);
        ShowProgress(app, path, details);
        if (result->outcome == FileOutcome::Cancelled) return;
        if (result->ok())
          app.dialogs.messageBox(path + "\n\nMD5: " + result->digest);
        else
          app.dialogs.messageBox(path + "\n\ncould not be read: " + result->reason);
      });
}

void DeleteSelectedEntry(App& app, const TrashFunction& trash) {
  const std::string path = app.state.SelectedPath;
  const std::int64_t size = EntrySize(path);
  if (size == -2 || SayWhileBusy(app)) return;
  const bool folder = size == -1;
  const std::string name = NameOf(path);
  if (!app.dialogs.confirm(app.state.Lang.Delete + ":\n\n" + name)) return;
  const std::string shown = app.state.ShownFolder;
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
  auto& job = app.state.FileJob;
  if (!job) return false;
  job->store(true);
  job.reset();
  return true;
}

bool FileWorkRunning(const App& app) {
  return static_cast<bool>(app.state.FileJob);
}

}  // namespace zk
