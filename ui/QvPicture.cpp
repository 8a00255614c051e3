/*
 * Implements two controls based on a static: a picture, possibly animated, and a flat button with
 * icon, label, tooltip and badge. LoadPicture needs an attached window; it finds the resource,
 * adapts it to the theme, sizes the window to one frame and may start a timer. Each tick advances
 * the frame and repaints it over a one-colour backdrop kept from the first capture. The button
 * shares its layout figures between painting and LabelWidth, sends clicks to its parent and
 * deletes itself when its window is gone.
 */
#include "ui/QvPicture.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "common/StringTools.h"
#include "image/Adjust.h"
#include "image/Composite.h"
#include "image/PackedDib.h"
#include "image/Resample.h"
#include "image/codecs/ResourceImages.h"
#include "image/codecs/SvgRender.h"
#include "resources/skin_ids.h"
#include "globals/AppGlobals.h"
#include "ui/SkinShared.h"

IMPLEMENT_DYNAMIC(CQvPicture, CStatic)
IMPLEMENT_DYNAMIC(CQvFlyoverButton, CStatic)

namespace {

// The width and height of a picture header, or false.
bool DibSize(HGLOBAL dib, int& width, int& height, int& bits)
{
    auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
    if (!header) return false;
    width = header->biWidth;
    // A negative height marks a top-down DIB; the control needs only the number of rows.
    height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    bits = header->biBitCount;
    ::GlobalUnlock(dib);
    return true;
}

// Decimal conversion as the C library's: leading blanks, a sign, the digits up to the first
// other character; 0 when there are none. Values beyond the int range stop growing.
int DecimalField(const CString& field)
{
    LPCWSTR p = field;
    while (*p == u' ' || *p == u'\t') ++p;
    bool negative = false;
    // The sign is consumed in both cases, but only a minus sets the flag: "-12" gives -12 and "+5"
    // gives 5.
    if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
    long long value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        // The test comes before the multiplication, so the value can pass the int limit by one
        // digit at most, which a long long holds easily. The remaining digits are skipped and the
        // result is cut to 2147483647, or its negative.
        if (value < 0x7FFFFFFF) value = value * 10 + (*p - u'0');
    }
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

// A number field that is empty gives 0, which means not fitted for fit and no timer for interval;
// the CQvPicture constructor raises a frame count of 0 to 1.
PictureSpec ParsePictureText(const CString& text)
{
    PictureSpec spec;
    spec.name = ExtractToken(text, u'|', 1);
    spec.fit = DecimalField(ExtractToken(text, u'|', 2));
    spec.frames = DecimalField(ExtractToken(text, u'|', 3));
    spec.interval = DecimalField(ExtractToken(text, u'|', 4));
    spec.start = DecimalField(ExtractToken(text, u'|', 5));
    return spec;
}

// The last character of the name chooses the dark treatment. In dark mode "LOGO_" gives "LOGO"
// without adjustment, "LOGO+" gives "LOGO_dark" without adjustment, and "LOGO" keeps its name and
// asks for its colours to be adjusted. In light mode all three give "LOGO" and no adjustment.
CString PictureResourceName(const CString& name, BOOL darkMode, BOOL* adjustForDark)
{
    CString result = name;
    BOOL adjust = darkMode;
    const int n = result.GetLength();
    if (n > 0 && result[n - 1] == u'_') {
        result = result.Left(n - 1);   // the same picture in both looks
        adjust = FALSE;
    } else if (n > 0 && result[n - 1] == u'+') {
        result = result.Left(n - 1);   // a dark variant of its own
        if (darkMode) result += u"_dark";
        adjust = FALSE;
    }
    if (adjustForDark) *adjustForDark = adjust;
    return result;
}

// ------------------------------------------------------------------------------------------ picture

BEGIN_MESSAGE_MAP(CQvPicture, CStatic)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CQvPicture::CQvPicture(const CString& name, int frames, int interval, int fit)
    : m_name(name), m_frames(frames < 1 ? 1 : frames), m_interval(interval), m_fit(fit)
{
}

CQvPicture::~CQvPicture()
{
    // The alpha picture is a raw global memory handle that this object owns, so nothing else
    // releases it.
    if (m_alphaPicture) ::GlobalFree(m_alphaPicture);
}

void CQvPicture::LoadPicture()
{
    if (!m_hWnd) return;
    BOOL adjustForDark = FALSE;
    m_name = PictureResourceName(m_name, g_darkMode, &adjustForDark);

    // The flag is global, so its old value is put back below, before the first return that
    // follows.
    const BOOL progress = g_progressEnabled;   // an internal load shows no status-bar progress
    g_progressEnabled = FALSE;
    CRect client;
    GetClientRect(&client);
    HGLOBAL dib = nullptr;
    // Fitting applies to SVG resources only: they are rendered for the client size with the frame
    // count. Without it the picture has its own size times the DPI scale, and the control later
    // takes that size.
    if (m_fit) {
        int frameWidth = 0, fullHeight = 0;
        dib = LoadSvgResourceScaled(m_name, client.Width(), client.Height(), m_frames, &frameWidth, &fullHeight);
    } else {
        dib = LoadSvgResourceToDib(m_name, g_dpiScale);
    }
    // Where the picture was found decides how it is kept: SVG and PNG as a DIB with alpha, JPEG as
    // an opaque device bitmap.
    BOOL alpha = dib != nullptr;
    BOOL jpeg = FALSE;
    if (!dib) {
        dib = LoadJpegResourceToDib(m_name);
        jpeg = dib != nullptr;
        if (!dib) {
            dib = LoadPngResourceToDib(m_name);
            alpha = dib != nullptr;
        }
        int w = 0, h = 0, bits = 0;
        // Only JPEG and PNG get here, as an SVG is already rendered at its final size. Fractions
        // are cut off: 33 pixels at 1.25 become 41.
        if (dib && g_dpiScale > 1.0 && DibSize(dib, w, h, bits)) {
            HGLOBAL scaled = ResampleDib(dib, static_cast<int>(w * g_dpiScale), static_cast<int>(h * g_dpiScale));
            ::GlobalFree(dib);
            // When resampling fails this is null, and the control then stays empty as if there
            // were no such resource.
            dib = scaled;
        }
    }
    g_progressEnabled = progress;
    if (!dib) return;   // no such picture: the control stays empty and unsized

    // The colours are changed in the DIB itself, so this has to come before a JPEG is turned into
    // a device bitmap.
    if (adjustForDark) {
        AdjustDibBrightnessContrast(dib, -10, 0, -1, -1, -1, -1);
        InvertDibLightness(dib, -1, -1, -1, -1);
    }
    int width = 0, height = 0, bits = 0;
    // The size is read again, because resampling may have changed it.
    if (!DibSize(dib, width, height, bits) || width <= 0 || height <= 0) {
        ::GlobalFree(dib);
        return;
    }
    if (alpha) {
        // Blending takes the transparency from the fourth byte of each pixel, so other depths are
        // refused.
        if (bits != 32) {
            ::GlobalFree(dib);
            return;
        }
        if (m_alphaPicture) ::GlobalFree(m_alphaPicture);
        m_alphaPicture = dib;
        m_alpha = TRUE;
    } else if (jpeg) {
        auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
        HDC screen = ::GetDC(nullptr);
        // The device bitmap gets its own copy of the pixels, so the DIB can be freed right after
        // this.
        HBITMAP bitmap = ::CreateDIBitmap(screen, header, CBM_INIT, DibPixels(header),
                                          reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
        ::ReleaseDC(nullptr, screen);
        ::GlobalUnlock(dib);
        ::GlobalFree(dib);
        if (!bitmap) return;
        // Attach expects an empty object, so a bitmap from an earlier load is deleted first.
        m_opaque.DeleteObject();
        m_opaque.Attach(bitmap);
        BITMAP info{};
        ::GetObjectW(bitmap, sizeof(info), &info);
        width = info.bmWidth;
        height = info.bmHeight;
        m_alpha = FALSE;
    }
    m_width = width;
    m_height = height;
    // The frames stand side by side: a strip 400 wide with 4 frames gives 100 for each. The
    // constructor keeps m_frames at 1 or more, so the division is always defined.
    m_frameWidth = width / m_frames;

    CRect r;
    GetWindowRect(&r);
    GetParent() ? GetParent()->ScreenToClient(&r) : void();
    // The control shrinks or grows to one frame and keeps its left edge. Its top is moved to an
    // odd pixel row: 20 becomes 21, 21 stays and 22 becomes 23.
    SetWindowPos(nullptr, r.left, 2 * (r.top / 2) + 1, m_frameWidth, m_height,
                 SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    // An interval of 0 means a still picture, which needs no timer.
    if (m_interval != 0) m_timer = SetTimer(1, static_cast<UINT>(m_interval));
}

void CQvPicture::OnPaint()
{
    CPaintDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    // The left edge of the current frame in the strip: frame 2 at a width of 100 starts at 200.
    const int sourceX = m_currentFrame * m_frameWidth;
    if (m_alpha && m_alphaPicture) {
        // With a backdrop the frame is put together off screen and copied in one step. This covers
        // the previous frame, which would otherwise show through the transparent parts, and avoids
        // flicker.
        if (m_backdrop.GetSafeHandle()) {
            HDC backDc = ::CreateCompatibleDC(hdc);
            HDC copyDc = ::CreateCompatibleDC(hdc);
            HBITMAP copy = ::CreateCompatibleBitmap(hdc, m_frameWidth, m_height);
            HGDIOBJ oldBack = ::SelectObject(backDc, m_backdrop.GetSafeHandle());
            HGDIOBJ oldCopy = ::SelectObject(copyDc, copy);
            ::BitBlt(copyDc, 0, 0, m_frameWidth, m_height, backDc, 0, 0, SRCCOPY);
            AlphaBlendDib(copyDc, 0, 0, m_frameWidth, m_height, m_alphaPicture, sourceX, 0, 0, 0, 255);
            ::BitBlt(hdc, 0, 0, m_frameWidth, m_height, copyDc, 0, 0, SRCCOPY);
            ::SelectObject(copyDc, oldCopy);
            ::SelectObject(backDc, oldBack);
            ::DeleteObject(copy);
            ::DeleteDC(copyDc);
            ::DeleteDC(backDc);
        } else {
            // Until a backdrop has been captured, the picture is blended straight onto what is
            // already in the window.
            AlphaBlendDib(hdc, 0, 0, m_frameWidth, m_height, m_alphaPicture, sourceX, 0, 0, 0, 255);
        }
    } else if (m_opaque.GetSafeHandle()) {
        HDC memory = ::CreateCompatibleDC(hdc);
        HGDIOBJ old = ::SelectObject(memory, m_opaque.GetSafeHandle());
        ::BitBlt(hdc, 0, 0, m_frameWidth, m_height, memory, sourceX, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    m_painted = TRUE;
}

void CQvPicture::OnTimer(UINT_PTR)
{
    Default();
    if (!m_painted) return;   // frames advance only after the picture has been shown
    // The count wraps to the first frame: with 4 frames, 3 is followed by 0.
    m_currentFrame = (m_currentFrame + 1) % m_frames;
    CaptureParentBackground();
}

// Makes the backdrop on the first call for an alpha picture and repaints the control on each call.
// Later calls, and those for opaque pictures, go straight to the repaint.
void CQvPicture::CaptureParentBackground()
{
    if (!m_hWnd) return;
    if (m_alpha && m_alphaPicture && !m_backdrop.GetSafeHandle()) {
        CRect screen;
        GetWindowRect(&screen);
        if (CWnd* parent = GetParent()) {
            CRect inParent = screen;
            parent->ScreenToClient(&inParent);
            // The parent redraws this area at once, so that the screen copy below is taken from an
            // up-to-date window.
            parent->InvalidateRect(&inParent, TRUE);
            parent->UpdateWindow();
        }
        if (HBITMAP copy = CopyScreenToBitmap(&screen)) {
            // one colour under the whole control: the body colour behind animations, else the
            // colour found under the picture's corner
            HDC screenDc = ::GetDC(nullptr);
            HDC memory = ::CreateCompatibleDC(screenDc);
            HGDIOBJ old = ::SelectObject(memory, copy);
            COLORREF fill = m_frames > 1 ? ThemeColors.clrDialogBack : ::GetPixel(memory, 0, 0);
            FillSolidRect(memory, CRect(0, 0, screen.Width(), screen.Height()), fill);
            ::SelectObject(memory, old);
            ::DeleteDC(memory);
            ::ReleaseDC(nullptr, screenDc);
            // The bitmap had to be selected out of the memory DC before this; from here on
            // m_backdrop owns it.
            m_backdrop.Attach(copy);
        }
    }
    RepaintNow(m_hWnd);
}

void CQvPicture::OnDestroy()
{
    if (m_timer) {
        KillTimer(1);
        m_timer = 0;
    }
    CStatic::OnDestroy();
}

// ------------------------------------------------------------------------------------------ flyover

BEGIN_MESSAGE_MAP(CQvFlyoverButton, CStatic)
    ON_WM_CREATE()
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

UINT FlyoverLabelFlags(const CString& label)
{
    // a path that does not fit keeps its file name; any other label is cut at its end, so that
    // a label such as "... from Several Images..." never shows its ellipsis in front
    const UINT ellipsis = label.Find(u'\\') >= 0 ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS;
    // DT_VCENTER works only together with DT_SINGLELINE.
    return ellipsis | DT_SINGLELINE | DT_VCENTER;
}

// The text is split at its first "|" into label and tooltip, and "NEW" in the label, in capitals,
// asks for the badge: "BrushesNEW|Choose a brush" gives the label "Brushes", the tooltip "Choose a
// brush" and a badge. The image list is kept as a pointer and must outlive the button's painting.
CQvFlyoverButton::CQvFlyoverButton(const CString& text, COLORREF background, CImageList* imageList, int imageIndex)
    : m_background(background), m_imageList(imageList), m_imageIndex(imageIndex)
{
    const int bar = text.Find(u'|');
    m_label = bar < 0 ? text : text.Left(bar);
    if (bar >= 0) m_tooltip = text.Mid(bar + 1);
    // The search follows the split, so the word may stand in a tooltip without causing a badge.
    if (m_label.Find(u"NEW") >= 0) {
        m_badge = TRUE;
        m_label.Replace(u"NEW", u"");
    }
}

void CQvFlyoverButton::PostNcDestroy()
{
    // The object must be made with new, and no pointer to it may be used once its window is
    // destroyed.
    delete this;
}

int CQvFlyoverButton::OnCreate(LPCREATESTRUCTW)
{
    return Default() == -1 ? -1 : 0;
}

BOOL CQvFlyoverButton::PreTranslateMessage(MSG* pMsg)
{
    // Only a button with a tooltip text has a tooltip window, made when the mouse first moves
    // over the button: the welcome window makes some twenty buttons at start-up, and a window
    // made for each would hold its first painting back.
    if (!m_tooltip.IsEmpty() && !m_tooltipCtrl.GetSafeHwnd() && pMsg->message == WM_MOUSEMOVE &&
        pMsg->hwnd == m_hWnd && m_tooltipCtrl.Create(this)) {
        CRect r;
        GetClientRect(&r);
        // The tool has the id 1, which SetWidth uses again to change the rectangle.
        m_tooltipCtrl.AddTool(this, m_tooltip, &r, 1);
    }
    // The move that created the tooltip is relayed too, so its delay starts with that move.
    if (!m_tooltip.IsEmpty() && m_tooltipCtrl.GetSafeHwnd()) m_tooltipCtrl.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

LRESULT CQvFlyoverButton::OnNcHitTest(CPoint)
{
    // A static without SS_NOTIFY reports itself as transparent to the mouse, and the parent would
    // receive the clicks and moves instead.
    return HTCLIENT;
}

BOOL CQvFlyoverButton::OnSetCursor(CWnd*, UINT, UINT)
{
    return SetHandCursor();
}

void CQvFlyoverButton::OnMouseMove(UINT, CPoint point)
{
    TrackHover(this, point, m_hover, true);
}

void CQvFlyoverButton::OnClick()
{
    // Hover state and capture are given up before the parent is told, because its handler may open
    // another window or destroy this button. For the same reason nothing touches the object after
    // the send.
    m_hover = FALSE;
    ::ReleaseCapture();
    Invalidate();
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_QV_FLYOVERCLICK, GetDlgCtrlID(), 0);
}

void CQvFlyoverButton::OnLButtonDown(UINT, CPoint)
{
    OnClick();
}

void CQvFlyoverButton::OnLButtonDblClk(UINT, CPoint)
{
    // The second press of a quick pair arrives as a double click, not as a button-down, and would
    // be lost without this.
    OnClick();
}

void CQvFlyoverButton::OnDestroy()
{
    // Capture is released only while this button is in its hover state, so that another window's
    // capture is left alone.
    if (m_hover) {
        m_hover = FALSE;
        ::ReleaseCapture();
    }
    CStatic::OnDestroy();
}

namespace {

// The badge text, loaded once for the run.
const CString& BadgeText()
{
    static CString text;
    static bool loaded = false;
    if (!loaded) {
        // The flag is set whatever the load returns, so a missing string gives "New" for the whole
        // run and is not looked up again.
        loaded = true;
        if (!AfxLoadString(IDS_QV_NEW_BADGE, text)) text = u"New";
    }
    return text;
}

void RoundRectInColors(HDC hdc, const RECT& r, COLORREF fill, COLORREF outline, int corner)
{
    HBRUSH brush = ::CreateSolidBrush(fill);
    HPEN pen = ::CreatePen(PS_SOLID, 1, outline);
    // The old objects are kept to be selected back, as GDI does not delete a brush or pen properly
    // while a DC still uses it.
    HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    ::RoundRect(hdc, r.left, r.top, r.right, r.bottom, corner, corner);
    ::SelectObject(hdc, oldPen);
    ::SelectObject(hdc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

}  // namespace

void CQvFlyoverButton::OnPaint()
{
    CPaintDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    // Restoring this state at the end also takes the control's font out of the DC.
    int saved = ::SaveDC(hdc);
    CRect r;
    GetClientRect(&r);
    if (m_hover)
        RoundRectInColors(hdc, r, ThemeColors.clrAccent, ThemeColors.clrAccent, 5);
    else
        FillSolidRect(hdc, r, m_background);

    // Disabled is tested before hover, so a disabled button keeps its grey text under the mouse.
    COLORREF color = ThemeColors.clrText;
    if (!IsWindowEnabled())
        color = ThemeColors.clrDisabledText;
    else if (m_hover)
        color = g_darkMode ? ThemeColors.clrTitleText : RGB(255, 255, 255);
    ::SetTextColor(hdc, color);
    ::SetBkMode(hdc, TRANSPARENT);
    ::SelectObject(hdc, SkinWindowFont(m_hWnd));

    CRect text = r;
    text.left = r.left + LabelLeft();
    if (m_imageList && m_imageList->GetSafeHandle() && m_imageIndex != -1)
        ::ImageList_Draw(m_imageList->GetSafeHandle(), m_imageIndex, hdc, r.left + ScaleByDpi(4),
                         r.top + (r.Height() - g_uiIconSize) / 2, ILD_TRANSPARENT);
    const UINT labelFlags = FlyoverLabelFlags(m_label);
    ::DrawTextW(hdc, m_label, m_label.GetLength(), &text, labelFlags);

    if (m_badge) {
        const CString& badge = BadgeText();
        // Measuring starts from the same rectangle and flags as the drawing, so labelSize.right is
        // where the label ends and the badge can follow it.
        CRect labelSize = text;
        ::DrawTextW(hdc, m_label, m_label.GetLength(), &labelSize, labelFlags | DT_CALCRECT);
        HFONT badgeFont = g_uiFont15 ? g_uiFont15 : SkinUiFont();
        HGDIOBJ oldFont = ::SelectObject(hdc, badgeFont);
        CRect badgeSize = text;
        ::DrawTextW(hdc, badge, badge.GetLength(), &badgeSize, labelFlags | DT_CALCRECT);
        CRect box;
        box.left = labelSize.right + 10;
        box.top = r.top + 3;
        box.bottom = r.bottom - 3;
        // The 8 extra pixels give 4 on each side of the centred text: a badge text 24 wide makes a
        // box of 32.
        box.right = box.left + badgeSize.Width() + 8;
        RoundRectInColors(hdc, box, RGB(0xE4, 0x4B, 0x3B), RGB(0xEE, 0x55, 0x45), 3);
        ::SetTextColor(hdc, RGB(255, 255, 255));
        ::DrawTextW(hdc, badge, badge.GetLength(), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SelectObject(hdc, oldFont);
    }
    ::RestoreDC(hdc, saved);
}

int CQvFlyoverButton::LabelLeft() const
{
    // the picture's room is kept even while its list is not made yet (start-up makes the
    // welcome window's pictures after the window), so that the label never moves
    if (m_imageList && m_imageIndex != -1) return g_uiIconSize + ScaleByDpi(8) + 4;
    return ScaleByDpi(4);
}

// The width at which nothing is cut off; it has to follow the layout in OnPaint. At normal scale,
// a label of 60 without a picture and with a badge text of 24 needs 4 + 60 + 4 + 10 + 24 + 8 =
// 110.
int CQvFlyoverButton::LabelWidth() const
{
    if (!m_hWnd) return 0;
    int width = LabelLeft() + MeasureTextLine(SkinWindowFont(m_hWnd), m_label, m_label.GetLength()).cx + ScaleByDpi(4);
    if (m_badge) {
        // the badge stands 10 pixels right of the label and is 8 pixels wider than its text
        const CString& badge = BadgeText();
        width += 10 + MeasureTextLine(g_uiFont15 ? g_uiFont15 : SkinUiFont(), badge, badge.GetLength()).cx + 8;
    }
    return width;
}

void CQvFlyoverButton::SetWidth(int cx)
{
    CRect r;
    GetClientRect(&r);
    // An unchanged width causes no move and no repainting.
    if (r.Width() == cx) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The tooltip keeps its own copy of the rectangle, which does not follow the window. If it has
    // not been created yet, PreTranslateMessage will take the size current at that time.
    if (m_tooltipCtrl.GetSafeHwnd() && !m_tooltip.IsEmpty()) {
        GetClientRect(&r);
        m_tooltipCtrl.SetToolRect(this, 1, &r);
    }
    Invalidate();
}
