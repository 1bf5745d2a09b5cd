/*
 * Keeps the client's settings in one INI file and in the per-user Run key. The constructor reads
 * the auto-start flag and the exit mode once into members, and their setters change the member and
 * the file together. The hot keys are never cached: each getter reads the file's Key section and
 * each setter writes it. Only SetAutoStart touches the registry, writing or deleting the Run value
 * so that it follows the flag.
 */
#include "app/IniConfig.h"

#include <cstdio>

#include "app/AppWinHelpers.h"

CIniConfig g_IniConfig;

CIniConfig::CIniConfig() {
  // Every read and write below goes through this one path; a missing file or key reads as the
  // default given to the call.
  std::snprintf(m_szPath, sizeof m_szPath, "%s", ".\\config.ini");
  // A missing key yields 0, so a fresh install starts with auto-start off and exit mode 0
  // (minimise on close).
  m_nAutoStart = static_cast<int>(::GetPrivateProfileIntA("Login", "Auto", 0, m_szPath));
  m_nExitMode = static_cast<int>(::GetPrivateProfileIntA("Exit", "Exit", 0, m_szPath));
}

namespace {
// The profile API stores only strings, so the number is written as decimal text; 32 bytes hold any
// int with its sign. The write's result is ignored.
void WriteInt(const char* section, const char* key, int value, const char* path) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  ::WritePrivateProfileStringA(section, key, text, path);
}
}  // namespace

void CIniConfig::SetAutoStart(int on) {
  m_nAutoStart = on;
  WriteInt("Login", "Auto", on, m_szPath);
  if (on) {
    // The full path, quoted: a bare file name would be looked up in the wrong folder at
    // log-on, and an unquoted path with spaces could start another program.
    const std::string exe = ModulePath();
    // An empty ModulePath (a path longer than MAX_PATH) leaves Login/Auto set to on but writes no
    // Run value.
    if (!exe.empty()) WriteUserString(kAutoStartKey, kAutoStartValue, "\"" + exe + "\"");
  } else {
    // Deleting also reports success when the value never existed, so turning auto-start off twice
    // does no harm.
    DeleteUserValue(kAutoStartKey, kAutoStartValue);
  }
}

void CIniConfig::SetExitMode(int mode) {
  m_nExitMode = mode;
  WriteInt("Exit", "Exit", mode, m_szPath);
}

// The file is read on every call, so a hand edit of the Key section takes effect at the next read;
// def is returned when the key is missing.
int CIniConfig::ReadKey(const char* key, int def) const {
  return static_cast<int>(::GetPrivateProfileIntA("Key", key, def, m_szPath));
}

void CIniConfig::WriteKey(const char* key, int value) { WriteInt("Key", key, value, m_szPath); }

int CIniConfig::GetBuyKey() const { return ReadKey("Buy", VK_F6); }
int CIniConfig::GetSellKey() const { return ReadKey("Sell", VK_F7); }
int CIniConfig::GetLeftKey() const { return ReadKey("Left", VK_LEFT); }
int CIniConfig::GetRightKey() const { return ReadKey("Right", VK_RIGHT); }
int CIniConfig::GetBigKey() const { return ReadKey("Big", VK_UP); }
int CIniConfig::GetSmallKey() const { return ReadKey("Small", VK_DOWN); }
// AddNum/DelNum default to the same keys as Right/Left, and AddPrice/DelPrice to the same as
// Big/Small, so an untouched file gives two actions to each arrow key.
int CIniConfig::GetAddNumKey() const { return ReadKey("AddNum", VK_RIGHT); }
int CIniConfig::GetDelNumKey() const { return ReadKey("DelNum", VK_LEFT); }
int CIniConfig::GetAddPriceKey() const { return ReadKey("AddPrice", VK_UP); }
int CIniConfig::GetDelPriceKey() const { return ReadKey("DelPrice", VK_DOWN); }

void CIniConfig::SetBuyKey(int key) { WriteKey("Buy", key); }
void CIniConfig::SetSellKey(int key) { WriteKey("Sell", key); }
void CIniConfig::SetLeftKey(int key) { WriteKey("Left", key); }
void CIniConfig::SetRightKey(int key) { WriteKey("Right", key); }
void CIniConfig::SetBigKey(int key) { WriteKey("Big", key); }
void CIniConfig::SetSmallKey(int key) { WriteKey("Small", key); }
void CIniConfig::SetAddNumKey(int key) { WriteKey("AddNum", key); }
void CIniConfig::SetDelNumKey(int key) { WriteKey("DelNum", key); }
void CIniConfig::SetAddPriceKey(int key) { WriteKey("AddPrice", key); }
void CIniConfig::SetDelPriceKey(int key) { WriteKey("DelPrice", key); }

bool CIniConfig::KeyCodeToName(UINT code, std::string& name) const {
  switch (code) {
    case VK_LEFT: name = "Left"; return true;
    case VK_UP: name = "Up"; return true;
    case VK_RIGHT: name = "Right"; return true;
    case VK_DOWN: name = "Down"; return true;
    default: break;
  }
  // VK_F1..VK_F12 are consecutive codes, so the offset plus one gives the number: VK_F1 gives
  // "F1", VK_F12 gives "F12".
  if (code >= VK_F1 && code <= VK_F12) {
    name = "F" + std::to_string(code - VK_F1 + 1);
    return true;
  }
  return false;
}
