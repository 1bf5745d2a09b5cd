#pragma once
// The demo server's answers, from the demo data set.
#include "AnswerTable.h"
#include "DemoData.h"

// Stock codes are taken up to their first NUL: requests may send the whole 32-byte field.
std::string CodeText(const std::string& field);

// Every answer of the demo server: these and those of the other answer files.
void RegisterDemoAnswers(AnswerTable* table, demo::DemoData* data);
