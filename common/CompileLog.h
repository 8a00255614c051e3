// The program-wide message log of long jobs (building an installable library package, running an
// icon-pack macro file): one line per step or problem, offered to the user when the job is over
// and then emptied. Only one job writes it at a time (possibly from its worker thread); it is read
// after that job has ended, so it has no lock.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include "fx/Collections.h"

// The lines in the order written.
extern CStringArray g_compileLog;

void AddCompileMessage(LPCWSTR text);
// Puts the four strings into the format's %s placeholders in order ("%%" is a percent sign; a
// format with fewer placeholders ignores the rest, further ones stay empty) and appends the line.
void AddCompileMessageFormat(LPCWSTR format, LPCWSTR a = nullptr, LPCWSTR b = nullptr, LPCWSTR c = nullptr,
                             LPCWSTR d = nullptr);
// "Compiling "<name>"..." (string 55560) with the item's name first.
void AddCompilingMessage(LPCWSTR name, LPCWSTR b = nullptr, LPCWSTR c = nullptr, LPCWSTR d = nullptr);
// "[ERROR]: " (string 55236) followed by the text.
void AddCompileError(LPCWSTR text);
void AddCompileErrorFormat(LPCWSTR format, LPCWSTR a = nullptr, LPCWSTR b = nullptr, LPCWSTR c = nullptr,
                           LPCWSTR d = nullptr);
void ClearCompileMessages();
// The format's %s placeholders filled with the four strings as above.
CString FormatCompileMessage(LPCWSTR format, LPCWSTR a, LPCWSTR b, LPCWSTR c, LPCWSTR d);
