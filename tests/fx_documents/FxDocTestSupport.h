// Classes of the document-framework tests: a document that keeps one text (and can be told to
// fail half-way through a save), a view that paints a colour per printed page, an MDI child
// frame, and an application with a main MDI frame and two templates over the one document
// class. The save-changes question is answered by a test hook.
#pragma once
#include "tests/support/TestSupport.h"
#include "tests/fx_documents/FxDocTestIds.h"
#include "fx/fx.h"
#include <vector>

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    CString m_text;
    void Serialize(CArchive& ar) override;
    int AskSaveChanges(const CString& strName) override;

    static inline int s_answer = IDNO;             // what the question answers
    static inline std::vector<u16> s_asked;        // names it was asked about
    static inline bool s_failHalfway = false;      // a save throws after writing part of the file
};

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    // printing: the pages a job has (0: not known ahead, the view stops after s_stopAfter)
    static inline UINT s_maxPage = 2;
    static inline UINT s_stopAfter = 0;
    static inline bool s_direct = false;           // no print dialog
    static inline CString s_outputFile;
    static inline std::vector<UINT> s_printed;     // pages OnPrint drew
    // the colour of page n: red, green, blue, then grey
    static COLORREF PageColor(UINT n);
};

class CTestChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTestChild)
};

// The application: records what OpenDocumentFile is asked to open.
class CTestApp : public CWinApp {
public:
    explicit CTestApp(LPCWSTR name);
    ~CTestApp() override;
    CDocument* OpenDocumentFile(LPCWSTR lpszFileName) override;
    std::vector<u16> m_opened;
    bool m_recordOnly = false;   // only record, open nothing
    CString m_company;
};

// An application with its main MDI frame (shown) and the two templates: "Icon" and "Strip".
struct DocFixture {
    CTestApp app;
    CMDIFrameWnd* pMain = nullptr;
    CMultiDocTemplate* pIcons = nullptr;
    CMultiDocTemplate* pStrips = nullptr;

    explicit DocFixture(LPCWSTR name = u"FxDocTest");
    ~DocFixture();
    // The MDI children of the main frame, in the MDI client's order.
    std::vector<CMDIChildWnd*> Children() const;
    int DocumentCount() const { return app.GetOpenDocumentCount(); }
};

// The window's text.
u16 TextOf(HWND hWnd);
