/*
 * Turns a plain dialog template into a skinned dialog. The first data exchange runs PrepareLook,
 * which takes options out of the window caption, sets fonts from style characters and subclasses
 * the children that QvSkinKindFor recognises; m_skinnedControls keeps the resulting objects until
 * the window is destroyed. OnInitDialog then loads the images, turns hidden marker boxes into the
 * band and footer lines and applies the dark theme. The order matters: options are parsed before
 * buttons are placed, and marker boxes are read after the substitution has finished with
 * m_bandLine. The remaining methods change skinned controls by id or window and find the image
 * region under a point.
 */
#include "ui/QvDialog.h"
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "common/StringTools.h"
#include "common/SystemInfo.h"
#include "fx/Collections.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "ui/QvDialogControls.h"
#include "ui/QvPicture.h"

IMPLEMENT_DYNAMIC(CQvDialog, CDialog)

BEGIN_MESSAGE_MAP(CQvDialog, CDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_THEMECHANGED()
END_MESSAGE_MAP()

namespace {

bool StartsWithNoCase(const CString& text, LPCWSTR prefix)
{
    const int n = lstrlenW(prefix);
    // Only the first n characters of the text are compared; the length test comes first so that a
    // shorter text fails without being read past its end.
    return text.GetLength() >= n && CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, text, n, prefix, n) == CSTR_EQUAL;
}

bool EqualsNoCase(LPCWSTR a, LPCWSTR b) { return lstrcmpiW(a, b) == 0; }

CString WindowTextOf(HWND window)
{
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return CString();
    std::vector<WCHAR> buffer(static_cast<size_t>(length) + 2, 0);
    ::GetWindowTextW(window, buffer.data(), length + 1);
    return CString(buffer.data());
}

CString ClassNameOf(HWND window)
{
    WCHAR name[64] = {};
    ::GetClassNameW(window, name, 64);
    return CString(name);
}

std::vector<HWND> DirectChildren(HWND parent)
{
    // The handles are gathered before the caller touches them, so moving or subclassing a child
    // cannot disturb the walk. Grandchildren are not included, unlike with EnumChildWindows.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

BOOL CALLBACK SetBodyFontProc(HWND window, LPARAM)
{
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(g_uiFont09), TRUE);
    return TRUE;
}

BOOL CALLBACK StyleCharacterProc(HWND window, LPARAM)
{
    ApplyStyleCharacterFont(window);
    return TRUE;
}

RECT ChildRectInClient(HWND child, HWND parent)
{
    RECT r = {};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void PlaceChild(HWND child, int x, int y, int width, int height)
{
    ::SetWindowPos(child, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

bool IsPlainTextStatic(HWND window)
{
    // The values 0 to 2 are SS_LEFT, SS_CENTER and SS_RIGHT. The whole low word is compared, so
    // another static style such as SS_NOTIFY (0x0100) is enough to fail the test.
    const DWORD low = ::GetWindowLongW(window, GWL_STYLE) & 0xFFFF;
    return EqualsNoCase(ClassNameOf(window), u"STATIC") && low <= 2;
}

}  // namespace

// ----------------------------------------------------------------------------- template rules

void ParseQvCaption(LPCWSTR caption, QvCaptionOptions& options)
{
    if (!caption) caption = u"";
    // "Settings/b:wood/d:1" gives the title "Settings", the background "wood" and decoration 1.
    // The title is always replaced; an option the caption does not name keeps the value the caller
    // put in, and of two fields with the same letter the later wins.
    options.title = ExtractToken(caption, u'/', 0);
    for (int index = 1;; ++index) {
        const CString field = ExtractToken(caption, u'/', index);
        if (field.IsEmpty()) break;   // also two "/" in a row: what follows is ignored
        // A field without a letter and colon is skipped and the search goes on, whereas an empty
        // field ends it.
        if (field.GetLength() < 2 || field.GetAt(1) != u':') continue;
        const CString value = field.Mid(2);
        switch (field.GetAt(0)) {
        case u'b':
            options.background = value;
            break;
        case u'd':
            if (value.GetAt(0) == u'1')
                options.decoration = 1;
            else if (value.GetAt(0) == u'2')
                options.decoration = 2;
            break;
        case u'l':
            options.logo = value;
            break;
        case u't':
            options.header = value;
            break;
        default:
            break;
        }
    }
}

int QvSkinKindFor(LPCWSTR className, DWORD style, LPCWSTR text)
{
    if (!className) return kSkinStandard;
    // BS_OWNERDRAW is 0x0B. The test asks for those three bits whatever the others are, and it is
    // applied to sliders and spin controls too.
    const bool ownerDrawBits = (style & 0x000B) == 0x000B;
    if (EqualsNoCase(className, u"BUTTON")) {
        if (ownerDrawBits) return kSkinStandard;
        // A type of 0 counts as a push button only if the rest of the low word is 0 as well: with
        // BS_MULTILINE (0x2000) it falls through to the default case and stays standard.
        // WS_TABSTOP lies in the high word and does not matter. A BS_DEFPUSHBUTTON is accepted
        // with such extra bits.
        if ((style & 0xFFFF) == 0) return kSkinButton;
        switch (style & 0x000F) {
        case BS_DEFPUSHBUTTON:
            return kSkinButton;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return kSkinCheck;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return kSkinRadio;
        case BS_GROUPBOX:
            return kSkinGroup;
        default:
            return kSkinStandard;
        }
    }
    if (EqualsNoCase(className, u"msctls_trackbar32")) return ownerDrawBits ? kSkinStandard : kSkinSlider;
    if (EqualsNoCase(className, u"msctls_updown32")) return ownerDrawBits ? kSkinStandard : kSkinSpin;
    if (EqualsNoCase(className, u"STATIC")) {
        const CString t(text ? text : u"");
        // The text is judged before the style, so a static marked as a link, picture or progress
        // bar is recognised even if its style bits would leave it standard.
        if (StartsWithNoCase(t, u"URL|") || StartsWithNoCase(t, u"HELP|")) return kSkinUrl;
        if (StartsWithNoCase(t, u"IMAGE|")) return kSkinPicture;
        if (EqualsNoCase(t, u"QVPROGRESS")) return kSkinProgress;
        return (style & 0xFFFF) <= 2 ? kSkinStatic : kSkinStandard;
    }
    if (EqualsNoCase(className, u"EDIT")) return kSkinEdit;
    if (EqualsNoCase(className, u"COMBOBOX")) return kSkinCombo;
    if (EqualsNoCase(className, u"LISTBOX")) return kSkinList;
    return kSkinStandard;
}

namespace {

// The shared font variable a style character selects, or null when c is none.
HFONT* StyleCharacterFontSlot(WCHAR c)
{
    switch (c) {
    case u'@':
    case u'$':
        return &g_uiFont10;   // 12, bold
    case u'!':
        return &g_uiFont08;   // 16, bold, Arial
    case u'#':
        return &g_uiFont04;   // heading 15
    case u'}':
        return &g_uiFont03;   // heading 17
    case u'{':
        return &g_uiFont01;   // title 21
    case u']':
        return &g_uiFont02;   // title 25
    case u'*':
        return &g_uiFont15;   // 11
    default:
        return nullptr;
    }
}

}  // namespace

HFONT QvStyleCharacterFont(WCHAR c)
{
    // The slot tells whether c is a style character and its content whether the font exists; null
    // here can mean either, which is why ApplyStyleCharacterFont asks for the slot first.
    HFONT* slot = StyleCharacterFontSlot(c);
    return slot ? *slot : nullptr;
}

// The order of the two passes matters: the first gives every descendant the body font, the second
// overrides it where the text starts with a style character. Swapped, the headings would lose
// their fonts again.
void ApplyQvBodyFonts(HWND parent)
{
    ::EnumChildWindows(parent, SetBodyFontProc, 0);
    ::EnumChildWindows(parent, StyleCharacterProc, 0);
}

int QvSkinKindOfWindow(HWND child)
{
    const CString className = ClassNameOf(child);
    // statics are judged by the first 254 characters of their text
    WCHAR text[255] = {};
    if (EqualsNoCase(className, u"STATIC")) ::GetWindowTextW(child, text, 255);
    return QvSkinKindFor(className, static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE)), text);
}

void ApplyStyleCharacterFont(HWND window)
{
    // the whole text is read, so that a long text loses nothing but its style character
    const CString text = WindowTextOf(window);
    // "@Name" becomes "Name" in g_uiFont10. Each call removes one character, so a second run over
    // "@@Name" would take the next one as well.
    if (text.IsEmpty() || !StyleCharacterFontSlot(text.GetAt(0))) return;
    // the character is markup, never text: it goes even while its font is not made
    ::SetWindowTextW(window, text.Mid(1));
    if (HFONT font = QvStyleCharacterFont(text.GetAt(0)))
        ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// ----------------------------------------------------------------------------- lifecycle

CQvDialog::CQvDialog() = default;

CQvDialog::CQvDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CQvDialog::~CQvDialog()
{
    // destroy the window while this object is still a CQvDialog, so that OnDestroy releases the
    // skinned controls
    if (m_hWnd && CWnd::FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    // After an ordinary close OnDestroy has already called Release, so Release must bear being
    // called twice.
    m_skinnedControls.Release();
}

int CQvDialog::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    // A dialog object may be opened again after its window is gone; the new window has plain
    // children, so the next data exchange must skin them afresh.
    m_skinned = FALSE;
    if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
    CenterWindowOnDesktop(m_hWnd);
    return 0;
}

void CQvDialog::OnDestroy()
{
    // WM_DESTROY reaches the dialog before its children are destroyed, so the controls are
    // released while their windows still exist.
    m_skinnedControls.Release();
    CDialog::OnDestroy();
}

void CQvDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Data is exchanged in both directions and perhaps many times, but children may be subclassed
    // only once per window. A derived class that calls this first finds the controls already
    // skinned and placed when its own code runs.
    if (!m_skinned) PrepareLook(pDX);
}

void CQvDialog::PrepareLook(CDataExchange* pDX)
{
    m_skinned = TRUE;
    ParseCaptionOptions();
    // Style characters must go before the children are classified: "URL|" is looked for at the
    // very start of a text, so a character in front of it would hide the link.
    ApplyQvBodyFonts(m_hWnd);
    m_pExchange = pDX;
    // During the substitution m_bandLine is only a scratch value: -1 means that no marker box has
    // been met, and CreateSkinnedControl puts the top of a marker into it for MarkBodyStatics.
    m_bandLine = -1;
    if (m_pExchange) SubstituteChildren();
    m_pExchange = nullptr;
    if (m_bandLine != -1) {
        MarkBodyStatics();
        m_bandLine = -1;   // OnInitDialog sets the real lines
    }
}

void CQvDialog::ParseCaptionOptions()
{
    QvCaptionOptions options;
    // The members go in first as defaults, so values set before the window was made survive a
    // caption that does not mention them.
    options.background = m_backgroundName;
    options.logo = m_logoName;
    options.header = m_headerTitle;
    options.decoration = m_decoration;
    ParseQvCaption(WindowTextOf(m_hWnd), options);
    ::SetWindowTextW(m_hWnd, options.title);
    m_backgroundName = options.background;
    m_logoName = options.logo;
    m_headerTitle = options.header;
    m_decoration = options.decoration;
}

// ----------------------------------------------------------------------------- substitution

BOOL CQvDialog::IsControlExcluded(int controlId) const
{
    for (int id : m_excludedIds)
        if (id == controlId) return TRUE;
    return FALSE;
}

void CQvDialog::SubstituteChildren()
{
    for (HWND child : DirectChildren(m_hWnd)) {
        const int id = ::GetDlgCtrlID(child);
        if (IsControlExcluded(id)) continue;
        const int kind = QvSkinKindOfWindow(child);
        // Standard kinds, and edit fields with the id 0, keep their plain window and never enter
        // m_skinnedControls.
        if (kind == kSkinStandard || (kind == kSkinEdit && id == 0)) continue;
        CreateSkinnedControl(child, id, kind);
    }
}

// Wraps an existing child window in a skinned object and adjusts its place, text or theme to its
// kind. The caller owns the returned object; null means that the window was left as it was.
CWnd* CreateQvSkinnedChild(HWND parent, HWND window, int controlId, int kind, const QvButtonPlacement& buttons)
{
    // The id -1, or 65535 in 16 bits, is IDC_STATIC, which many controls can share, so it could
    // not identify one of them later.
    if (controlId == -1 || controlId == 65535) return nullptr;
    // Read up front because a link's window text is later cut down to its caption, which loses the
    // address.
    const CString text = WindowTextOf(window);
    QvSkinArgs args;
    PictureSpec picture;
    if (kind == kSkinUrl) {
        args.linkKind = ExtractToken(text, u'|', 0);
        args.address = ExtractToken(text, u'|', 2);
        // "URL|Home|target" shows Home and leads to target; "HELP|intro" has no third part, so
        // intro serves as both caption and address.
        if (args.address.IsEmpty()) args.address = ExtractToken(text, u'|', 1);
    } else if (kind == kSkinPicture) {
        picture = ParsePictureText(text);
        args.pictureName = picture.name;
        args.fit = picture.fit;
        args.frames = picture.frames;
        args.interval = picture.interval;
    }
    CWnd* control = NewQvSkinnedObject(kind, args);
    if (!control) return nullptr;
    // If the window cannot be subclassed, the new object has no window to serve and is deleted at
    // once.
    if (!control->SubclassWindow(window)) {
        delete control;
        return nullptr;
    }

    RECT client = {};
    ::GetClientRect(parent, &client);
    const RECT r = ChildRectInClient(window, parent);
    const int width = r.right - r.left, height = r.bottom - r.top;
    switch (kind) {
    case kSkinButton: {
        // A button at 10 with a width of 75 moves to 13 with a width of 71 and so ends at 84, one
        // pixel short of its old right edge. The template's height is ignored.
        const int x = r.left + 3, w = width - 4, h = ScaleByDpi(23);
        // At 100 % scale and a client height of 300, a button whose top is below 250 moves to 266,
        // or to 268 with a decoration; others keep their top.
        int top = r.top;
        // buttons near the bottom go into the button band
        if (buttons.intoBand && top > client.bottom - ScaleByDpi(50))
            top = client.bottom - ScaleByDpi(buttons.decoration ? 32 : 34);
        PlaceChild(window, x, top, w, h);
        break;
    }
    case kSkinStatic:
        PlaceChild(window, r.left, r.top, width, height + ScaleByDpi(3));
        if (text.Find(u"<pathname>") >= 0) SetQvSkinnedPathEllipsis(control);
        break;
    case kSkinProgress:
        PlaceChild(window, r.left, r.top, width, ScaleByDpi(18));
        CreateQvSkinnedProgressBar(control);
        break;
    case kSkinUrl:
        PlaceChild(window, r.left, r.top, width, height + ScaleByDpi(2));
        ::SetWindowTextW(window, ExtractToken(text, u'|', 1));
        break;
    case kSkinPicture:
        LoadQvSkinnedPicture(control, picture.start);
        // Top and height are both made odd: a top of 40 or 41 becomes 41, and a height of 100
        // becomes 101.
        PlaceChild(window, r.left, 2 * (r.top / 2) + 1, width, 2 * (height / 2) + 1);
        break;
    case kSkinEdit:
        CWnd::ModifyStyleEx(window, WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE, 0, SWP_NOACTIVATE | SWP_NOREDRAW);
        SetQvSkinnedEditEnabled(control, TRUE);
        break;
    case kSkinCombo:
        // The theme and the permission for dark mode are set before WM_THEMECHANGED is sent, since
        // that message makes the combo box load its theme again.
        if (g_darkMode) {
            SetWindowTheme(window, u"CFD", nullptr);
            ::SendMessageW(window, CCM_SETWINDOWTHEME, 0, reinterpret_cast<LPARAM>(u"CFD"));
            if (g_darkModeSupported && g_darkModeApi.allowDarkModeForWindow) g_darkModeApi.allowDarkModeForWindow(window, true);
            ::SendMessageW(window, WM_THEMECHANGED, 0, 0);
        }
        break;
    default:
        break;
    }
    return control;
}

void CQvDialog::CreateSkinnedControl(HWND window, int controlId, int kind)
{
    QvButtonPlacement buttons;
    buttons.decoration = m_decoration;
    CWnd* control = CreateQvSkinnedChild(m_hWnd, window, controlId, kind, buttons);
    if (!control) return;
    // Only controls entered here can be found later by id or window and are released with the
    // dialog.
    m_skinnedControls.Add(control, kind);
    // the marker boxes tell where the band starts
    if (kind == kSkinGroup &&
        (controlId == IDC_QV_BAND_MARKER || controlId == IDC_QV_FOOTER_MARKER || controlId == IDC_QV_FOOTERLOGO_MARKER))
        m_bandLine = ChildRectInClient(window, m_hWnd).top;
}

void CQvDialog::MarkBodyStatics()
{
    for (HWND child : DirectChildren(m_hWnd)) {
        if (IsControlExcluded(::GetDlgCtrlID(child)) || !IsPlainTextStatic(child)) continue;
        // Statics at or above the line are left alone; only those starting below it are marked.
        // The line is the marker's exact top here, without the pixel ReadMarkerBoxes adds.
        if (ChildRectInClient(child, m_hWnd).top <= m_bandLine) continue;
        const int kind = m_skinnedControls.KindOf(child);
        if (kind == kSkinStatic || kind == kSkinUrl) SetQvSkinnedBelowBand(m_skinnedControls.ControlOf(child), kind);
    }
}

// ----------------------------------------------------------------------------- initialisation

BOOL CQvDialog::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    // The base call comes first, as the first data exchange has to supply the image names from the
    // caption. ReadMarkerBoxes runs before LoadMakerLogo and sets m_makerLogoFooter.
    LoadImages();
    ReadMarkerBoxes();
    LoadMakerLogo();
    ApplyDarkThemeToWindow(this);
    if (g_darkMode) ::EnumChildWindows(m_hWnd, DarkThemeChildProc, reinterpret_cast<LPARAM>(m_hWnd));
    SendMessage(WM_THEMECHANGED);
    return result;
}

