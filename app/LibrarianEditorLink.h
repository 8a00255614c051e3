// The icon editor's link to the Librarian bar: the editor's narrow view of the bar
// (ILibrarianEditorLink) answered through the libraries' link to the bar (g_librarianIconLink)
// and the bar's current-folder text. Without a Librarian every answer is "none".
#pragma once

class ILibrarianEditorLink;

// The link the program installs.
ILibrarianEditorLink& ProgramLibrarianEditorLink();
void InstallLibrarianEditorLink();
