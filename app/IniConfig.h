#pragma once
// The client's settings record: ".\config.ini" (start with Windows, what the main
// window's close button does, ten hot keys) and the auto-start value of the registry.
// One global object, g_IniConfig; it depends on no other global object, so libraries and
// test programs may use it from the start of main on.
#include <windows.h>

#include <string>

class CIniConfig {
 public:
  CIniConfig();
  ~CIniConfig() = default;
  CIniConfig(const CIniConfig&) = delete;
  CIniConfig& operator=(const CIniConfig&) = delete;

  int GetAutoStart() const { return m_nAutoStart; }
  // Non-zero: the close button ends the program; 0: it minimises the main window.
  int GetExitMode() const { return m_nExitMode; }
  // Writes Login/Auto and sets or removes the auto-start value, which names the running
  // executable by its full quoted path.
  void SetAutoStart(int on);
  void SetExitMode(int mode);

  // Hot keys (virtual-key codes), read from the file on every call.
  int GetBuyKey() const;
  int GetSellKey() const;
  int GetLeftKey() const;
  int GetRightKey() const;
  int GetBigKey() const;
  int GetSmallKey() const;
  int GetAddNumKey() const;
  int GetDelNumKey() const;
  int GetAddPriceKey() const;
  int GetDelPriceKey() const;

  void SetBuyKey(int key);
  void SetSellKey(int key);
  void SetLeftKey(int key);
  void SetRightKey(int key);
  void SetBigKey(int key);
  void SetSmallKey(int key);
  void SetAddNumKey(int key);
  void SetDelNumKey(int key);
  void SetAddPriceKey(int key);
  void SetDelPriceKey(int key);

  // The display name of the arrow keys and F1..F12; false (name untouched) for any other code.
  bool KeyCodeToName(UINT code, std::string& name) const;

  int m_nAutoStart;
  int m_nExitMode;
  char m_szPath[512];

 private:
  int ReadKey(const char* key, int def) const;
  void WriteKey(const char* key, int value);
};

// Where the auto-start value lives (HKEY_CURRENT_USER) and its name.
constexpr const char* kAutoStartKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kAutoStartValue = "TAVRIN";

extern CIniConfig g_IniConfig;
