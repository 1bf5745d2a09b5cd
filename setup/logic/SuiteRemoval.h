// The uninstall's removal in the install folder: which names are the suite's,
// which files, staging copies and folders go, what leads elsewhere (never
// touched), and what of the suite is left.
#pragma once
#include <string>
#include <vector>

#include "setup/logic/FolderAccess.h"

namespace zqsetup {

// The names an uninstall takes as the suite's: the record's together with the
// payload's the uninstaller carries. A record that reads as valid but lists
// too little must not leave the suite behind, so it never stands alone.
std::vector<std::string> SuiteNames(const std::vector<std::string>& recorded, const std::vector<std::string>& builtIn);

// Removes from `folder` what the plan of SuiteNames(recorded, builtIn) names
// (PlanRemoval: the suite's files and the client's), the staging copies of the
// suite's files an update left in the folders of the plan, then those folders
// when they are empty, deepest first; each only where it is its own place in
// the folder (IsOwnPlace): a name that leads elsewhere is kept, like a file of
// the user's. Returns the files of the suite that could not be removed (paths
// below the folder): the uninstall is done only when there are none. What goes
// after the uninstaller is not counted.
std::vector<std::string> RemoveSuite(FolderAccess& fs, const std::string& folder,
                                     const std::vector<std::string>& recorded, const std::vector<std::string>& builtIn);

// What "del.bat" deletes once the uninstaller has ended (paths below the
// folder): the uninstaller, its images (UninstallerImages) and the batch file
// itself, each where it is a file of the folder's own place (the batch file
// wherever it is no folder: it is written afresh over its name).
std::vector<std::string> FilesToRemoveLast(const FolderAccess& fs, const std::string& folder);

}  // namespace zqsetup
