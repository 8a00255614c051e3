// Helpers of the library-view tests: an application with a shown main MDI window and the icon
// library's template, library files made for a test, and the library questions answered by the
// test.
#pragma once
#include "tests/iconlib/IconLibTestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "fx/fx.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibView.h"
#include <string>
#include <vector>

// The main window: records the commands it is sent.
class CLibraryTestMain : public CMDIFrameWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.push_back(LOWORD(wParam));
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    }
    std::vector<UINT> m_commands;
};

struct LibraryFixture {
    CWinApp app{u"OrvantaLibraryTest"};
    CLibraryTestMain* pMain = nullptr;
    CMultiDocTemplate* pTemplate = nullptr;

    LibraryFixture();
    ~LibraryFixture();
    // Opens the file (null: a new library) and gives its document and view.
    CFileIclDoc* Open(const u16* path);
    CFileIclView* ViewOf(CFileIclDoc* doc) const { return doc ? doc->GetView() : nullptr; }
};

// Writes a library of the named icons (one 16 x 16 and one 32 x 32 image each) at path.
void WriteLibrary(const u16& path, const std::vector<const char16_t*>& names);
// The names of the list's icons in order.
std::vector<u16> ListNames(CIconListBox& list);
// Selects exactly the indexes.
void SelectOnly(CIconListBox& list, const std::vector<int>& indexes);

// The answers the replaced questions give and what they were asked.
struct PromptAnswers {
    static inline std::vector<u16> saveNames;     // names the save dialog returns, in turn
    static inline std::vector<u16> savePrompted;  // names the save dialog was shown with
    static inline std::vector<INT_PTR> overwrite; // answers of 1222, in turn
    static inline int overwriteAsked = 0;
    static inline INT_PTR saveAll = IDNO;
    static inline int saveAllAsked = 0;
    static inline INT_PTR saveChanges = IDNO;
    static inline INT_PTR deleteAnswer = IDOK;
    static inline INT_PTR renameAnswer = IDOK;
    static inline u16 renameText;
    static inline BOOL renameZeros = TRUE;
    static inline std::vector<u16> openFiles;
    static inline u16 exportName;
    // Installs the answers above (and resets them); the destructor puts the real dialogs back.
    PromptAnswers();
    ~PromptAnswers();
};

// The caption of every item of the list, as it draws them.
inline std::vector<u16> Captions(CIconListBox& list)
{
    std::vector<u16> captions;
    for (int i = 0; i < list.GetCount(); ++i) captions.push_back(list.CaptionText(i, list.GetGroup(i)).GetString());
    return captions;
}
