#pragma once
// The watch list of every account: the first five demo stocks, and changes that are
// accepted for known codes.
#include "AnswerTable.h"
#include "DemoData.h"

void RegisterWatchListAnswers(AnswerTable* table, demo::DemoData* data);
