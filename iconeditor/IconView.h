// CIconView: the pixel-editor view of every icon-editor window (icon projects, Mac icon
// projects, image projects and toolbar image strips), a scrolling view over a CIconDoc.
//
// It shows one image format of the document at a time (the current format) enlarged by an
// integer zoom over the transparency checkerboard, with an optional pixel grid, the animated
// selection frame with its eight handles and the hover preview of the current drawing tool. It
// writes the editor's status panes (layout 20), keeps one view record per format (zoom and
// scroll position), fills the frame's format combo and list, places its frame in the desktop
// grid and hands an icon back to the library or program it came from. Mouse, keys and the tool
// dispatch drive the tools of g_drawTools (iconeditor/DrawTool.h).
//
// Painting goes through one zoom buffer no larger than the visible area: a huge format at a high
// zoom never needs a bitmap of its whole zoomed size.
//
// Files: IconView.cpp (state, messages, status, panes), IconViewDraw.cpp (display),
// IconViewMouse.cpp and IconViewKeys.cpp (input and floating selections), IconViewCommands.cpp
// (tool, brush, fill, zoom and option commands), IconViewPrint.cpp (printing).
#pragma once
#include "shell/HoverCapture.h"
#include <windows.h>
#include <vector>
#include "fx/Gdi.h"
#include "fx/View.h"
#include "colors/ToolBarColors.h"
#include "shell/MainFrame.h"
#include "shell/frame/PreviewBar.h"
#include "ui/ZoomChars.h"

class CIconDoc;
class CIconObject;
class CListBox;
class CComboBox;
class CCmdUI;
class CDrawTool;

// Private messages the view answers.
#ifndef WM_QV_REALIZEPALETTE
#define WM_QV_REALIZEPALETTE 0x400
#endif
#ifndef WM_QV_FORMATCHANGED
#define WM_QV_FORMATCHANGED 0x402
#endif
#define WM_QV_REOPENDOCUMENT 0x41B
#define WM_QV_OFFERIMAGEVIEWER 0x41C
#define WM_QV_EFFECTPREVIEW 0x511
#define WM_QV_QUERYVIEWKIND 0x512
// The answer to WM_QV_QUERYVIEWKIND: the window is an icon-editor view (a drop target).
constexpr LRESULT kIconViewKindAnswer = 0x0BFBFBF3;

// Zoom limits.
constexpr int kIconZoomMin = 1;
constexpr int kIconZoomMax = 30;

// What one image format of an icon remembers of its display.
struct FormatViewState {
    BOOL valid = FALSE;
    POINT offset = {10, 10};
    SIZE scrollSize = {0, 0};
    POINT scrollPos = {0, 0};
    int zoom = 8;
    RECT client = {0, 0, 0, 0};
    int width = 0, height = 0, depth = 0;
};

// ---- display arithmetic, shared with tests and the bitmap view
// The zoom that fits a format of that width into the client: (min(cx, cy) - 20) / width,
// clamped to 1..30.
int FitIconZoom(int clientWidth, int clientHeight, int formatWidth);
// Grid step in image pixels for a zoom: none at 1 (a line one screen pixel wide would stand in
// place of a whole column or row of the picture), 4 at 2, 2 at 3 and 4, 1 from 5.
int IconGridStep(int zoom);
// Handle hit test on a zoomed selection rectangle (client coordinates): 1..8 for the handle
// (top-left, top-middle, top-right, middle-right, bottom-right, bottom-middle, bottom-left,
// middle-left), 0 inside the rectangle, -1 elsewhere.
int HitTestSelectionHandles(const RECT& rect, POINT point);
// Whether the format has a selection rectangle: its left and right edges are not both -1.
BOOL IsSelectionRectSet(const CIconObject* format);
// Whether the key is held down now.
inline bool IsKeyDown(int key) { return ::GetKeyState(key) < 0; }

