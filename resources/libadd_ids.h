// Ids of the Librarian's Add to the Librarian and library commands.
#pragma once

// The prompt and tooltip of the bar's command that edits the selected file in the first
// external image editor (no menu carries it).
#define IDS_LIBADD_EDIT_WITH_FIRST_EDITOR 32885
