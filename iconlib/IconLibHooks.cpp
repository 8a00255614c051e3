#include "iconlib/IconLibHooks.h"

ILibrarianIconLink* g_librarianIconLink = nullptr;
IconLibActions g_iconLibActions;
