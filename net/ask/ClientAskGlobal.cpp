// The client's one request layer. Only the program links this object: tests make their own.
#include "ClientAsk.h"

CClientAsk g_ClientAsk;
