// Names of archive entries: the reductions the installer has always applied,
// and the check that what remains stays inside the install folder.
#pragma once
#include <string>
#include <string_view>

namespace zqsetup {

// Longest name the zip wrapper takes, terminating NUL included.
constexpr std::size_t kMaxEntryName = 260;

// The programs' path limits, in bytes of the ANSI code page without the
// terminating NUL: a whole path in their MAX_PATH buffers, and a folder that
// CreateDirectory makes (MAX_PATH - 12). A GBK character takes two.
constexpr std::size_t kMaxPathBytes = 259;
constexpr std::size_t kMaxFolderBytes = 247;
// What a staging copy adds to its target's name: "~" and four digits.
constexpr std::size_t kStagingSuffixLength = 5;

// `raw` is the name as stored (its full length, NULs included). Drops drive
// prefixes and leading separators and skips past "\..\"-style runs; then
// refuses (FALSE, `out` cleared) a name that is empty, too long, holds a NUL
// or a control character, starts with two separators (UNC), has a ':' or one
// of <>"|?*, is not GBK (a lead byte without a trail byte, 0xFF), or has a
// component that is "..", dots only, ends in a dot or blank, is a device name
// (CON, NUL, COM1, LPT1, AUX, PRN, CONIN$, CONOUT$, with any extension) or has
// "~" before a digit (a short-name alias, and the form of staging copies).
bool SanitizeEntryName(std::string_view raw, std::string* out);

// Is this one component of a path a device (CON, NUL, COM1, LPT1, AUX, PRN,
// CONIN$, CONOUT$ in any case, with any extension or trailing blanks)? The
// system opens the device in place of a file or folder of that name.
bool IsDeviceName(std::string_view component);

// The longest install folder (bytes, without its trailing backslash) under
// which `name` (sanitised; a folder ends in a separator) keeps within the path
// limits, with `suffix` more bytes on a file's name (a staging copy's "~0000");
// 0 when no folder is short enough.
std::size_t MaxFolderBytesFor(std::string_view name, std::size_t suffix = kStagingSuffixLength);

}  // namespace zqsetup
