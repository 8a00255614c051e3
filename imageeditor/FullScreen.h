// Full-screen windows: one image over the whole primary screen with the cursor hidden. The
// window opens with a short rectangle animation grown from where the image came from, shows
// the image zoomed from 1 % to 5000 % (panned by moving the mouse, zoomed while a button is
// held) or fitted or stretched to the screen, asks the main window for the previous or next
// image of its list with Page Up and Page Down, and closes with Esc, Enter, a double-click, or
// a click in the fitted modes or while the other button is held.
//
// CFullScrWnd holds the window, the zoom, the scrolling, the keys, the mouse and the per-tick
// work; the derived CDibFullScrWnd loads or borrows a CDIB and paints it. The window has no
// timer: the main window calls OnIdleTick on each tick of its own timer while it exists.
#pragma once
#include <windows.h>
#include <vfw.h>
#include "fx/Wnd.h"
#include "globals/FullScreenHost.h"

class CDIB;

class CFullScrWnd : public CWnd, public IFullScreenWindow {
public:
    // The screen rectangle the opening animation starts from.
    CFullScrWnd(int left, int top, int right, int bottom);
    ~CFullScrWnd() override;

    // Loads the image of path (or, with an empty path, takes the attached image) and creates
    // the window over the screen. FALSE when there is no main window, no image or no window;
    // the creator then deletes the object.
    BOOL CreateFullScreen(LPCWSTR path);

    // IFullScreenWindow
    void OnIdleTick() override;
    HWND GetFullScreenHwnd() const override { return m_hWnd; }
    int GetFullScreenDisplayMode() const override { return m_nDisplayMode; }

    void SetImageSize(int width, int height);
    void ZoomIn();
    void ZoomOut();
    void ApplyZoom();
    void ScrollTo(int x, int y);
    RECT GetAnimationRect(int step) const;
    // The client size (the screen's size once created).
    SIZE GetClientSize() const;

    CString m_strPath;
    int m_nImageWidth = 0, m_nImageHeight = 0;
    int m_nZoom = 100;
    int m_nPrevZoom = -1;
    int m_nDisplayMode = 0;
    POINT m_ptReference = {0, 0};
    POINT m_ptSavedCursor = {0, 0};
    POINT m_ptScreenCentre = {0, 0};
    int m_nScrollMaxX = 0, m_nScrollMaxY = 0;
    int m_nScrollX = 0, m_nScrollY = 0;
    BOOL m_bFirstTick = TRUE;
    BOOL m_bLeftHeld = FALSE, m_bRightHeld = FALSE;
    BOOL m_bAttachedImage = FALSE;
    BOOL m_bClosing = FALSE;
    BOOL m_bAnimate = FALSE;
    int m_nAnimationStep = 0;
    RECT m_rcStart;

protected:
    virtual BOOL LoadImageFile() = 0;
    virtual BOOL UseAttachedImage() = 0;
    virtual void ReleaseImage() = 0;
    virtual void OnTick() {}
    virtual void OnCreated() {}
    virtual void OnClosing() {}
    virtual void OnLayoutChanged() {}
    // Paints the client area (WM_PAINT); the base only validates it.
    virtual void OnPaintWindow();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override {}

    void OnKey(UINT key);
    void OnButtonDown(BOOL left);
    void OnAppCommand(int command);
    void OnDestroyWindow();
    void RealizePalette();
    void Close();
    // The maximum scroll positions for the zoom in force.
    void ComputeScrollLimits();
    static BOOL ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
};

class CDibFullScrWnd : public CFullScrWnd {
public:
    CDibFullScrWnd(int left, int top, int right, int bottom);
    ~CDibFullScrWnd() override;

    CDIB* m_pImage = nullptr;      // owned when loaded from a file, else the document's image
    HDRAWDIB m_hDrawDib = nullptr;
    BOOL m_bFirstDraw = TRUE;
    // The display mode of the view that attached the image.
    int m_nAttachingViewMode = 0;

protected:
    BOOL LoadImageFile() override;
    BOOL UseAttachedImage() override;
    void ReleaseImage() override;
    void OnPaintWindow() override;
    // Paints the client rectangle part clip of the image into dc (device pixels of the window).
    void PaintImage(HDC dc, const RECT& clip);
};
