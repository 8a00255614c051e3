// CDibView: the view of the bitmap-image editor (raster images and SVG drawings). It shows the
// document's image in three display modes (zoomed and scrollable, fitted, stretched) over the
// editors' background colour and, for images with alpha, over a transparency checkerboard,
// with an animated selection frame; it writes the bitmap status-bar panes, places its frame in
// the desktop grid, prints the image on one page or as a poster, fills the layers list, and
// carries the mouse modes, the selection, the keys, the clipboard, the undo history and the
// image commands of the editor.
#pragma once
#include <windows.h>
#include <vfw.h>
#include <cstdint>
#include "fx/View.h"
#include "image/Dib.h"
#include "imageeditor/DibLayersBar.h"
#include "imageeditor/DibUndoHistory.h"
#include "shell/MainFrame.h"
#include "shell/frame/PreviewBar.h"
#include "ui/ZoomChars.h"

class CDibDoc;
class CCmdUI;

// Installs the layers bar factory of the bitmap and vector frames.
void InstallDibViewSideBars();

// The zoom steps of the bitmap view, in percent.
extern const int kDibZoomSteps[23];
// The largest step not above zoom (the last step at or above it; the first below it).
int SnapDownToZoomStep(int zoom);
// The next or previous step of a zoom; a value that is not a step counts as 100. The value
// itself at the ends.
int NextZoomStep(int zoom);
int PreviousZoomStep(int zoom);
// The zoom at which a natural-size image fits a client area less 30 pixels each way, at least
// 100, snapped down to a step.
int FitZoomForClient(int width, int height, int clientWidth, int clientHeight);

// The drawn rectangle of a width × height image in a client area for a display mode (mode 0:
// at zoom, centred when smaller, in scrolled document coordinates).
RECT DibDrawnRect(int mode, int width, int height, int zoom, int clientWidth, int clientHeight);

// The last filter applied in a bitmap view (1 to 12), -1 before any.
extern int g_nLastBitmapFilter;

// The adjustment dialogs with live preview, which the icon editor provides: effect 1
// hue/saturation, 2 brightness/contrast, 3 opacity. The dialog sends WM_QV_EFFECTPREVIEW with
// the block to target while its Preview box is on and leaves its values in the block; preview
// holds the Preview box on entry and on return. TRUE for OK. Until one is installed the three
// commands are not available.
typedef BOOL (*DibAdjustmentDialog)(int effect, CWnd* target, int32_t block[4], BOOL& preview);
extern DibAdjustmentDialog g_dibAdjustmentDialog;

// The Load Palette file question; tests replace it. TRUE with a path.
typedef BOOL (*DibPalettePrompt)(CWnd* parent, CString& path);
extern DibPalettePrompt g_dibPalettePrompt;

// The librarian's proposal of Add to the Librarian: the last name and format row.
extern CString g_librarianProposalName;
extern int g_librarianProposalFormat;
// A name that can become a file name inside the librarian folder: not empty, no path
// separators, no ".." and no device name.
BOOL IsSafeLibrarianName(const CString& name);

class CDibView : public CScrollView, public IDibLayersView, public IMainFrameView, public IPreviewSource {
    DECLARE_DYNCREATE(CDibView)
public:
    CDibView();
    ~CDibView() override;

    CDibDoc* GetDocument() const;

    // ---- CView
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    // ---- status bar, selection frame, desktop grid
    void UpdateStatusBar() override;
    void UpdateModifiedIndicator();
    void ShowSelectionSize(const RECT* selection);
    void ShowCursorPosition();
    void DrawSelectionFrame();
    void PlaceInDesktopGrid();
    // The selection's client rectangle (image pixels, inclusive) without the scroll offset.
    RECT ImageToClientRect(int left, int top, int right, int bottom) const;
    // The image pixel under a client point (clamped); TRUE when the point is on the image.
    BOOL ClientToImage(POINT client, POINT& pixel) const;
    void RenderVectorAtZoom();
    // The zoom the pane shows: the vector zoom of an SVG document, else the display zoom.
    int GetShownZoom() const;
    // One page of a poster: FALSE when the page does not exist.
    BOOL ComputePosterPage(CDC* pDC, int page, int* pageCount, RECT* source, RECT* dest);
    void ResetPosterSize();

