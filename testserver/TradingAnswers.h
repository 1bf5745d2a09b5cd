#pragma once
// The trading answers from a moving book (TradingBook.h): orders, cancels, assets,
// buyable quantities, today's and past orders, deals and fund bills.
#include "AnswerTable.h"
#include "DemoData.h"

void RegisterTradingAnswers(AnswerTable* table, demo::DemoData* data);
