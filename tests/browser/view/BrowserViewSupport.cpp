/*
 * Puts each browser-view test into a known state and drives the view from there. SetUp builds the
 * main window, registers the document template, fixes the settings the tests depend on and points
 * the view's clock and open hooks at the recorders. A test then makes a folder tree, opens a view
 * on it and runs idle passes by hand, because listing waits for the recorded clock to move on.
 * TearDown closes the documents before it puts the saved globals back.
 */
#include "tests/browser/view/BrowserViewSupport.h"
#include "resources/mainwin_ids.h"

namespace browserviewtest {

// Entries are made in the order given and CreateDirectoryW makes one level only, so a parent such
// as "sub\" must come before "sub\deeper\".
u16 MakeFolderTree(const char16_t* stem, std::initializer_list<const char16_t*> entries)
{
    static int counter = 0;
    const u16 root = TestTempDir() + u"\\" + stem + std::u16string(1, u'a' + counter++ % 26);
    CreateDirectoryW(root.c_str(), nullptr);
    for (const char16_t* e : entries) {
        const u16 path = root + u"\\" + e;
        if (!path.empty() && path.back() == u'\\')
            CreateDirectoryW(path.substr(0, path.size() - 1).c_str(), nullptr);
        else
            WriteFileBytes(path, "x", 1);
    }
    return root;
}

void BrowserFixture::SetUp()
{
    ASSERT_TRUE(w.Make());
    pTemplate = new CMultiDocTemplate(IDR_TEMPLATE_BROWSER, RUNTIME_CLASS(CExplorerDoc), RUNTIME_CLASS(CExplorerMDI),
                                      RUNTIME_CLASS(CExplorerView));
    w.app.AddDocTemplate(pTemplate);
    AppSettings.explorerAutoPreview = 0;
    AppSettings.reorganiseAuto = 1;
    AppSettings.windowOrganizationType = 0;
    g_lastBrowserKey.Empty();
    g_lastBrowserFolder.Empty();
    Recorded::opened.clear();
    Recorded::fullScreen.clear();
    CExplorerView::s_clock = TestClock;
    CExplorerView::s_openItem = RecordOpen;
    CExplorerView::s_showFullScreen = RecordFullScreen;
}

void BrowserFixture::TearDown()
{
    // Closing comes before the restore, so a setting changed while a view closes is still
    // overwritten by the saved value.
    if (pTemplate) w.app.CloseAllDocuments(FALSE);
    PumpMessages(10);
    AppSettings = savedSettings;
    g_lastBrowserKey = savedKey;
    g_lastBrowserFolder = savedFolder;
    CExplorerView::s_trackPopupMenu = savedTrack;
}

CExplorerView* BrowserFixture::Open(const u16* folder)
{
    CDocument* doc = pTemplate->OpenDocumentFile(folder ? folder->c_str() : nullptr);
    if (!doc) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<CExplorerView*>(doc->GetNextView(pos));
    PumpMessages(10);
    return view;
}

// The clock moves after each pass: three passes with step 100 from 100000 run at 100000, 100100
// and 100200.
void BrowserFixture::Idle(CExplorerView* view, int passes, DWORD step)
{
    for (int i = 0; i < passes; ++i) {
        view->OnIdleUpdate();
        Recorded::now += step;
    }
}

void BrowserFixture::ListNow(CExplorerView* view)
{
    view->OnIdleUpdate();
    Recorded::now += 1000;
    view->OnIdleUpdate();
    PumpMessages(5);
}

std::vector<u16> BrowserFixture::ListNames(CExplorerView* view)
{
    std::vector<u16> names;
    for (int i = 0; i < view->m_list.GetItemCount(); ++i) {
        const CExplorerElement* e = view->m_list.GetElement(i);
        names.push_back(e ? e->m_strName.GetString() : u"?");
    }
    return names;
}

u16 BrowserFixture::TreeSelection(CExplorerView* view)
{
    HTREEITEM item = view->m_tree.GetSelectedItem();
    return item ? view->m_tree.GetItemText(item).GetString() : u"<none>";
}

}  // namespace browserviewtest