    // ---- IMainFrameView, IPreviewSource
    int GetMainViewKind() const override { return kBitmap; }
    // Reorganising the desktop puts the window in its grid cell.
    void PlaceOwnFrame() override { PlaceInDesktopGrid(); }
    BOOL IsMoveMode() const override { return m_nMouseMode == 1; }
    BOOL GetPreviewPicture(PreviewPicture& picture) override;

    // ---- layers list, keys (IDibLayersView)
    void FillLayersList();
    void OnLayerSelChange() override;
    void HandleViewKey(UINT key) override;
    // The layers bar of the frame, null without one.
    CDibLayersBar* GetLayersBar() const;

    // ---- undo history and image changes
    // FALSE (image unchanged, nothing stored) when no snapshot could be made even after the
    // oldest snapshots were dropped.
    BOOL PushUndo(BOOL keepCurrent);
    void UndoStep();
    void InstallSnapshot(int index);
    // The current layer (entry of the document's layers shown), null without layers.
    class CPsdLayer* GetCurrentLayer() const;
    // The steps after an image change: layer copy, size, title, views, status; marks the
    // document modified when modified is set.
    void RefreshAfterImageChange(BOOL modified);
    void ApplySizeChange();
    // Installs image as the document's image (copied).
    BOOL InstallImage(const CDIB& image);

    // ---- fields
    BOOL m_bFirstUpdate = TRUE;
    int m_nZoom = 100;
    int m_nVectorZoom = 100;
    int m_nPreviousZoom = -1;
    CZoomChars m_zoomChars;   // + - * typed on the main keyboard zoom like the keypad's keys
    int m_nDisplayMode = 0;
    HDRAWDIB m_hDrawDib = nullptr;
    BOOL m_bPanning = FALSE;
    HBITMAP m_marchingBitmap = nullptr;
    HBRUSH m_marchingBrush = nullptr;
    int m_nMarchPhase = 0;
    BOOL m_bActive = TRUE;
    HCURSOR m_hCursorMove = nullptr, m_hCursorSelect = nullptr, m_hCursorTransparent = nullptr;
    int m_nPrintType = 0;
    int m_nPosterWidth = 0, m_nPosterHeight = 0;
    BOOL m_bPosterConstrain = TRUE;
    int m_nResizeWidth = 0, m_nResizeHeight = 0;
    BOOL m_bResizeConstrain = TRUE;
    int m_nMouseMode = 0;
    RECT m_rcSelection = {-1, -1, -1, -1};
    POINT m_ptCursorPixel = {-1, -1};
    UINT_PTR m_nTimerId = 0;
    CDIB m_dibEffectBase, m_dibEffectSource;
    static const int kUndoSlots = 32;
    // the snapshots of slots 0 to m_undoImages.GetCount() - 1
    CDibUndoHistory m_undoImages;
    int m_nUndoTop = 0, m_nUndoCurrent = 0;
    int m_nCurrentLayer = -1;
    // input state
    POINT m_ptAnchor = {-1, -1};
    POINT m_ptDragEnd = {-1, -1};
    BOOL m_bDragging = FALSE;
    POINT m_ptLastMouse = {-1, -1};
    POINT m_ptPanScroll = {0, 0};
    POINT m_ptPanCursor = {0, 0};

