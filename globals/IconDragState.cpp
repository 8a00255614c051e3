/*
 * Holds the shared drag record and library requests, initially idle and empty.
 */
#include "globals/IconDragState.h"

IconDragRecord IconDragState;
CStringArray g_newLibrarySources;
BOOL g_librarianPrintRequest = FALSE;
CStringArray g_librarianPrintNames;
