#pragma once
// Answers for the operations the demo answers leave out: history and fund bills, the
// watch list, buyable quantities, the account changes and the users' totals.
#include "AnswerTable.h"
#include "DemoData.h"

void RegisterMoreAnswers(AnswerTable* table, demo::DemoData* data);