void CQvDialog::ReadMarkerBoxes()
{
    struct Marker {
        int id;
        int* line;
        BOOL makerLogo;
    };
    // Both footer markers write m_footerLine, so if a template has both, the later entry, the one
    // with the logo, decides.
    const Marker markers[] = {{IDC_QV_BAND_MARKER, &m_bandLine, FALSE},
                              {IDC_QV_FOOTER_MARKER, &m_footerLine, FALSE},
                              {IDC_QV_FOOTERLOGO_MARKER, &m_footerLine, TRUE}};
    for (const Marker& marker : markers) {
        HWND box = ::GetDlgItem(m_hWnd, marker.id);
        // Without a marker the line keeps its value, so one that a derived class set in its
        // DoDataExchange, as CMessageDialogBase does, stays in force.
        if (!box) continue;
        *marker.line = ChildRectInClient(box, m_hWnd).top + 1;
        if (marker.makerLogo) m_makerLogoFooter = TRUE;
        ::ShowWindow(box, SW_HIDE);
    }
}

// ----------------------------------------------------------------------------- services

CWnd* CQvDialog::GetSkinnedControl(int controlId) const
{
    return m_skinnedControls.ControlById(controlId);
}

int CQvDialog::GetSkinnedKind(HWND window) const
{
    return m_skinnedControls.KindOf(window);
}

