// Where the data files live. A program folder this user can write keeps
// links.txt, dirs.txt, settings.txt and language.txt beside the program file
// (a build, or `make install` into the user's home). An installation the user
// cannot write to (a system package in /usr) keeps them in the user's own
// data folder, $XDG_DATA_HOME/zelkova, which starts with copies of the
// settings.txt and language.txt the installation ships.
#pragma once

#include <string>

namespace zk {

struct DataFolder {
  std::string path;     // the data files; ends with "/" (empty when no home is known)
  std::string shipped;  // README.md and the installation's own settings.txt and
                        // language.txt; ends with "/"
  std::string error;    // why path could not be made ready; empty when it is
};

// The folder of the real program file, ending with "/": a program reached
// through a link belongs to the folder the link leads to.
std::string OwnProgramFolder();

// The folder of the files an installation ships: <prefix>/share/zelkova/ for
// programs in <prefix>/bin/ when it holds settings.txt or language.txt, else
// the program folder itself.
std::string ShippedFolderOf(const std::string& programFolder);

// $XDG_DATA_HOME/zelkova/, or <home>/.local/share/zelkova/ when
// XDG_DATA_HOME is unset, empty or not an absolute path. Empty when neither
// gives an absolute path.
std::string UserDataFolder(const char* xdgDataHome, const char* home);

// Whether this process may create and replace files in folder.
bool FolderWritable(const std::string& folder);

// Chooses the data folder. The program folder keeps the data when it is
// writable and the installation's files are not kept apart from it (a
// packaged install never writes into its bin/ folder, even as root).
// Otherwise userFolder is used: created with its parents when missing, and
// given a copy of each shipped settings.txt and language.txt it lacks. A file
// already there is never replaced.
DataFolder PrepareDataFolder(const std::string& programFolder, bool programFolderWritable,
                             const std::string& userFolder);

// PrepareDataFolder for this process: its own program folder and the user's
// environment.
DataFolder FindDataFolder();

}  // namespace zk
