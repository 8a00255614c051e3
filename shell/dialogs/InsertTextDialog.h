// "Add text": a short text and its font for the icon editor to draw into an image, with a live
// preview of the text in the chosen font.
#pragma once
#include "ui/QvDialog.h"

// The text field is a rich edit of the first version ("RICHEDIT"): its module must be loaded
// before the dialog is created. TRUE when it is (loaded once, kept for the run).
BOOL LoadRichEditModule();

// The style the caller keeps with its text options.
struct AddTextStyle {
    int bold = 0;
    int italic = 0;
};

constexpr int kAddTextMaxUnits = 127;   // UTF-16 units of the text
constexpr int kAddTextMaxSize = 512;    // points
constexpr int kAddTextPreviewMaxSize = 128;

class CDialInsertText : public CQvDialog {
public:
    explicit CDialInsertText(AddTextStyle* style, CWnd* parent = nullptr);
    ~CDialInsertText() override;

    AddTextStyle* m_style;
    CString m_fontName;
    int m_size = 12;
    CString m_text;

    // The point size the preview uses (the size clamped to 1 .. 128) and its face.
    int m_previewSize = 0;
    CString m_previewFace;

    // Faces of these font types are offered: every type but the device's own fonts.
    static BOOL IsOfferedFontType(DWORD fontType) { return (fontType & DEVICE_FONTTYPE) == 0; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void BuildPreviewFont();
    CString FetchText() const;
    void PaintPreview(LPDRAWITEMSTRUCT dis);

    HFONT m_previewFont = nullptr;
};