void CQvDialog::EnableControl(HWND window, BOOL enable)
{
    m_skinnedControls.Enable(window, enable);
}

void CQvDialog::SetControlText(int controlId, LPCWSTR text)
{
    CWnd* control = m_skinnedControls.ControlById(controlId);
    if (!control) return;
    HWND window = control->m_hWnd;
    const int kind = m_skinnedControls.KindOf(window);
    // Only kinds that show their window text as a caption are changed; for other kinds and for ids
    // that were not skinned the call does nothing. Redrawing is switched off around the change so
    // that the control is painted once, with the new text.
    if (kind != kSkinButton && kind != kSkinGroup && kind != kSkinCheck && kind != kSkinRadio && kind != kSkinStatic) return;
    ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    ::SetWindowTextW(window, text ? text : u"");
    ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
    if (kind == kSkinStatic) {
        // the dialog paints the background under a static
        RECT r = ChildRectInClient(window, m_hWnd);
        ::InvalidateRect(m_hWnd, &r, TRUE);
    }
}

// WM_SETFONT does not copy the font, so the caller must keep it alive as long as the control uses
// it. A null font returns the control to the system font.
void CQvDialog::SetControlFont(int controlId, CFont* font)
{
    CWnd* control = m_skinnedControls.ControlById(controlId);
    if (!control) return;
    HWND window = control->m_hWnd;
    const int kind = m_skinnedControls.KindOf(window);
    if (kind != kSkinButton && kind != kSkinGroup && kind != kSkinCheck && kind != kSkinRadio && kind != kSkinStatic) return;
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->GetSafeHandle() : nullptr), TRUE);
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
    if (kind == kSkinStatic) {
        RECT r = ChildRectInClient(window, m_hWnd);
        ::InvalidateRect(m_hWnd, &r, TRUE);
    }
}

