// The uninstall's removal in the install folder: which names are the suite's,
// which files, staging copies and folders go, what is reached through a link
// (never touched), and what of the suite is left.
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
// when they are empty, deepest first; nothing below a link. Returns the files
// of the suite still there (paths below the folder): the uninstall is done
// only when there are none. What goes after the uninstaller is not counted.
std::vector<std::string> RemoveSuite(FolderAccess& fs, const std::string& folder,
                                     const std::vector<std::string>& recorded, const std::vector<std::string>& builtIn);

// The uninstaller's images (UninstallerImages) that "del.bat" deletes once it
// has ended: those not reached through a link.
std::vector<std::string> ImagesToRemoveLast(const FolderAccess& fs, const std::string& folder);

}  // namespace zqsetup
