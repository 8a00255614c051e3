// The browser's Create Icon Snapshot command on its selection: files only, one icon file gives
// the picture, several files a sheet titled after the folder until a title is typed, and a new
// folder brings its own name back.
// The icon model's colour constants come before the main window's header, which defines the
// same names as macros for the colour bar.
#include "tests/browser/SnapshotTestSupport.h"
#include "tests/browser/view/BrowserViewSupport.h"
#include "browser/SnapshotCommand.h"
#include "browser/SnapshotDialogs.h"
#include "iconeditor/IconSnapshotDialog.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibView.h"
#include "resources/mainwin_ids.h"
#include <functional>

using namespace browserviewtest;
using namespace snapshottest;

namespace {

struct ShownDialogs {
    std::vector<std::string> shown;
    CString offeredTitle;
    CString typedTitle;
};
ShownDialogs* g_shown = nullptr;

INT_PTR AnswerSnapshotDialog(CDialog& d)
{
    if (!g_shown) return IDCANCEL;
    if (auto* single = dynamic_cast<CDialIconSnapshot*>(&d)) {
        g_shown->shown.push_back("single");
        g_shown->offeredTitle = single->m_strTitle;
    } else if (dynamic_cast<CDialIconsSnapshotOptions*>(&d)) {
        g_shown->shown.push_back("choice");
    } else if (auto* quick = dynamic_cast<CDialIconsQuickSnapshot*>(&d)) {
        g_shown->shown.push_back("quick");
        g_shown->offeredTitle = quick->m_strTitle;
        if (!g_shown->typedTitle.IsEmpty()) quick->m_strTitle = g_shown->typedTitle;
    } else if (auto* detailed = dynamic_cast<CDialIconsDetailedSnapshot*>(&d)) {
        g_shown->shown.push_back("detailed");
        g_shown->offeredTitle = detailed->m_strTitle;
    }
    return IDOK;
}

struct ExplorerSnapshot : BrowserFixture {
    ShownDialogs dialogs;
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // the bitmap template is the seventh, as in the program
        for (int i = 0; i < 5; ++i)
            w.app.AddDocTemplate(new CMultiDocTemplate(IDR_TEMPLATE_BROWSER, RUNTIME_CLASS(CExplorerDoc),
                                                       RUNTIME_CLASS(CExplorerMDI), RUNTIME_CLASS(CExplorerView)));
        w.app.AddDocTemplate(new CMultiDocTemplate(IDR_TEMPLATE_DIB, RUNTIME_CLASS(CDibDoc), RUNTIME_CLASS(CDibDocMDI),
                                                   RUNTIME_CLASS(CDibView)));
        g_shown = &dialogs;
        g_pfnRunSnapshotDialog = AnswerSnapshotDialog;
        g_pfnSnapshotCtrlDown = [] { return FALSE; };
    }
    void TearDown() override
    {
        for (CDibDoc* doc : Documents()) doc->SetModifiedFlag(FALSE);
        g_pfnRunSnapshotDialog = nullptr;
        g_pfnSnapshotCtrlDown = nullptr;
        g_shown = nullptr;
        BrowserFixture::TearDown();
    }
    std::vector<CDibDoc*> Documents()
    {
        std::vector<CDibDoc*> docs;
        POSITION pos = w.app.GetFirstDocTemplatePosition();
        while (pos) {
            CDocTemplate* t = w.app.GetNextDocTemplate(pos);
            POSITION d = t->GetFirstDocPosition();
            while (d)
                if (auto* doc = dynamic_cast<CDibDoc*>(t->GetNextDoc(d))) docs.push_back(doc);
        }
        return docs;
    }
};

TEST_F(ExplorerSnapshot, TheCommandTakesTheSelectedFilesAndTheFolderNameAsTitle)
{
    const u16 root = MakeFolderTree(u"Shots", {u"sub\\", u"other\\"});
    WriteIcoFile(root + u"\\Arrows.ico", {{48, 0xFFFF0000}, {16, 0xFF00FF00}});
    WritePng(root + u"\\photo.png", 20, 10, 0xFF808080);
    WriteIcoFile(root + u"\\other\\Keys.ico", {{32, 0xFF0000FF}});
    WriteIcoFile(root + u"\\other\\Locks.ico", {{32, 0xFF00FFFF}});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    const CString folderName = view->m_strCurrentName;
    ASSERT_FALSE(folderName.IsEmpty());

    // a folder in the selection: nothing
    SelectOnly(view, {u"Arrows.ico", u"sub"});
    view->SendMessage(WM_COMMAND, 33303);
    EXPECT_TRUE(dialogs.shown.empty());

    // one icon file: its picture, titled after the icon
    SelectOnly(view, {u"Arrows.ico"});
    view->SendMessage(WM_COMMAND, 33303);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"single"});
    EXPECT_EQ(Text(dialogs.offeredTitle), "Arrows");
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Text(Documents()[0]->GetTitle()), "Arrows Snapshot");

    // an icon and a picture: the kind of sheet is asked, the folder's name offered as title;
    // a typed title is offered the next time
    dialogs.shown.clear();
    dialogs.typedTitle = u"My sheet";
    SelectOnly(view, {u"Arrows.ico", u"photo.png"});
    view->SendMessage(WM_COMMAND, 33303);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"choice", "quick"}));
    EXPECT_EQ(dialogs.offeredTitle, folderName);
    ASSERT_EQ(Documents().size(), 2u);
    EXPECT_EQ(Text(Documents()[1]->GetTitle()), "My sheet Snapshot");
    EXPECT_EQ(Documents()[1]->m_dib.GetBitCount(), 24);
    dialogs.typedTitle.Empty();
    view->SendMessage(WM_COMMAND, 33303);
    EXPECT_EQ(Text(dialogs.offeredTitle), "My sheet");

    // in another folder its name is offered again
    view->OpenSubFolder(u"other");
    ListNow(view);
    ASSERT_EQ(view->m_strCurrentName, CString(u"other"));
    SelectOnly(view, {u"Keys.ico", u"Locks.ico"});
    view->SendMessage(WM_COMMAND, 33303);
    EXPECT_EQ(Text(dialogs.offeredTitle), "other");
}

}  // namespace
