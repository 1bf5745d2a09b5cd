#pragma once
// The watch list of each account: it starts on the first five demo stocks, and known
// codes are added to it (operation 1) and removed from it (operation 2).
#include "AnswerTable.h"
#include "DemoData.h"

void RegisterWatchListAnswers(AnswerTable* table, demo::DemoData* data);
