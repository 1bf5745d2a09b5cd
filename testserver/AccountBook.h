#pragma once
// The demo manager's users and groups as the account pages change them: the user list,
// the users' settings, new users and groups, password digests and group moves are kept,
// so that a change can be read back with the user-list and settings requests.
#include "AnswerTable.h"
#include "DemoData.h"

// Answers the account operations (user list, totals, new user and group, password,
// settings and group changes); the state starts from the demo data.
void RegisterAccountBook(AnswerTable* table, const demo::DemoData* data);
