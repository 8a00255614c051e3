// An application with a shown main MDI window and the ten document templates in the program's
// order, each with its document frame and a placeholder document and view. The placeholder
// document records what each new or opened document was asked for (the new-document request
// and the open options as they stood), so that tests see which template made what.
#pragma once
#include "tests/support/TestSupport.h"
#include "fx/fx.h"
#include "resources/resource.h"
#include "shell/NewDocumentCommands.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenOptions.h"
#include "shell/frame/DocumentFrames.h"
#include <vector>

// What a placeholder document was made from.
struct DocEvent {
    // Counts from 1 in the order in which DocumentsFixture adds its templates.
    int templateNumber = 0;
    bool opened = false;          // OnOpenDocument (else OnNewDocument)
    CString path;                 // the file opened
    // From here to formatBits the fields are filled for new documents only, and keep their
    // defaults in the event of an opened one.
    CString projectName, originPath, sourcePath, title;
    int kind = 0, fromImageKind = 0, itemIndex = 0;
    CWnd* sourceObject = nullptr;
    bool linkToSource = false, creating = false, strip = false, imageDocument = false, image = false;
    bool customFormats = false, pendingTemplate = false;
    int imageFiles = 0, presetWidth = 0, presetHeight = 0;
    int formatWidth = 0, formatHeight = 0, formatBits = 0;
    // From here on the fields are filled by OnOpenDocument only.
    bool openAsStrip = false, openingInEditor = false;
    // -1 means there was no block list at all, which keeps it apart from an empty list with 0
    // blocks.
    int preloadedWidth = 0, macBlocks = -1;
};