// The program-wide drag of a floating selection's handle (one drag at a time).
struct HandleDragState {
    BOOL active = FALSE;
    int handle = 0;               // 1..8
    POINT pressPoint = {0, 0};    // client coordinates
    POINT currentPoint = {0, 0};
    RECT pressRect = {-1, -1, -1, -1};   // selection at the press (inclusive image pixels)
    RECT currentRect = {-1, -1, -1, -1};
    HBITMAP pressColor = nullptr;        // copies of the floating bitmaps taken at the press
    HBITMAP pressMask = nullptr;
    class CMask* pressShape = nullptr;
    int startWidth = 0, startHeight = 0;
};
extern HandleDragState g_handleDrag;
// Set by the program view's command that edits an icon just before it opens the editor: the
// new view copies them (and clears the first); with both set the format list is locked (image
// formats may not be added or removed).
extern BOOL g_editingProgramIcon;
extern BOOL g_programIconFormatsLocked;

class CIconView : public CScrollView,
                  public IMainFrameView,
                  public IColorBarIconView,
                  public IPreviewSource {
    DECLARE_DYNCREATE(CIconView)
public:
    CIconView();
    ~CIconView() override;

    CIconDoc* GetDocument() const;
    // The current format, or null.
    CIconObject* GetCurrentFormat() const;
    // Document kinds.
    BOOL IsStrip() const;
    BOOL IsImageProject() const;
    BOOL IsIcon() const { return !IsStrip() && !IsImageProject(); }

    // ---- overrides, in slot order
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    // ---- main window, colour bar and preview bar
    int GetMainViewKind() const override { return kIconEditor; }
    // Reorganising the desktop puts the window in its grid cell.
    void PlaceOwnFrame() override { PlaceInDesktopGrid(); }
    void UpdateStatusBar() override;
    // Advances the tick counter and, on odd ticks while active, marches the selection frame.
    void OnMainIdle() override;
    CIconObject* GetColorBarFormat() override { return GetCurrentFormat(); }
    void OnColorBarPaletteChanged(BOOL formatChanged) override;
    BOOL GetPreviewPicture(PreviewPicture& picture) override;
    void ReleasePreviewPicture(PreviewPicture& picture) override;

    // ---- display
    void FitZoom();
    void CenterImage();
    void SetScrollSizesForZoom();
    // TRUE when the client point lies on the format; pixel receives the clamped pixel times the
    // zoom (divide by the zoom for the pixel).
    BOOL ClientToImage(CPoint point, CPoint& pixel) const;
    void DrawImageSurround(CDC* pDC);
    // Draws colour and mask as the current format (floating selection merged in) over the clip
    // rectangle (logical client coordinates) or the image rectangle (image pixels, right and
    // bottom exclusive); both null: the whole format. origin: the image pixel at the top-left
    // corner of colour and mask when they hold a part of the image; only that part is drawn.
    void DrawZoomedImage(CDC* pDC, CBitmap* color, CBitmap* mask, const RECT* clip, const RECT* imageRect,
                         POINT origin = POINT{0, 0});
    // The same for a rectangle in image pixels through a prepared client DC.
    void RedrawImageArea(CBitmap* color, CBitmap* mask, const RECT& imageRect, POINT origin = POINT{0, 0});
    void DrawSelectionFrame(CDC* pDC, BOOL noOffset, const RECT& rect);
    void DrawXorFrame(const RECT& rect);
    // The zoomed selection rectangle in client coordinates (offset included).
    CRect GetZoomedSelectionRect() const;

    // ---- status panes (layout 20)
    void ShowSelectionInfo(const RECT* rect);
    void UpdateModifiedIndicator();
    // Writes a pane when the main window shows layout 20.
    void SetStatusPane(int pane, const CString& text);

    // ---- frame panes
    void FillFormatList();
    CListBox* GetPaneListBox();
    CListBox* GetFormatListBox();
    CListBox* GetStripListBox();
    CComboBox* GetFormatCombo();
    // Repaints the 1:1 preview and the current item of the side list.
    void RefreshSidePreviews();
    void SaveFormatViewState();
    void RestoreFormatViewState();
    // Rebuilds the records after formats were added or removed.
    void RebuildFormatViewStates();
    // Makes another format current (view state saved and restored, panes selected).
    void SwitchToFormat(int index);
    void PlaceInDesktopGrid();
    void CommitToSourceAndClose(BOOL save);

    // ---- input, tools and floating selections
    void OnEditorKeyDown(UINT key);
    void DropFloatingSelection();
    void DropAllFloatingSelections();
    void StampFloatingSelection();
    void MoveSelection(int dx, int dy, BOOL stamp);
    void PutFloatingSelectionInFront();
    void PutFloatingSelectionBehind();
    void SetGradientExtent(const RECT* rect);
    void DrawToolPreview();
    void EraseToolPreview();
    // The tool in use.
    CDrawTool* GetCurrentTool() const;

    // ---- fields, in declaration order
    int m_nCurrentFormat = 0;
    int m_nGradientMode = 0;        // 0 solid, 1 vertical, 2 horizontal, 3 radial, 4 angle
    int m_bReflected = 0;
    int m_nPreviousTool = 0;
    int m_nCurrentTool = 0;
    int m_nBrushShape = 0;
    int m_nZoom = 8;
    int m_nZoomBufferKey = 0;
    int m_bShowGrid = 1;
    int m_bAutoZoom = 1;
    int m_bHoverCapture = 0;
    int m_gradientExtent[4] = {0, 0, 0, 0};   // top, bottom, left, right
    int m_bSecondary = 0;
    CPoint m_ptLastClick;
    CPoint m_ptCurrentPixel{-1, -1};
    CPoint m_ptLastPixel{-1, -1};
    CBitmap m_bmZoomBuffer;
    CPoint m_ptOffset{10, 10};
    int m_bTracking = 0;
    int m_bShiftApplied = 0;
    CZoomChars m_zoomChars;   // + - * typed on the main keyboard zoom like the keypad's keys
    CSize m_sizeScroll;
    int m_bSmoothEdges = 1;
    int m_nCurrentLayer = -1;
    // Print options: mode (0 one page, 1 poster, 2 thumbnails), poster size, proportions.
    int m_nPrintMode = 0;
    int m_nPrintWidth = 0;
    int m_nPrintHeight = 0;
    int m_bPrintConstrain = 1;
    // The options were confirmed in this view; until then it starts from the run's last ones.
    BOOL m_bPrintOptionsConfirmed = FALSE;
    CString m_strSnapshotTitle;
    CRect m_rcHoverPreview;
    BOOL m_bActive = TRUE;
    CBitmap m_bmSelectionPattern;
    CBrush m_brSelectionPattern;
    int m_nDashPhase = 0;
    int m_nTickCounter = 0;
    BOOL m_bFromProgram = FALSE;
    BOOL m_bFormatListLocked = FALSE;
    std::vector<FormatViewState> m_viewStates;

    // Zoom-buffer size in pixels and how often it was built (the benchmark reads it).
    CSize m_sizeZoomBuffer;
    int m_nZoomBufferBuilds = 0;

protected:
    // ---- printing (IconViewPrint.cpp)
    // TRUE when page exists; the page count, columns and rows of the thumbnail sheet.
    BOOL GetThumbnailPrintPages(CDC* pDC, int& pageCount, int page, int& columns, int& rows);
    // TRUE when page exists; the page count and the page's image and printer rectangles.
    BOOL GetPosterPageRects(CDC* pDC, int& pageCount, int page, RECT& source, RECT& destination);
    // The current format on one printed page (OnDraw on a printer DC).
    void DrawPrintedImage(CDC* pDC);
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();

    // ---- messages
    afx_msg int OnCreate(LPCREATESTRUCTW lpcs);
    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnFormatComboChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReopenSavedDocument(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaletteRealize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEffectPreview(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQueryWindowKind(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOfferImageViewer(WPARAM wParam, LPARAM lParam);

    // ---- tool, brush, fill, zoom and option commands
    // FALSE for ids of the range that are no tool (or brush): they route on.
    afx_msg BOOL OnToolCommand(UINT nID);
    afx_msg void OnUpdateToolCommand(CCmdUI* pCmdUI);
    afx_msg BOOL OnBrushCommand(UINT nID);
    afx_msg void OnUpdateBrushCommand(CCmdUI* pCmdUI);
    afx_msg void OnFillModeCommand(UINT nID);
    afx_msg void OnFillAngle();
    afx_msg void OnUpdateFillModeCommand(CCmdUI* pCmdUI);
    afx_msg void OnReflectedGradient();
    afx_msg void OnUpdateReflectedGradient(CCmdUI* pCmdUI);
    afx_msg void OnZoomOut();
    afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
    afx_msg void OnZoomIn();
    afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
    afx_msg void OnFitToWindow();
    afx_msg void OnUpdateFitToWindow(CCmdUI* pCmdUI);
    afx_msg void OnToggleGrid();
    afx_msg void OnUpdateToggleGrid(CCmdUI* pCmdUI);
    afx_msg void OnSmoothEdges();
    afx_msg void OnUpdateSmoothEdges(CCmdUI* pCmdUI);
    afx_msg void OnPreserveTransparency();
    afx_msg void OnUpdatePreserveTransparency(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

public:
    // Opens the view's context menu at a client point (icons 30, image projects 42, strips 37).
    void ShowContextMenu(CPoint clientPoint);
    // The context menu of the kind, edited for the document (the caller destroys menu); null when
    // the resource is missing.
    HMENU BuildContextMenu(HMENU& menu);

private:
    // Makes or reuses the zoom buffer for a visible area; FALSE when it cannot be made.
    BOOL EnsureZoomBuffer(int width, int height);
    void DrawGrid(CDC* pDC, int x0, int y0, int x1, int y1, const CIconObject* format);
    // The handle drag at a logical point; shift keeps a corner's proportions.
    void HandleDragMove(CPoint logical, BOOL shift);
    // Starts the current tool at a logical point inside the image.
    void StartTool(CPoint logical, int secondary);
    void EndToolUse();
    void StopHovering();
    void SetToolCursor();
    CPoint ToLogical(CPoint client);
    BOOL StripListHasFocus();
    void MarkDocumentModified();
    void FreeHandleDragCopies();
    CBrush m_brCtlColor;
    HBITMAP m_mergedPreview[2] = {nullptr, nullptr};   // merged copies lent to the preview bar
    // ---- image, adjustment, undo, selection and clipboard commands (IconViewImageCmds.cpp,
    // IconViewEffects.cpp, IconViewUndo.cpp, IconViewClipboard.cpp)
public:
    // The format turned by degrees counter-clockwise (90, 180, 270 or a free angle); refreshes.
    void RotateImage(int degrees);
    // Filter 1 (Smooth) .. 12 (Emboss), 13 the Gaussian blur with the remembered radius; refreshes.
    void ApplyFilter(int filter);
    // The Gaussian blur (radius 0: the setting "iGaussianBlurRadius"); refreshes. Formats below
    // 24 bits are left alone silently.
    void ApplyGaussianBlur(int radius);
    // The end of every command that changed the format: modified flag and mark, the view, the
    // previews and the other views.
    void RefreshAfterImageCommand();
protected:
    afx_msg void OnInvertColors();
    afx_msg void OnFlipHorizontal();
    afx_msg void OnFlipVertical();
    afx_msg void OnRotate();
    afx_msg void OnRotate180();
    afx_msg void OnRotate90Clockwise();
    afx_msg void OnRotate90CounterClockwise();
    afx_msg void OnFilterCommand(UINT nID);
    afx_msg void OnLastFilter();
    afx_msg void OnUpdateLastFilter(CCmdUI* pCmdUI);
    afx_msg void OnGrayscale();
    afx_msg void OnMakeHotImage();
    afx_msg void OnMakeDisabledImage();
    afx_msg void OnAddText();
    afx_msg void OnUpdateAddText(CCmdUI* pCmdUI);
    afx_msg void OnGaussianBlur();
    afx_msg void OnAdjustColorLevels();
    afx_msg void OnAdjustGamma();
    afx_msg void OnAdjustBrightnessContrast();
    afx_msg void OnAdjustHueSaturation();
    afx_msg void OnAdjustOpacity();
    afx_msg void OnDropShadow();
    afx_msg void OnUpdateDropShadow(CCmdUI* pCmdUI);
    afx_msg void OnEditUndo();
    afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
    afx_msg void OnEditRedo();
    afx_msg void OnUpdateEditRedo(CCmdUI* pCmdUI);
    afx_msg void OnEditSelectAll();
    afx_msg void OnEditErase();
    afx_msg void OnUpdateEditErase(CCmdUI* pCmdUI);
    afx_msg void OnFloatingToBackground();
    afx_msg void OnUpdateFloatingToBackground(CCmdUI* pCmdUI);
    afx_msg void OnEditCopy();
    afx_msg void OnEditCut();
    afx_msg void OnUpdateEditCut(CCmdUI* pCmdUI);
    afx_msg void OnEditPaste();
    afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
    afx_msg void OnCopyAlphaAsMask();
    afx_msg void OnUpdateCopyAlphaAsMask(CCmdUI* pCmdUI);
    afx_msg void OnPasteMaskAsAlpha();
    afx_msg void OnUpdatePasteMaskAsAlpha(CCmdUI* pCmdUI);
private:
    // Runs one adjustment dialog around the kept copy of the format; TRUE on OK.
    BOOL RunAdjustDialog(class CDialIconAdjustBase& dialog, CIconObject* format);
    // The clipboard's image formats of the current format (whole or its selection).
    void PutFormatImagesOnClipboard(CIconObject* format, BOOL whole, BOOL cut);
    // Merges an active floating selection into the picture (as Select all and Paste do).
    void MergeFloatingIntoImage(CIconObject* format);
    // After undo, redo and paste: the colour bar follows the format.
    void SyncColorBar();
    // The format whose kept copy the open adjustment dialog previews on, and its selection
    // rectangle then (a drop shadow moves the rectangle of a floating selection).
    CIconObject* m_pEffectFormat = nullptr;
    RECT m_rcEffectSelection = {-1, -1, -1, -1};

    // ---- side panes, image-format commands, image paste and strip images
    // (IconViewFormats.cpp, IconViewPaste.cpp)
public:
    // Index of the first format of that width, height and depth, or -1.
    int FindFormatBySize(int width, int height, int depth) const;
    // The format or strip list, and the layer list, changed their selection.
    void OnFormatListSelChange();
    void OnLayerListSelChange();
    // Pastes the packed bitmap (with the selection mask in the alpha of a 32-bit mask picture,
    // or none) into the current format as a floating selection. Both stay the caller's.
    void InsertDibAsSelection(HGLOBAL dib, HGLOBAL mask);
    // Moves (or copies) the images of the finished strip drag to its drop position.
    void DropOnStripList();
    // Formats can be neither added nor removed (an icon of a program that is no plain 32-bit one).
    BOOL IsFormatSetFixed() const { return m_bFromProgram && m_bFormatListLocked; }
    // Fills the layer list from the current format's layers (top layer first).
    void FillLayerList();

    // The steps that ask the user; tests replace them. The new-format dialog (IDOK to go on),
    // the remove question (TRUE for Yes), the palette question of a paste (IDOK to go on), the
    // open dialogs of the imports (TRUE when chosen).
    virtual INT_PTR RunNewFormatDialog(class CDialNewIconFormat& dialog);
    virtual BOOL AskRemoveFormat(const CString& name);
    virtual INT_PTR AskPaletteChoice(int& choice, BOOL replaceAllowed, BOOL& doNotPrompt);
    virtual BOOL PromptImportImages(CStringArray& files);
    virtual BOOL PromptImportImage(CString& path);

protected:
    afx_msg void OnNewImageFormat();
    afx_msg void OnCreateProposedFormat();
    afx_msg void OnRemoveImageFormat();
    afx_msg void OnUpdateFormatSetCommand(CCmdUI* pCmdUI);
    afx_msg void OnTogglePngCompression();
    afx_msg void OnUpdateTogglePngCompression(CCmdUI* pCmdUI);
    afx_msg void OnImportImagesAsFormats();
    afx_msg void OnToggleLocalToolbar();
    afx_msg void OnUpdateToggleLocalToolbar(CCmdUI* pCmdUI);
    afx_msg void OnToggleFormatBar();
    afx_msg void OnUpdateToggleFormatBar(CCmdUI* pCmdUI);
    afx_msg void OnFormatBarLeft();
    afx_msg void OnFormatBarRight();
    afx_msg void OnUpdateFormatBarSide(CCmdUI* pCmdUI);
    afx_msg void OnToggleLayerBar();
    afx_msg void OnUpdateToggleLayerBar(CCmdUI* pCmdUI);
    afx_msg void OnLayerBarLeft();
    afx_msg void OnLayerBarRight();
    afx_msg void OnUpdateLayerBarSide(CCmdUI* pCmdUI);
    afx_msg void OnColorsMenuButton();
    afx_msg void OnTransformMenuButton();
    afx_msg void OnExportMenuButton();
    afx_msg void OnFiltersMenuButton();
    afx_msg void OnImportImage();
    afx_msg void OnInsertStripImage();
    afx_msg void OnRemoveStripImage();
    afx_msg void OnUpdateRemoveStripImage(CCmdUI* pCmdUI);

private:
    // After the format set changed: lists refilled, records rebuilt, the format of that size
    // and depth made current.
    void AfterFormatSetChange(int width, int height, int depth, BOOL markPng);
    // The strip's lists, combo, title and previews after its images changed.
    void AfterStripChange();
    // Moves a side bar to a side of the frame (left when left is set).
    void DockSideBar(CControlBar* bar, BOOL left);
    void ToggleSideBar(CControlBar* bar, int& setting);
    void ShowMenuButton(int menuNumber);

    // ---- project commands (depth, background, sizes, reloads, new projects, capture), icon
    // snapshots, scale and properties (IconViewProject*.cpp)
public:
    // Converts an image project's only format to the depth (32, 24, 8, 4 or 1), asking the
    // optimizer's options where the alpha channel is dropped; nothing for other documents, the
    // depth the project has, a cancelled dialog or a failed conversion.
    void ConvertImageProjectDepth(int depth);
    // The project commands' refresh: modified flag and mark, view, previews, all views.
    void RefreshAfterProjectChange();
    // Reopens the document's file with the one-shot open request already set; the frame closes
    // only when the file opened as a new document, else the document keeps its path and state.
    BOOL ReopenDocumentFile(BOOL& request);
    // Canvas size, image size and crop: the image project's bitmaps replaced by those of the new
    // size (resample: ResampleBitmap; otherwise cut or extended at the top-left).
    void ResizeImageProject(int width, int height, BOOL resample, const RECT* crop);
protected:
    afx_msg void OnConvertTo32Bits();
    afx_msg void OnConvertTo24Bits();
    afx_msg void OnConvertTo8Bits();
    afx_msg void OnConvertTo4Bits();
    afx_msg void OnConvertTo1Bit();
    afx_msg void OnUpdateConvertDepth(CCmdUI* pCmdUI);
    afx_msg void OnSetBackgroundColor();
    afx_msg void OnUpdateSetBackgroundColor(CCmdUI* pCmdUI);
    afx_msg void OnFillTransparency();
    afx_msg void OnUpdateFillTransparency(CCmdUI* pCmdUI);
    afx_msg void OnReloadAsImageStrip();
    afx_msg void OnReloadAsImage();
    afx_msg void OnReloadInImageViewer();
    afx_msg void OnSaveAsOtherPlatform();
    afx_msg void OnAddFormatsFromImage();
    afx_msg void OnNewWindowsIconFromImage();
    afx_msg void OnNewMacIconFromImage();
    afx_msg void OnCaptureIcon();
    afx_msg void OnCanvasSize();
    afx_msg void OnImageSize();
    afx_msg void OnCrop();
    afx_msg void OnUpdateImageProjectSize(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCrop(CCmdUI* pCmdUI);
    afx_msg void OnCreateIconSnapshot();
    afx_msg void OnUpdateCreateIconSnapshot(CCmdUI* pCmdUI);
    afx_msg void OnScaleImage();
    afx_msg void OnProperties();
    void NewIconFromImage(int mac);

    // ---- exports and Add to the Librarian (IconViewExport.cpp)
public:
    afx_msg void OnExportBitmap();
    afx_msg void OnExportPsd();
    afx_msg void OnExportPng();
    afx_msg void OnExportGif();
    afx_msg void OnExportJp2();
    afx_msg void OnExportOtherFormat();
    afx_msg void OnExportAllFormats();
    afx_msg void OnUpdateExportAllFormats(CCmdUI* pCmdUI);
    afx_msg void OnAddToLibrarian();
    afx_msg void OnUpdateAddToLibrarian(CCmdUI* pCmdUI);
    afx_msg void OnAddToLibrarianAsImageObject();
    afx_msg void OnUpdateAddToLibrarianAsImageObject(CCmdUI* pCmdUI);
};
