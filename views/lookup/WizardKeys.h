// The keyboard wizard's keys, apart from its window.
#pragma once
#include <string>

// The text a key starts the wizard with: the letter or digit of 'A'..'Z', '0'..'9' and
// the numeric keypad's 0..9 (virtual-key codes 65-90, 48-57, 96-105); empty for others.
std::string WizardTriggerText(unsigned virtualKey);

// The row a list's selection moves to on Up or Down from the row `mark` in a list of
// `count` rows; -1 when it does not move (Up on the first row, Down on the last, an
// empty list, no row marked for Up).
int WizardRowAbove(int mark);
int WizardRowBelow(int mark, int count);

// The code the wizard sends for the ticker shown in a row: "US" then at most 29
// characters of the ticker.
std::string WizardPickedCode(const std::string& ticker);
