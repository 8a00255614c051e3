// The document frames: every open document shows in an MDI child frame of one of nine classes,
// all derived from CQuelvarMDI, which draws its own caption and frame in the light or dark
// theme, draws and answers its caption buttons, keeps the title in step with the document and
// opens documents maximised on request. Each frame creates its local toolbar and, for the
// editors, the side bars of its kind of document (through the side-bar factory the editors
// install).
#pragma once
#include <windows.h>
#include <cstdint>
#include "fx/Controls.h"
#include "fx/MDIFrameWnd.h"
#include "shell/frame/ToolBarEx.h"

#define WM_QV_FORMATCHANGED 0x402
#define WM_QV_CHILDCLOSED 0x404

// Control ids of the frames' parts.
#define IDC_FRAME_TOOLBAR_COMBO 33236
#define IDW_FRAME_SIDE_BAR 59405

// The picture of a path in the 16 x 16 file-kind list: 6 folder or drive (and no path), 7 ICO,
// 8 other icon files, 9 raster images, 10 icon libraries, 11 other binaries, DLLs and screen
// savers, 17 programs, 18 SVG; -1 none.
int GetFileKindImageIndex(LPCWSTR path);

// What a document tells its frame's title. Documents that have more than a name implement
// IFrameTitleSource.
struct FrameTitleParts {
    BOOL fromLibrarian = FALSE;   // opened from a Librarian folder
    CString librarianFolder;
    BOOL embedded = FALSE;        // embedded in another source
    CString sourceName;
    int stripWidth = 32, stripHeight = 32, stripBits = 32, stripCount = 0;   // image strips
    BOOL restricted = FALSE;      // program files in the restricted mode
    int imageWidth = 0, imageHeight = 0, imageBits = 0;                    // bitmap images
    BOOL computerSearch = FALSE;  // found-files view: a search of the computer
};
class IFrameTitleSource {
public:
    virtual ~IFrameTitleSource() = default;
    virtual void GetFrameTitleParts(FrameTitleParts& parts) const = 0;
};

// The local toolbar with a drop-down list (the format list of icons and strips): a pick is
// sent to the parent frame as WM_QV_FORMATCHANGED.
class CIconToolBar : public CToolBarLocalEx {
    DECLARE_DYNAMIC(CIconToolBar)
public:
    CComboBox m_wndCombo;

protected:
    afx_msg void OnComboSelChange();
    DECLARE_MESSAGE_MAP()
};
typedef CIconToolBar CTbfToolBar;

enum FrameKind : int {
    kFrameIconDoc,
    kFrameImageDoc,
    kFrameTbfDoc,
    kFrameFileExe,
    kFrameFileIcl,
    kFrameSearch,
    kFrameExplorer,
    kFrameDibDoc,
    kFrameVectorDoc,
    kFrameKindCount
};

class CQuelvarMDI;
// Creates the side bars of a frame kind (format bar, layers bar, strip bar) into the frame's
// bar members, docked on the sides the frame's on-the-left flags give; FALSE fails the frame's
// creation. The editors install one per frame kind they own; null: no side bars.
typedef BOOL (*FrameSideBarFactory)(CQuelvarMDI* frame, FrameKind kind);
extern FrameSideBarFactory g_frameSideBarFactories[kFrameKindCount];

// Set while a document is opened only to print it: its frame stays hidden.
extern BOOL g_openingForPrint;
// The program-wide frame counter: the creation index of the next frame.
extern int32_t g_frameCounter;

class CQuelvarMDI : public CMDIChildWnd {
    DECLARE_DYNCREATE(CQuelvarMDI)
public:
    CQuelvarMDI();
    ~CQuelvarMDI() override;

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // Builds the title by the frame's rule, sets it and tells the main window.
    virtual void RefreshTitle();
    // The title by the frame's rule (the base: the document title with ":N").
    virtual CString BuildTitle();
    virtual FrameKind GetFrameKind() const { return kFrameExplorer; }

    int32_t m_creationIndex;
    BOOL m_firstActivation = TRUE;
    // Set once the document template has shown the frame with its views laid out
    // (ActivateFrame); until then an activation paints nothing at once.
    BOOL m_viewsShown = FALSE;
    BOOL m_captionActive = FALSE;
    int m_captionHeight = -1;
    int m_borderWidth = -1;
    CRect m_rcClose, m_rcMaximize, m_rcMinimize;

    // The local toolbar (created by every frame) and the side bars (made by the factory).
    CToolBarLocalEx* m_pToolBar = nullptr;
    CControlBar* m_pFormatBar = nullptr;
    CControlBar* m_pLayersBar = nullptr;
    CControlBar* m_pImageBar = nullptr;
    BOOL m_formatBarOnLeft = FALSE;
    BOOL m_layersBarOnLeft = FALSE;

