#pragma once
// The chart's answers: K-line pages of each period's own bars counted back from the newest
// (page −1 the newest, −2 the one before, as the chart asks; past the oldest bar as the
// data's paging mode says), and the day's intraday points one per minute with cumulative
// volumes.
#include "AnswerTable.h"
#include "DemoData.h"

void RegisterChartAnswers(AnswerTable* table, demo::DemoData* data);