    BOOL HasSelection() const { return m_rcSelection.left != -1; }
    void ClearSelection() { m_rcSelection = {-1, -1, -1, -1}; }
    // The client size used for the mapping.
    SIZE GetClientSize() const;

protected:
    BOOL IsFullScreenOpen() const;
    void RepaintPreview();
    void SetPane(int pane, const CString& text);
    void DrawMarchingRect(HDC dc);
    void DrawXorRect(POINT a, POINT b);
    void PaintView(HDC dc, const RECT& paint);
    void DrawPrintedPage(CDC* pDC);
    void RunPrintOptions(BOOL preview);
    void DoPaletteRealize(HWND cause);
    void SetZoom(int zoom);
    // Key table shared by WM_KEYDOWN and keys forwarded by the layers list.
    void RunKey(UINT key);
    void SelectionMouse(UINT message, POINT point);
    void MoveMouse(UINT message, POINT point);
    void TransparentClick(POINT point);
    void ShowContextMenu(POINT screen);
    void PlaceMenuAt(int menuIndex, POINT screen, BOOL alignByHalf, int dx);
    // image commands helpers
    void DropGifRecord();
    BOOL GifTransparencyAsked(BOOL& cancelled);
    BOOL AskBackgroundFrom32(COLORREF& background);
    void ForceTrueColor24();
    void ForceTrueColor32();
    void ApplyFilter(int filter);
    void RunAdjustment(int effect);
    void CreateIconFromSelection(BOOL mac);
    void Reload(BOOL asStrip);
    BOOL CopyToClipboard();
    void PutOnClipboard(UINT format, HGLOBAL data);
    void RestoreEffect(CDIB& copy, BOOL free);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg LRESULT OnPaletteRealize(WPARAM wParam, LPARAM lParam);
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
    afx_msg void OnDisplayMode(UINT nID);
    afx_msg void OnUpdateDisplayMode(CCmdUI* pCmdUI);
    afx_msg void OnFilePrintStandard();
    afx_msg void OnFilePrintOptions();
    afx_msg void OnFilePrintPreviewOptions();
    // input (mouse modes, keys, clipboard, small commands)
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnAppCommand(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCopy();
    afx_msg void OnUpdateCopy(CCmdUI* pCmdUI);
    afx_msg void OnCopyAlphaAsMask();
    afx_msg void OnUpdateCopyAlphaAsMask(CCmdUI* pCmdUI);
    afx_msg void OnRevert();
    afx_msg void OnUpdateRevert(CCmdUI* pCmdUI);
    afx_msg void OnFullScreen();
    afx_msg void OnLayersSide(UINT nID);
    afx_msg void OnUpdateLayersSide(CCmdUI* pCmdUI);
    afx_msg void OnLocalToolbar();
    afx_msg void OnUpdateLocalToolbar(CCmdUI* pCmdUI);
    // image commands
    afx_msg void OnReloadAsImageStrip();
    afx_msg void OnReloadInImageEditor();
    afx_msg void OnAddToLibrarian();
    afx_msg void OnCreateWindowsIcon();
    afx_msg void OnCreateMacIcon();
    afx_msg void OnMouseModeCommand(UINT nID);
    afx_msg void OnUpdateMouseMode(CCmdUI* pCmdUI);
    afx_msg void OnImageSize();
    afx_msg void OnUpdateImageSize(CCmdUI* pCmdUI);
    afx_msg void OnCrop();
    afx_msg void OnUpdateCrop(CCmdUI* pCmdUI);
    afx_msg void OnLastFilter();
    afx_msg void OnUpdateLastFilter(CCmdUI* pCmdUI);
    afx_msg void OnFilterCommand(UINT nID);
    afx_msg void OnBrightnessContrast();
    afx_msg void OnHueSaturation();
    afx_msg void OnOpacity();
    afx_msg void OnInvertColors();
    afx_msg void OnConvertTo32Bits();
    afx_msg void OnUpdateConvertTo32Bits(CCmdUI* pCmdUI);
    afx_msg void OnConvertTo24Bits();
    afx_msg void OnUpdateConvertTo24Bits(CCmdUI* pCmdUI);
    afx_msg void OnConvertTo8Bits();
    afx_msg void OnUpdateConvertTo8Bits(CCmdUI* pCmdUI);
    afx_msg void OnLoadPalette();
    afx_msg void OnColorMenu();
    afx_msg void OnFilterMenu();
    afx_msg void OnEditUndo();
    afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
    afx_msg void OnEditRedo();
    afx_msg void OnUpdateEditRedo(CCmdUI* pCmdUI);
    afx_msg void OnProperties();
    afx_msg void OnSelectAll();
    afx_msg void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    afx_msg LRESULT OnEffectPreview(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUpdateAdjustment(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAddToLibrarian(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
