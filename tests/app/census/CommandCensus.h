// The command census: the program's windows, built by the program's own start-up code, are
// asked for every command they offer (menus, context menus, toolbars), and every hook that a
// lower layer declares is checked after the program has installed its hooks.
//
// The cases come from the resources; what is expected of them comes from tables:
// - one CensusWindow a window (the main window, or a document template opened on a small real
//   file): the context menus it opens, the commands it must offer and the rows that say what is
//   expected of a command other than "reaches a handler";
// - one list of hooks (CommandCensusHooks.cpp) naming every declared hook with the way to read
//   it, and one list of hooks the program leaves empty on purpose, each with its reason.
// A table file registers its windows with a CensusWindowTable at namespace scope.
#pragma once
#include <windows.h>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

enum class CensusExpect {
    kHandled,     // the command reaches a handler through the window's command routing
    kDisabled,    // an update handler disables it in the census's state (the reason says why); a
                  // command that no window shows enabled needs such a row in some window
    kException,   // not asked (the reason says why: a list refilled as it opens, a system command)
};

// What is expected of one command of a window other than "reaches a handler".
struct CensusRow {
    UINT id;
    CensusExpect expect;
    const char* reason;
};

// The window that a command of a menu or bar is sent to.
enum class CensusRoute {
    kMainFrame,    // the main window (its routing reaches the active document window)
    kChildFrame,   // the active document window (its local toolbars)
};

// A numbered context menu (n: pop-up n mod 5 of menu 1026 + n / 5) and where its commands go.
struct CensusMenu {
    int number;
    CensusRoute route;
};

// A TOOLBAR resource of the window's bars and where its buttons' commands go.
struct CensusToolbar {
    UINT resourceId;
    CensusRoute route;
};

// How a document window's file is opened.
enum class CensusOpen {
    kOpenRoutine,   // the program's open routine, as File > Open does (it picks the template)
    kTemplate,      // the window's own template (a file the open routine gives to another kind)
    kFoundInLibrarian,   // the found-files window listing the file as found in the Librarian
    kFoundOnComputer,    // the found-files window listing the file as found on the computer
};

struct CensusWindow {
    // The test case's name (letters, digits and underscores).
    const char* name;
    // The document template whose menu the window shows; 0: the main window with no document.
    UINT templateId;
    // The file opened through the program's open routine: a path under tests/data ("t:" prefix),
    // under tests/data/corpus ("c:" prefix) or under the build folder ("b:" prefix); empty for the
    // main window.
    std::u16string file;
    std::vector<CensusMenu> contextMenus;
    std::vector<CensusToolbar> toolbars;
    // Commands the window's users are given: each must sit on one of the window's menus, context
    // menus, toolbars or keys (the ACCELERATORS resource of the window's menu id, or keyCommands).
    std::vector<UINT> userCommands;
    // Commands reached by keys that a view handles in code rather than through a key table
    // (asked like the keys of the window's ACCELERATORS resource).
    std::vector<UINT> keyCommands;
    std::vector<CensusRow> rows;
    CensusOpen openWith = CensusOpen::kOpenRoutine;
    // Writes the file the window opens (instead of `file`) and returns its path.
    std::u16string (*makeFile)() = nullptr;
    // The Librarian bar of the main window (template 0): it is shown, and its context menus and
    // toolbars are asked instead of the main menu and toolbar; makeFile, when set, writes a
    // library into the Librarian's folder, which the bar then shows.
    bool librarian = false;
};

// A hook that a lower layer declares ("g_table.member", "g_pointer", "g_array[]") and whether
// it is set.
struct CensusHook {
    const char* name;
    bool (*isSet)();
    // The function or object the hook holds, as a number (null: not read), so that two hooks
    // given one function are found.
    uintptr_t (*value)() = nullptr;
};

// A hook the program leaves empty on purpose, with the reason.
struct CensusHookException {
    const char* name;
    const char* reason;
};

class CMainFrame;
// The main window that the program's start built for the census (built at the first call).
CMainFrame* CensusMainFrame();

std::vector<CensusWindow>& CensusWindows();

// The reason a command may stay greyed in every window of the census, where its state depends
// on what the window holds when it is asked (a selection the list may or may not have made).
struct CensusGreyedReason {
    UINT id;
    const char* reason;
};
std::vector<CensusGreyedReason>& CensusGreyedReasons();
struct CensusGreyedTable {
    CensusGreyedTable(std::initializer_list<CensusGreyedReason> reasons)
    {
        for (const auto& r : reasons) CensusGreyedReasons().push_back(r);
    }
};
std::vector<CensusHook>& CensusHooks();
std::vector<CensusHookException>& CensusHookExceptions();

// Registers a table file's windows, or hooks left empty (at namespace scope).
struct CensusWindowTable {
    CensusWindowTable(std::initializer_list<CensusWindow> windows)
    {
        for (const auto& w : windows) CensusWindows().push_back(w);
    }
};
struct CensusHooksLeftEmpty {
    CensusHooksLeftEmpty(std::initializer_list<CensusHookException> exceptions)
    {
        for (const auto& e : exceptions) CensusHookExceptions().push_back(e);
    }
};

// One row of the hook list: the hook's name as written and whether it is non-null.
#define CENSUS_HOOK(expr) \
    CensusHook{#expr, [] { return (expr) != nullptr; }, [] { return reinterpret_cast<uintptr_t>(expr); }}
// A hook kept behind a setter that returns the previous one: read by setting it back.
#define CENSUS_SETTER(setter)                                   \
    CensusHook{#setter "()",                                    \
               [] {                                             \
                   const auto old = setter(nullptr);            \
                   setter(old);                                 \
                   return old != nullptr;                       \
               },                                               \
               [] {                                             \
                   const auto old = setter(nullptr);            \
                   setter(old);                                 \
                   return reinterpret_cast<uintptr_t>(old);     \
               }}
