// Loading and saving the program's settings as a whole: the table of AppSettings plus what
// follows from it (the librarian root, the preview cache folder, the derived folder and picture
// defaults, the transparency pictures) and the protected proxy password.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CWinApp;

// Reads every setting from the application's profile and the maker-wide key (start-up, after
// "AppLanguage" and "DarkModeOption" were read): the table's values with their rules, then the
// password, the librarian root (created when missing), the preview cache folder (created when
// missing), the folders that default to the librarian root, the trash pictures and the
// transparency pictures. "LibrarianUpgradeDone" is written as 1 at once when it read 0. Sets
// g_settingsLoaded. Cannot fail: what cannot be read takes its default.
void LoadSettings(CWinApp& app);
// Writes every setting back (exit); nothing when the settings were never loaded.
void SaveSettings(CWinApp& app);

// The maker-wide proxy values: the use flag as decimal text, the password protected for the
// current user (REG_BINARY). A plain REG_SZ password left by an earlier version is read as it
// stands; the next save replaces it by the protected form. A password that cannot be unprotected
// reads empty.
int GetUseProxyAuthentication();
void SetUseProxyAuthentication();
CString ReadProxyPassword();
// FALSE when the password could not be protected or written (nothing is stored in clear then).
BOOL WriteProxyPassword(LPCWSTR password);

// The user's documents folder with a trailing backslash ("C:\My Documents\" when the shell names
// none).
CString GetDocumentsFolder();
// The librarian root for a stored location: an absolute location (second character ":" or "\")
// with a trailing backslash, else documents + "Quelvar Librarian\". An empty location becomes
// documents + "Quelvar Librarian"; a relative one keeps its text.
CString ResolveLibrarianRoot(CString& location, const CString& documents);
