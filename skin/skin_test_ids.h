/*
 * Dialog template id used by the skin tests' dialogs.
 */
#pragma once
#define IDD_SKIN_TEST 200