// One class serves all ten templates; the template number in each event tells them apart. What it
// records is static, so a test can read it after the document has closed or failed to open.
class CPlaceholderDoc : public CDocument, public IIconItemLink, public IFrameTitleSource {
    DECLARE_DYNCREATE(CPlaceholderDoc)
public:
    CPlaceholderDoc()
    {
        // the link to a source item is taken when the document is made, as the icon document does
        CNewDocumentRequest& r = NewDocumentRequest;
        if (r.linkToSource) {
            m_linkPath = r.sourcePath;
            m_linkIndex = r.itemIndex;
            m_linkSource = r.sourceObject;
        }
        // The request is global. Cleared here, the link belongs to this document alone and the
        // next one made does not take it too.
        r.linkToSource = FALSE;
    }
    BOOL OnNewDocument() override
    {
        if (!CDocument::OnNewDocument()) return FALSE;
        DocEvent e = Snapshot();
        const CNewDocumentRequest& r = NewDocumentRequest;
        e.projectName = r.projectName;
        e.originPath = r.originPath;
        e.sourcePath = r.sourcePath;
        e.kind = r.kind;
        e.fromImageKind = r.fromImageKind;
        e.itemIndex = r.itemIndex;
        e.sourceObject = r.sourceObject;
        // The constructor has already cleared the request's flag, so whether a link was taken is
        // worked out from the members it filled.
        e.linkToSource = !m_linkPath.IsEmpty() || m_linkIndex != 0 || m_linkSource;
        e.creating = r.creating;
        e.strip = r.strip;
        e.imageDocument = r.imageDocument;
        // Noted before the handle is freed and cleared below, after which the request no longer
        // shows that there was an image.
        e.image = r.image != nullptr;
        e.customFormats = r.customFormats;
        e.pendingTemplate = r.pendingTemplate != nullptr;
        e.imageFiles = static_cast<int>(r.imageFiles.GetSize());
        e.presetWidth = r.presetImage.GetWidth();
        e.presetHeight = r.presetImage.GetHeight();
        e.formatWidth = r.formatWidth;
        e.formatHeight = r.formatHeight;
        e.formatBits = r.formatBitsPerPixel;
        // the document takes the image over
        if (r.image) ::GlobalFree(r.image);
        // The request outlives this document, so a freed handle left in it would be freed again by
        // the next new document.
        NewDocumentRequest.image = nullptr;
        // A document being created is named after the file part of its origin, or after the
        // project when there is no origin: C:\art\pic.ico gives pic.ico. Otherwise the title stays
        // as it was.
        if (r.creating) {
            SetTitle(r.originPath.IsEmpty() ? r.projectName : CString(GetFileNamePartOf(r.originPath)));
        }
        e.title = GetTitle();
        // Recorded before s_fail is looked at, so a creation made to fail still leaves its event.
        s_events.push_back(e);
        return !s_fail;
    }
    // Reads no file and does not call the base class, so this method needs no file at the path. It
    // records the open options first, because the strip option is cleared at the end.
    BOOL OnOpenDocument(LPCWSTR path) override
    {
        DocEvent e = Snapshot();
        e.opened = true;
        e.path = path;
        e.openAsStrip = g_openAsStrip;
        e.openingInEditor = g_openingInEditor;
        e.preloadedWidth = g_preloadedImage.GetWidth();
        e.macBlocks = g_macBlockList ? static_cast<int>(g_macBlockList->GetSize()) : -1;
        s_events.push_back(e);
        // the strip reader clears its request, as the icon document does
        g_openAsStrip = FALSE;
        return !s_fail;
    }
    void GetIconItemLink(CString& sourcePath, int32_t& itemIndex, CWnd*& sourceWindow) const override
    {
        sourcePath = m_linkPath;
        itemIndex = m_linkIndex;
        sourceWindow = m_linkSource;
    }
    // The frame asks for these parts when it builds its title, so a test changes m_parts and then
    // refreshes the frame.
    void GetFrameTitleParts(FrameTitleParts& parts) const override { parts = m_parts; }
    // The attempt is noted even when it is made to fail. A failed save returns before the modified
    // flag is cleared, so the document still counts as changed.
    BOOL DoFileSave() override
    {
        s_saved.push_back(GetTitle().Str());
        if (s_failSaveOf == GetTitle()) return FALSE;
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    // Succeeds without writing a file; it only notes the title and marks the document unmodified.
    BOOL DoSave(LPCWSTR path, BOOL replace = TRUE) override
    {
        s_savedAs.push_back(GetTitle().Str());
        (void)path;
        (void)replace;
        SetModifiedFlag(FALSE);
        return TRUE;
    }

    CString m_linkPath;
    int32_t m_linkIndex = 0;
    CWnd* m_linkSource = nullptr;
    FrameTitleParts m_parts;

    static inline std::vector<DocEvent> s_events;
    static inline bool s_fail = false;
    static inline std::vector<u16> s_saved, s_savedAs;
    static inline CString s_failSaveOf;

private:
    // Without a backslash ReverseFind gives -1, so adding 1 returns the whole string; in C:\a.ico
    // the slash is at 2 and the name starts at 3. The result points into path's own buffer and is
    // valid only while path lives unchanged.
    static LPCWSTR GetFileNamePartOf(const CString& path)
    {
        const int slash = path.ReverseFind(u'\\');
        return path.GetString() + slash + 1;
    }
    DocEvent Snapshot()
    {
        DocEvent e;
        e.templateNumber = GetDocTemplateNumber(GetDocTemplate());
        return e;
    }
};

class CPlaceholderView : public CView {
    DECLARE_DYNCREATE(CPlaceholderView)
public:
    void OnDraw(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        ::FillRect(pDC->GetSafeHdc(), &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    // Counts the message and still passes it on, so the view otherwise behaves like any CView.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_QV_FORMATCHANGED) ++s_formatChanges;
        return CView::WindowProc(message, wParam, lParam);
    }
    static inline int s_formatChanges = 0;
};


class CDocumentsApp : public CWinApp {
public:
    CDocumentsApp() : CWinApp(u"DocumentsTest")
    {
        // The process id gives each run its own registry key, so test programs running side by
        // side do not share settings. The name is kept because the destructor deletes the whole
        // key by it.
        m_company.Format(u"OrvantaDocuments%lu", GetCurrentProcessId());
        SetRegistryKey(m_company);
    }
    ~CDocumentsApp() override { RegDeleteTreeW(HKEY_CURRENT_USER, (CString(u"Software\\") + m_company).GetString()); }
    CString m_company;
};

// Its members depend on their order: app is declared first, so it is made before any window and
// destroyed after the destructor body has closed them all.
struct DocumentsFixture {
    CDocumentsApp app;
    CMDIFrameWnd* pMain = nullptr;

