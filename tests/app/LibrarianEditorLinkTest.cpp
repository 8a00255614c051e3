// The icon editor's link to the Librarian: answers through the libraries' link to the bar, and
// "nothing there" without a Librarian, so that the editor's commands stay unavailable.
#include "tests/support/TestSupport.h"
#include "app/LibrarianEditorLink.h"
#include "iconeditor/ExportLibrarian.h"
#include "iconlib/IconLibHooks.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DocumentSave.h"

namespace {

// A Librarian that offers only what every link offers (no node text, nothing added).
class CPlainLibrarian : public ILibrarianIconLink {
public:
    CWnd* GetBarWindow() override { return &bar; }
    // Differs from the 0 expected without a Librarian, so the test can tell a forwarded answer
    // from the default one.
    int GetSelectedNodeKind() override { return 4; }
    BOOL IsLibraryOpenInWindow() override { return FALSE; }
    BOOL IsLibraryMode() override { return FALSE; }
    CIconListBox* GetIconList() override { return nullptr; }
    CString GetLibraryPath() override { return CString(); }
    void SetCurrentFolder(const CString&) override {}
    void SetLibraryModified(BOOL) override {}
    BOOL CommitLinkedEditors() override { return TRUE; }
    void OnIconListFocus() override {}
    CWnd bar;
};

}  // namespace

TEST(LibrarianEditorLink, AnswersThroughTheLibrariansLinkAndNothingWithoutOne)
{
    // The reference is taken once, before the global pointer changes, so the checks below also
    // require the link to look at g_librarianIconLink on each call.
    ILibrarianEditorLink& link = ProgramLibrarianEditorLink();
    ILibrarianIconLink* previous = g_librarianIconLink;
    const CString folderText = g_librarianFolderText;
    g_librarianFolderText = u"C:\\Librarian\\Icons";

    // The folder text is already set here, so the empty folder below shows that a missing
    // Librarian outweighs the text.
    g_librarianIconLink = nullptr;
    EXPECT_EQ(link.GetSelectedNodeKind(), 0);
    EXPECT_TRUE(link.GetCurrentFolder().IsEmpty());
    EXPECT_EQ(link.GetBarWindow(), nullptr);
    int position = 3;
    EXPECT_FALSE(link.AddIconsFromFile(u"C:\\x.ico", u"x", position));

    CPlainLibrarian librarian;
    g_librarianIconLink = &librarian;
    EXPECT_EQ(link.GetSelectedNodeKind(), 4);
    EXPECT_EQ(link.GetCurrentFolder(), CString(u"C:\\Librarian\\Icons"));
    // Only the address is compared; no window is ever created for this CWnd.
    EXPECT_EQ(link.GetBarWindow(), &librarian.bar);
    EXPECT_EQ(link.GetIconList(), nullptr);
    EXPECT_FALSE(link.AddIconsFromFile(u"C:\\x.ico", u"x", position));
    // With the Librarian still installed, the text "@" alone makes the current folder read as
    // empty.
    g_librarianFolderText = u"@";
    EXPECT_TRUE(link.GetCurrentFolder().IsEmpty());

    // The pointer must be put back before the local librarian goes out of scope. The checks above
    // are EXPECTs, which go on after a failure, so this is still reached.
    g_librarianIconLink = previous;
    g_librarianFolderText = folderText;
}

TEST(LibrarianEditorLink, ASaveAwayFromTheLibraryTheBarShowsMakesTheBarLoadItsLocationAgain)
{
    struct CShowingLibrarian : CPlainLibrarian {
        CString GetLibraryPath() override { return u"C:\\Librarian\\Arrows.icl"; }
        void SetCurrentFolder(const CString& text) override { folder = text; }
        // Starts at the library's own path, so an untouched folder can be told from one reset to
        // "@".
        CString folder = u"C:\\Librarian\\Arrows.icl";
    } librarian;
    // These three are saved before InstallLibrarianEditorLink runs, so that the end of the test
    // restores the state from before it.
    ILibrarianIconLink* previous = g_librarianIconLink;
    ILibrarianEditorLink* previousEditorLink = g_librarianEditorLink;
    const DibLibrarianLink previousDibLink = g_dibLibrarianLink;
    InstallLibrarianEditorLink();
    g_librarianIconLink = &librarian;
    // The path is reported although the inherited IsLibraryMode answers FALSE.
    EXPECT_EQ(LibrarianShownFile(), CString(u"C:\\Librarian\\Arrows.icl"));
    // another document's path leaves the bar alone; the library's own path (any case) resets it
    ForgetLibrarianFolderOf(u"C:\\Librarian\\Other.icl");
    EXPECT_EQ(librarian.folder, CString(u"C:\\Librarian\\Arrows.icl"));
    ForgetLibrarianFolderOf(u"c:\\librarian\\ARROWS.icl");
    EXPECT_EQ(librarian.folder, CString(u"@"));
    g_librarianIconLink = previous;
    g_librarianEditorLink = previousEditorLink;
    g_dibLibrarianLink = previousDibLink;
}
