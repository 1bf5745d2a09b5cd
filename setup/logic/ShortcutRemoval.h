// The uninstall's removal of the suite's shortcuts from a shell folder (the
// desktop, the Programs menu's product folder).
#pragma once
#include <functional>
#include <string>

#include "setup/logic/FolderAccess.h"

namespace zqsetup {

// Removes from `shellFolder`, or from its subfolder `productFolder` when that
// is not empty (which then goes too when emptied), every shortcut (*.lnk)
// whose target, as `targetOf` reads it ("" for none), lies in `installFolder`
// (LeadsIntoFolder). A product folder that leads elsewhere is the user's,
// with all it holds. TRUE when no such shortcut stayed: one in use, or one
// kept because its name leads elsewhere, is still there for the user to see.
bool RemoveShortcutsInto(FolderAccess& fs, const std::string& shellFolder, const std::string& productFolder,
                         const std::string& installFolder,
                         const std::function<std::string(const std::string& path)>& targetOf);

}  // namespace zqsetup