    // The bar's style for a side: left CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT | CBRS_SIZE_DYNAMIC,
    // right CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT (dynamicRight adds CBRS_SIZE_DYNAMIC).
    static DWORD SideBarStyle(BOOL left, BOOL dynamicRight);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The toolbar resource, its show setting, and the combo (button index, separator width,
    // combo width, left offset, top; index -1 none).
    struct ToolbarSpec {
        UINT resource;
        int show;
        int comboIndex = -1, separatorWidth = 0, comboWidth = 0, comboLeftOffset = 0, comboTop = 0;
    };
    virtual ToolbarSpec GetToolbarSpec() const;
    // The colour of the client outline.
    virtual COLORREF OutlineColor() const;
    virtual void PaintClientExtras(HDC dc, const CRect& outline, COLORREF color);
    virtual BOOL ErasesBackground() const { return TRUE; }
    CString DocumentName();
    BOOL GetTitleParts(FrameTitleParts& parts);

private:
    int OnCreateFrame();
    void PaintCaption();
    void PaintClient();
    CString FormatTitle(UINT id, const CString& a, const CString& b = CString());
};

class CIconDocMDI : public CQuelvarMDI {
    DECLARE_DYNCREATE(CIconDocMDI)
public:
    CIconDocMDI() { m_pToolBar = &m_wndToolBar; }
    CString BuildTitle() override;
    FrameKind GetFrameKind() const override { return kFrameIconDoc; }
    CIconToolBar m_wndToolBar;

protected:
    ToolbarSpec GetToolbarSpec() const override;
    COLORREF OutlineColor() const override;
    void PaintClientExtras(HDC dc, const CRect& outline, COLORREF color) override;
};

class CImageDocMDI : public CQuelvarMDI {
    DECLARE_DYNCREATE(CImageDocMDI)
public:
    CImageDocMDI() { m_pToolBar = &m_wndToolBar; }
    CString BuildTitle() override;
    FrameKind GetFrameKind() const override { return kFrameImageDoc; }
    CToolBarLocalEx m_wndToolBar;

protected:
    ToolbarSpec GetToolbarSpec() const override;
};

class CTbfDocMDI : public CQuelvarMDI {
    DECLARE_DYNCREATE(CTbfDocMDI)
public:
    CTbfDocMDI() { m_pToolBar = &m_wndToolBar; }
    CString BuildTitle() override;
    FrameKind GetFrameKind() const override { return kFrameTbfDoc; }
    CTbfToolBar m_wndToolBar;

protected:
    ToolbarSpec GetToolbarSpec() const override;
    void PaintClientExtras(HDC dc, const CRect& outline, COLORREF color) override;
};

class CFileExeMDI : public CQuelvarMDI {
    DECLARE_DYNCREATE(CFileExeMDI)
public:
    CFileExeMDI() { m_pToolBar = &m_wndToolBar; }
    CString BuildTitle() override;
    FrameKind GetFrameKind() const override { return kFrameFileExe; }
    CToolBarLocalEx m_wndToolBar;

protected:
    ToolbarSpec GetToolbarSpec() const override;
    BOOL ErasesBackground() const override { return FALSE; }
};

class CFileIclMDI : public CQuelvarMDI {
    DECLARE_DYNCREATE(CFileIclMDI)
public:
    CFileIclMDI() { m_pToolBar = &m_wndToolBar; }
    CString BuildTitle() override;
    FrameKind GetFrameKind() const override { return kFrameFileIcl; }
    CToolBarLocalEx m_wndToolBar;

protected:
    ToolbarSpec GetToolbarSpec() const override;
};

class CSearchMDI : public CQuelvarMDI {
    DECLARE_DYNCREATE(CSearchMDI)
public:
    CSearchMDI() { m_pToolBar = &m_wndToolBar; }
    CString BuildTitle() override;
    FrameKind GetFrameKind() const override { return kFrameSearch; }
    CToolBarLocalEx m_wndToolBar;

protected:
    ToolbarSpec GetToolbarSpec() const override;
    BOOL ErasesBackground() const override { return FALSE; }
};

class CExplorerMDI : public CQuelvarMDI {
    DECLARE_DYNCREATE(CExplorerMDI)
public:
    CExplorerMDI() { m_pToolBar = &m_wndToolBar; }
    FrameKind GetFrameKind() const override { return kFrameExplorer; }
    CToolBarLocalEx m_wndToolBar;

protected:
    ToolbarSpec GetToolbarSpec() const override;
    BOOL ErasesBackground() const override { return FALSE; }
};

class CDibDocMDI : public CQuelvarMDI {
    DECLARE_DYNCREATE(CDibDocMDI)
public:
    CDibDocMDI()
    {
        m_pToolBar = &m_wndToolBar;
        m_layersBarOnLeft = TRUE;
    }
    CString BuildTitle() override;
    FrameKind GetFrameKind() const override { return kFrameDibDoc; }
    CToolBarLocalEx m_wndToolBar;

protected:
    ToolbarSpec GetToolbarSpec() const override;
    void PaintClientExtras(HDC dc, const CRect& outline, COLORREF color) override;
};

class CVectorDocMDI : public CQuelvarMDI {
    DECLARE_DYNCREATE(CVectorDocMDI)
public:
    CVectorDocMDI()
    {
        m_pToolBar = &m_wndToolBar;
        m_layersBarOnLeft = TRUE;
    }
    CString BuildTitle() override;
    FrameKind GetFrameKind() const override { return kFrameVectorDoc; }
    CToolBarLocalEx m_wndToolBar;

protected:
    ToolbarSpec GetToolbarSpec() const override;
    void PaintClientExtras(HDC dc, const CRect& outline, COLORREF color) override;
};
