// The commands that the census's windows offer without the handler their window should have:
// each reaches no handler yet and shows greyed. An entry is removed with the change that writes
// its handler (the census fails for an entry whose command reaches a handler). Nothing greyed on
// purpose belongs here: such a command has a row with its reason in its window's table.
#include "tests/app/census/CommandCensus.h"
#include "resources/mainwincmd_ids.h"

const std::vector<CensusNotYetHandled> kNotYetHandled = {
    {"IconLibrary", ID_ROUTED_COPY, "Edit > Copy: the library view has no Copy (ID_VIEW_COPY)"},
    {"IconLibrary", ID_ROUTED_CUT, "Edit > Cut: the library view has no Cut (ID_VIEW_CUT)"},
    {"ProgramFile", ID_ROUTED_COPY, "Edit > Copy: the program view has no Copy (ID_VIEW_COPY)"},
    {"ProgramFile", ID_ROUTED_CUT, "Edit > Cut: the program view has no Cut (ID_VIEW_CUT)"},
    {"ProgramFile", ID_ROUTED_DELETE, "Edit > Delete: the program view has no Delete (ID_VIEW_DELETE)"},
    {"FoundInLibrarian", ID_ROUTED_CUT, "Edit > Cut: the found-files view has no Cut (ID_VIEW_CUT)"},
    {"FoundOnComputer", ID_ROUTED_CUT, "Edit > Cut: the found-files view has no Cut (ID_VIEW_CUT)"},
    {"BitmapImage", ID_ROUTED_CUT, "Edit > Cut: the bitmap view has no Cut (ID_VIEW_CUT)"},
    {"BitmapImage", ID_ROUTED_DELETE, "Edit > Delete: the bitmap view has no Delete (ID_VIEW_DELETE)"},
    {"VectorImage", ID_ROUTED_CUT, "Edit > Cut: the bitmap view has no Cut (ID_VIEW_CUT)"},
    {"VectorImage", ID_ROUTED_DELETE, "Edit > Delete: the bitmap view has no Delete (ID_VIEW_DELETE)"},
};
