/*
 * Window-free helpers for the keyboard wizard: which key starts it and with what text, how Up and
 * Down move the mark, and the code sent for a picked ticker.
 */
#include "WizardKeys.h"

std::string WizardTriggerText(unsigned virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return std::string(1, static_cast<char>(virtualKey));
  // Keypad codes 96..105 map to '0'..'9', so 101 gives "5".
  if (virtualKey >= 96 && virtualKey <= 105) return std::string(1, static_cast<char>('0' + virtualKey - 96));
  return std::string();
}

int WizardRowAbove(int mark) { return mark > 0 ? mark - 1 : -1; }

int WizardRowBelow(int mark, int count) { return count > 0 && mark < count - 1 ? mark + 1 : -1; }

std::string WizardPickedCode(const std::string& ticker) { return "US" + ticker.substr(0, 29); }
