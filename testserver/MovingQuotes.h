#pragma once
// Quotes of several stocks (ask 1010007) whose prices move: each further request for a
// code answers the demo quote five seconds later than the one before, the first one the
// quote at the demo moment. Lets a client's refresh timer see prices rise and fall.
#include "AnswerTable.h"
#include "DemoData.h"

void RegisterMovingQuotes(AnswerTable* table, demo::DemoData* data);
