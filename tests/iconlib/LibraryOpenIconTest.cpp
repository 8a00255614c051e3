// Opening a library's icon in an icon editor: the first selected icon, linked by its serial
// number to the view (or unlinked as a new icon), the Mac template for Mac icons, the editor
// filled from the list, and an editor already linked to the icon brought to the front.
#include "tests/iconlib/LibraryViewSupport.h"
#include "iconmodel/IconObject.h"
#include "shell/NewDocumentCommands.h"
#include "shell/NewDocumentRequest.h"

namespace {

// An icon editor's document as far as the link goes: what it was made from, and its formats
// taken from the source view.
class CLinkRecordingDoc : public CDocument, public IIconItemLink {
    DECLARE_DYNCREATE(CLinkRecordingDoc)
public:
    CLinkRecordingDoc()
    {
        const CNewDocumentRequest& r = NewDocumentRequest;
        m_linked = r.linkToSource;
        m_index = r.itemIndex;
        m_source = r.sourceObject;
        m_kind = r.kind;
    }
    ~CLinkRecordingDoc() override
    {
        for (INT_PTR i = 0; i < m_formats.GetSize(); ++i) delete static_cast<CIconObject*>(m_formats[i]);
    }
    BOOL OnNewDocument() override
    {
        if (!CDocument::OnNewDocument()) return FALSE;
        if (auto* view = dynamic_cast<IIconSourceView*>(m_source)) view->LoadGroupIntoDoc(m_index, m_formats, m_name);
        s_made.push_back(this);
        return TRUE;
    }
    void GetIconItemLink(CString& path, int32_t& index, CWnd*& source) const override
    {
        path.Empty();
        index = m_linked ? m_index : 0;
        source = m_linked ? m_source : nullptr;
    }
    BOOL m_linked = FALSE;
    int32_t m_index = 0;
    CWnd* m_source = nullptr;
    int m_kind = 0;
    CObArray m_formats;
    CString m_name;
    static inline std::vector<CLinkRecordingDoc*> s_made;
};
IMPLEMENT_DYNCREATE(CLinkRecordingDoc, CDocument)

class CLinkRecordingView : public CView {
    DECLARE_DYNCREATE(CLinkRecordingView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CLinkRecordingView, CView)

class CLinkRecordingFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CLinkRecordingFrame)
};
IMPLEMENT_DYNCREATE(CLinkRecordingFrame, CMDIChildWnd)

// Templates in the program's order: Windows icon, Mac icon, icon library.
struct OpenFixture {
    CWinApp app{u"OrvantaLibraryOpenTest"};
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    CMultiDocTemplate* pLibrary = nullptr;
    OpenFixture()
    {
        for (UINT id : {101u, 113u})
            app.AddDocTemplate(new CMultiDocTemplate(id, RUNTIME_CLASS(CLinkRecordingDoc), RUNTIME_CLASS(CLinkRecordingFrame),
                                                     RUNTIME_CLASS(CLinkRecordingView)));
        pLibrary = new CMultiDocTemplate(104, RUNTIME_CLASS(CFileIclDoc), RUNTIME_CLASS(CFileIclMDI), RUNTIME_CLASS(CFileIclView));
        app.AddDocTemplate(pLibrary);
        pMain->LoadFrame(104, WS_OVERLAPPEDWINDOW);
        app.m_pMainWnd = pMain;
        pMain->ShowWindow(SW_SHOW);
        CLinkRecordingDoc::s_made.clear();
    }
    ~OpenFixture()
    {
        POSITION pos = app.GetFirstDocTemplatePosition();
        while (pos) {
            CDocTemplate* t = app.GetNextDocTemplate(pos);
            POSITION d = t->GetFirstDocPosition();
            while (d) t->GetNextDoc(d)->SetModifiedFlag(FALSE);
        }
        app.CloseAllDocuments(FALSE);
        if (pMain->m_hWnd) pMain->DestroyWindow();
        PumpMessages();
    }
};

}  // namespace

TEST(LibraryOpenIcon, OpensTheFirstSelectedIconLinkedBySerialNumber)
{
    OpenFixture f;
    const u16 path = TestTempDir() + u"\\open.icl";
    WriteLibrary(path, {u"One", u"Two", u"Three"});
    auto* doc = dynamic_cast<CFileIclDoc*>(f.pLibrary->OpenDocumentFile(path.c_str()));
    ASSERT_TRUE(doc);
    CFileIclView* view = doc->GetView();
    CIconListBox& list = view->GetList();
    SelectOnly(list, {1, 2});
    list.SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_EQ(CLinkRecordingDoc::s_made.size(), 1u);
    CLinkRecordingDoc* editor = CLinkRecordingDoc::s_made[0];
    EXPECT_TRUE(editor->m_linked);
    EXPECT_EQ(editor->m_index, list.GetGroup(1)->m_nSerial);
    EXPECT_EQ(editor->m_source, view);
    EXPECT_EQ(editor->m_kind, 0);
    EXPECT_EQ(editor->m_name, CString(u"Two"));
    EXPECT_EQ(editor->m_formats.GetSize(), 2);
    // the same icon again: the linked editor comes to the front, no new one is made
    view->SendMessage(WM_COMMAND, 33010);
    EXPECT_EQ(CLinkRecordingDoc::s_made.size(), 1u);
    // as a new icon: unlinked; a Mac icon opens with the Mac template
    list.GetGroup(1)->m_nKind = 1;
    view->SendMessage(WM_COMMAND, 33011);
    ASSERT_EQ(CLinkRecordingDoc::s_made.size(), 2u);
    EXPECT_FALSE(CLinkRecordingDoc::s_made[1]->m_linked);
    EXPECT_EQ(CLinkRecordingDoc::s_made[1]->m_kind, 1);
    EXPECT_EQ(CLinkRecordingDoc::s_made[1]->GetDocTemplate(), [&] {
        POSITION pos = f.app.GetFirstDocTemplatePosition();
        f.app.GetNextDocTemplate(pos);
        return f.app.GetNextDocTemplate(pos);
    }());
}
