// The package builder's command on an icon list control: the library view's and the
// Librarian's icon lists hand their list to it.
#pragma once
#include <windows.h>

class CIconListBox;
class CWnd;

// Runs the whole command on the icons of the list (see CompileInstallPackage); titleSource is
// the library document's path or the Librarian tree's selected item text.
void CompileIconListPackage(CIconListBox& list, LPCWSTR titleSource, CWnd* parent);
