// CQvDialog: the base of every dialog of the program. A derived dialog writes no code for its
// look; its template decides it:
// - the caption holds the title and, after slashes, options: "b:" background picture (a "JPEG"
//   resource), "d:1"/"d:2" decoration band with or without the maker logo, "l:" logo (a "PNG",
//   else an "SVG" resource) and "t:" header title ("Add Color Gradient/d:2");
// - a first character "@", "$", "!", "#", "}", "{", "]" or "*" of a control's text selects one of
//   the shared fonts and is removed;
// - standard controls are replaced by skinned controls at initialisation, chosen by window class,
//   style and text ("URL|", "HELP|", "IMAGE|" and "QVPROGRESS" statics);
// - group boxes 9998, 9999 and 9997 are hidden markers of the band line, the footer line and the
//   footer line with the maker logo.
// Painting, colours of the children and the keyboard are in QvDialogPaint.cpp and
// QvDialogKeys.cpp (helpers in ui/DialogPaint.h and ui/DialogKeys.h).
#pragma once
#include "fx/Dialog.h"
#include "fx/FxString.h"
#include "image/Dib.h"
#include "ui/QvSkinnedChildren.h"
#include <vector>

// Reserved ids of the marker group boxes.
#define IDC_QV_FOOTERLOGO_MARKER 9997
#define IDC_QV_BAND_MARKER 9998
#define IDC_QV_FOOTER_MARKER 9999

// The kinds of skinned control the substitution passes to the factory.
enum QvSkinKind {
    kSkinStandard = 0,  // stays the standard control
    kSkinButton = 1,    // CQvButton, push button
    kSkinRadio = 2,     // CQvRadioButton
    kSkinCheck = 3,     // CQvCheckButton
    kSkinGroup = 4,     // CQvRectButton, group box
    kSkinStatic = 5,    // CQvStatic, plain text
    kSkinProgress = 6,  // CQvProgress, "QVPROGRESS"
    kSkinUrl = 7,       // CQvUrl, "URL|..." and "HELP|..."
    kSkinPicture = 8,   // CQvPicture, "IMAGE|..."
    kSkinEdit = 9,      // CQvEdit
    kSkinList = 10,     // CQvListBox
    kSkinCombo = 11,    // CQvComboBox
    kSkinSlider = 12,   // CQvSliderCtrl, trackbar
    kSkinSpin = 13,     // CQvSpinCtrl, up-down control
};

// What a caption says. Parsing leaves a member unchanged when the caption has no such option.
struct QvCaptionOptions {
    CString title;       // the text before the first "/"
    CString background;  // b:
    CString logo;        // l:
    CString header;      // t:
    int decoration = 0;  // d: 0 none, 1 band with the maker logo, 2 band without it
};
void ParseQvCaption(LPCWSTR caption, QvCaptionOptions& options);

// The kind a direct child of a dialog becomes, from its class name (compared without regard to
// case), style and window text; kSkinStandard when it stays standard. Edits are judged without
// their id (the dialog skips edits with id 0 itself).
int QvSkinKindFor(LPCWSTR className, DWORD style, LPCWSTR text);
// The shared font a style character selects, or null when c is none.
HFONT QvStyleCharacterFont(WCHAR c);
// Sets the style-character font of one window and removes the character from its text.
void ApplyStyleCharacterFont(HWND window);
// Gives every descendant of the window the body font, then the font its style character selects.
void ApplyQvBodyFonts(HWND parent);
// The kind a direct child becomes, judged by QvSkinKindFor from its class, style and text (statics
// by the first 254 characters of their text).
int QvSkinKindOfWindow(HWND child);

// How the factory places a push button: a dialog moves one near its bottom into the button band
// (whose position depends on the decoration); a property page only shifts and sizes it.
struct QvButtonPlacement {
    bool intoBand = true;
    int decoration = 0;
};
// Creates the skinned object of the kind for the child of parent, subclasses the child with it
// and adjusts the child's rectangle and settings (link address, picture, progress bar, edit frame,
// dark combo box). Null for ids -1 and 65535, unknown kinds or when subclassing fails; the
// caller owns the object.
CWnd* CreateQvSkinnedChild(HWND parent, HWND window, int controlId, int kind, const QvButtonPlacement& buttons);

// A dialog picture resampled to width x height with the wait cursor shown; the old picture is
// freed. When resampling fails the picture itself comes back, so that it is still shown unscaled.
HGLOBAL ResampleDialogPicture(HGLOBAL dib, int width, int height);

class CQvDialog : public CDialog {
    DECLARE_DYNAMIC(CQvDialog)
public:
    // The template is given when the dialog is created.
    CQvDialog();
    explicit CQvDialog(UINT templateId, CWnd* parent = nullptr);
    ~CQvDialog() override;

    // ----- services for derived dialogs (they act on skinned children only)
    // The skinned control object of that id, or null.
    CWnd* GetSkinnedControl(int controlId) const;
    // The kind the child became, kSkinStandard for a window that is not a skinned child.
    int GetSkinnedKind(HWND window) const;
    void EnableControl(HWND window, BOOL enable);
    void SetControlText(int controlId, LPCWSTR text);
    void SetControlFont(int controlId, CFont* font);
    // Empties the skinned combo box and adds the ";"-separated pieces of the string-table texts
    // firstStringId .. firstStringId + count - 1 (or of one text); an empty piece is a separator
    // line. The first empty or missing text ends the filling.
    void FillComboFromStringIds(int controlId, UINT firstStringId, int count);
    void FillComboFromText(int controlId, LPCWSTR text);
    BOOL IsControlExcluded(int controlId) const;
    // The index of the clickable region of the background picture under the client point, or -1.
    int HitTestRegion(int x, int y) const;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ----- state (a derived dialog may set the band line, the regions and the excluded ids)
    static constexpr int kMaxRegions = 10;
    int m_regionCount = 0;
    RECT m_regionRects[kMaxRegions] = {};  // in pixels of the unscaled background picture
    int m_regionCommands[kMaxRegions] = {};
    // background-picture pixels to client pixels: client / image
    int m_clientWidth = 1, m_imageWidth = 1, m_clientHeight = 1, m_imageHeight = 1;
    int m_bandLine = -1;    // client y below which the band colour is painted, -1 none
    int m_footerLine = -1;  // client y of the footer marker, -1 none
    BOOL m_makerLogoFooter = FALSE;
    CString m_backgroundName;
    CDIB m_backgroundImage;
    CString m_logoName;
    CDIB m_logoImage;
    CDIB m_makerLogo;
    int m_decoration = 0;
    CString m_headerTitle;
    // Ids that keep their standard control.
    std::vector<int> m_excludedIds;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Creates the skinned object of the kind for the child, subclasses the child with it and
    // adjusts the child's rectangle; nothing for ids -1 and 65535 or when subclassing fails.
    virtual void CreateSkinnedControl(HWND window, int controlId, int kind);

    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg LRESULT OnThemeChanged();
    DECLARE_MESSAGE_MAP()

private:
    void PrepareLook(CDataExchange* pDX);
    void ParseCaptionOptions();
    void SubstituteChildren();
    void MarkBodyStatics();
    void LoadImages();
    void LoadMakerLogo();
    void ReadMarkerBoxes();

    BOOL m_skinned = FALSE;  // the one-shot preparation ran for the current window
    CDataExchange* m_pExchange = nullptr;
    CQvSkinnedChildren m_skinnedControls;
};
