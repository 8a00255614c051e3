/*
 * Defines the global links, which start with nothing installed.
 */
#include "iconlib/IconLibHooks.h"

ILibrarianLink* g_librarianLink = nullptr;
IconLibActions g_iconLibActions;
