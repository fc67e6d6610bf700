// Placeholders until the explorer and the viewer exist: each step does the
// part that needs neither, and nothing else.
#include "commands/explorer_commands.h"

#include "app/app.h"

namespace zk {

void ViewerNextImage(App&) {}
void ViewerPreviousImage(App&) {}

void ExplorerNextEntry(App&) {}
void ExplorerPreviousEntry(App&) {}
void ExplorerFirstEntry(App&) {}
void ExplorerLastEntry(App&) {}

void ExplorerOpenEntry(App&) {}

void ShowEntryDetails(App&) {}
void RenameEntry(App&) {}
void DeleteEntry(App&) {}
void MoveSelectedFile(App&) {}
void NewFolder(App&) {}
void NewFile(App&) {}
void ShowMD5(App&) {}

void GoUp(App&) {}
void ReloadShownFolder(App&) {}
void OpenShownFolder(App&) {}

void ChooseFolderAndList(App& app) {
  if (!app.dialogs.chooseFolder()) return;
  app.screen.setVisible(Component::PanelFiles, true);
}

void ResizeSelectedImage(App&, bool) {}
void ShowRandomImage(App&) {}

}  // namespace zk