void CQvDialog::FillComboFromStringIds(int controlId, UINT firstStringId, int count)
{
    std::vector<CString> texts;
    for (int i = 0; i < count; ++i) {
        CString text;
        // The list ends at the first missing or empty string instead of skipping it, so an entry's
        // index stays equal to its offset from firstStringId. With ids from 100, a count of 5 and
        // 103 missing, three entries are passed on.
        if (!AfxLoadString(firstStringId + static_cast<UINT>(i), text) || text.IsEmpty()) break;
        texts.push_back(text);
    }
    m_skinnedControls.FillCombo(controlId, texts);
}

void CQvDialog::FillComboFromText(int controlId, LPCWSTR text)
{
    m_skinnedControls.FillCombo(controlId, {CString(text ? text : u"")});
}

int CQvDialog::HitTestRegion(int x, int y) const
{
    // The count is clamped to the array, so a negative or too large value cannot lead the loop
    // outside m_regionRects.
    const int count = m_regionCount < 0 ? 0 : m_regionCount > kMaxRegions ? kMaxRegions : m_regionCount;
    for (int i = 0; i < count; ++i) {
        const RECT& region = m_regionRects[i];
        // Regions are kept in image pixels and scaled to the client area: with an image 400 wide
        // in a client 800 wide, 100 to 200 becomes 200 to 400. PtInRect leaves out the right and
        // bottom edges, so x = 400 misses. With an image size of 0 MulDiv returns -1 for both
        // edges, and the empty rectangle is never hit.
        RECT r = {MulDiv(region.left, m_clientWidth, m_imageWidth), MulDiv(region.top, m_clientHeight, m_imageHeight),
                  MulDiv(region.right, m_clientWidth, m_imageWidth), MulDiv(region.bottom, m_clientHeight, m_imageHeight)};
        POINT pt = {x, y};
        // Where regions overlap, the one with the lowest index wins.
        if (PtInRect(&r, pt)) return i;
    }
    return -1;
}
