#pragma once
// The two index funds the main window's ticker shows (USSPY, USQQQ), answered by the
// stock-detail request next to the demo stocks, at prices that move with the clock.
#include "AnswerTable.h"

void RegisterIndexAnswers(AnswerTable* table);
