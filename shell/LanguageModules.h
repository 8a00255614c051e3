// The interface language: an optional resource module beside the program ("ResGer.dll", ...)
// whose texts, dialogs, menus and pictures are looked up before the program's own English ones.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CWinApp;
class CWnd;

// Notes the program's folder (g_programFolder) from the program file's path.
void InitProgramFolder();
// The folder part of a module path with its trailing backslash; the whole path when it holds no
// backslash.
CString ProgramFolderFromModulePath(LPCWSTR modulePath);

// The language code for the user's language (the primary language of a language id); 1
// (English) for languages without a module.
int LanguageCodeForUserLanguage(LANGID userLanguage);
// The module's file name of a language code ("ResGer.dll" for 5); null for codes without one
// (0, 1, 6 and codes outside 2 to 28).
LPCWSTR LanguageModuleFileName(int code);
// The full path of the language module of a code in the program folder; empty for codes
// without a module. Whether the file exists is the caller's question.
CString GetLanguageDllName(int code);
// TRUE when the module's version, formatted "%02d.%d%d" from its file version (major, minor,
// third part), equals the program's version text (string 991) exactly.
BOOL GetLanguageDllVersion(LPCWSTR path);

// Chooses and loads the language module for the code of the "AppLanguage" setting (0: the
// user's language, userLanguage): the module of that code in the program folder when its
// version matches (for Simplified Chinese the Traditional Chinese module next), loaded by its
// full path only. Sets g_uiLanguage, g_resourceModule and the framework's resource handle; a
// missing or outdated module leaves English in force and sets g_languageDllOutdated and
// g_languageName. Hebrew and Arabic mirror the process's windows.
void LoadLanguageDll(int settingCode, LANGID userLanguage);
// Frees the language module (exit) and puts the program's own resources back.
void FreeLanguageDll();

// After an outdated or missing module: shows the message (dialog 1431) once and sets
// "AppLanguage" to English in memory and in the profile. Nothing when no module was refused.
void ReportOutdatedLanguageModule(CWinApp& app, CWnd* parent);
// Tests put their own answer in place of dialog 1431: the hook receives the language's display
// name and the version text. Returns the previous hook; null shows the dialog.
typedef void (*LanguageErrorHook)(const CString& languageName, const CString& version);
LanguageErrorHook SetLanguageErrorHook(LanguageErrorHook hook);