    DocumentsFixture()
    {
        // These records are static and would otherwise still hold what the previous test left.
        CPlaceholderDoc::s_events.clear();
        CPlaceholderDoc::s_fail = false;
        CPlaceholderDoc::s_saved.clear();
        CPlaceholderDoc::s_savedAs.clear();
        CPlaceholderDoc::s_failSaveOf.Empty();
        // The position in this table is the template number the tests use: CExplorerMDI is 4 and
        // CVectorDocMDI is 10. Moving a row renumbers those after it. The first two rows share a
        // frame class and differ in their resource id.
        const struct {
            UINT id;
            CRuntimeClass* frame;
        } templates[] = {
            {101, RUNTIME_CLASS(CIconDocMDI)},  {113, RUNTIME_CLASS(CIconDocMDI)},   {104, RUNTIME_CLASS(CFileIclMDI)},
            {110, RUNTIME_CLASS(CExplorerMDI)}, {111, RUNTIME_CLASS(CSearchMDI)},    {105, RUNTIME_CLASS(CFileExeMDI)},
            {109, RUNTIME_CLASS(CDibDocMDI)},   {114, RUNTIME_CLASS(CImageDocMDI)},  {121, RUNTIME_CLASS(CTbfDocMDI)},
            {122, RUNTIME_CLASS(CVectorDocMDI)},
        };
        for (const auto& t : templates)
            app.AddDocTemplate(new CMultiDocTemplate(t.id, RUNTIME_CLASS(CPlaceholderDoc), t.frame,
                                                     RUNTIME_CLASS(CPlaceholderView)));
        pMain = new CMDIFrameWnd;
        if (pMain->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW)) {
            app.m_pMainWnd = pMain;
            pMain->SetWindowPos(nullptr, 10, 10, 900, 640, SWP_NOZORDER);
            pMain->ShowWindow(SW_SHOW);
            pMain->UpdateWindow();
        } else {
            // A null pMain tells the tests that there is no main window; ActiveFrame checks for it
            // as well.
            pMain = nullptr;
        }
    }
    ~DocumentsFixture()
    {
        // Marks all open documents as unmodified before they are closed, so that no unsaved change
        // is left to ask about.
        POSITION pos = app.GetFirstDocTemplatePosition();
        while (pos) {
            CDocTemplate* pTemplate = app.GetNextDocTemplate(pos);
            POSITION d = pTemplate->GetFirstDocPosition();
            while (d) pTemplate->GetNextDoc(d)->SetModifiedFlag(FALSE);
        }
        app.CloseAllDocuments(FALSE);
        // A test may have closed the main window itself, so the handle is checked first.
        if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd) app.m_pMainWnd->DestroyWindow();
        PumpMessages();
        MSG msg;
        // Closing a main window can leave WM_QUIT in the thread's queue, where it would end the
        // message loop of the next test.
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    // The documents made so far, and the last one's event.
    static const std::vector<DocEvent>& Events() { return CPlaceholderDoc::s_events; }
    int DocumentCount() const { return app.GetOpenDocumentCount(); }
    // Runs the posted commands (File > New posted by a command).
    void RunPostedCommands()
    {
        MSG msg;
        // Stops when the queue is empty or after 50 messages, so messages that keep coming cannot
        // hold the test for ever.
        for (int i = 0; i < 50 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            // A command posted to the main window goes straight to the new-document commands
            // instead of through the window; the low word of wParam is its id. Other messages are
            // dispatched as usual.
            if (msg.message == WM_COMMAND && msg.hwnd == pMain->GetSafeHwnd()) {
                CNewDocumentCommands commands;
                commands.OnCmdMsg(LOWORD(msg.wParam), CN_COMMAND, nullptr, nullptr);
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // The active document frame.
    CQuelvarMDI* ActiveFrame() const
    {
        // Null without a main window, without an active child, or when that child is not a
        // document frame.
        return pMain ? dynamic_cast<CQuelvarMDI*>(pMain->MDIGetActive()) : nullptr;
    }
};

// A profile of new-document settings for one test, restored afterwards.
struct NewDocumentState {
    NewDocumentState()
    {
        // The request and these counters are global, so a test starts from them as set here and
        // not as an earlier one left them. Members not named here keep their values.
        NewDocumentRequest.projectName.Empty();
        NewDocumentRequest.kind = 0;
        NewDocumentRequest.fromImageKind = 0;
        NewDocumentRequest.imageFiles.RemoveAll();
        NewDocumentRequest.ClearPresetImage();
        NewDocumentRequest.DeletePendingTemplate();
        g_projectCounter = 1;
        g_currentProjectType = 0;
        g_askNewDocumentOptions = TRUE;
    }
};
