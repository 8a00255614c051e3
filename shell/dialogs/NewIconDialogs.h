// The dialogs that fix the size and colour depth of an icon's image format before it exists:
// the first format of a new Windows or Mac icon project, one more format of an open project
// (optionally built from one of its formats), and the question before a format is deleted.
// The size and depth tables are shared with the code that turns the answers into formats.
#pragma once
#include "ui/QvDialog.h"
#include <functional>

class CIconObject;

// Size and depth tables; the index is the one the dialogs exchange.
struct IconSizeEntry {
    int width, height;
};
constexpr int kWindowsIconSizeCount = 15;  // the last one is the custom size
constexpr int kWindowsCustomSizeIndex = 14;
extern const IconSizeEntry kWindowsIconSizes[kWindowsIconSizeCount];
constexpr int kWindowsIconDepthCount = 5;
extern const int kWindowsIconDepths[kWindowsIconDepthCount];  // bits per pixel
constexpr int kMacIconSizeCount = 8;
extern const IconSizeEntry kMacIconSizes[kMacIconSizeCount];
constexpr int kMacIconDepthCount = 4;
extern const int kMacIconDepths[kMacIconDepthCount];

// The size of a Windows size index (the custom size for index 14; 32 x 32 for any other
// value) and the depth of a depth index (4 for any other value); the same for Mac.
IconSizeEntry WindowsIconSizeOf(int sizeIndex, int customWidth, int customHeight);
int WindowsIconDepthOf(int depthIndex);
IconSizeEntry MacIconSizeOf(int sizeIndex);
int MacIconDepthOf(int depthIndex);

// Custom sizes of new formats.
constexpr int kMinCustomIconSize = 8;
constexpr int kMaxCustomIconSize = 1536;

// A dialog with a size radio group and a depth radio group, whose radios read the controls back
// and refresh the enabled states when clicked and confirm it when double-clicked.
class CNewIconSizeDialog : public CQvDialog {
public:
    int m_sizeIndex = 0;
    int m_depthIndex = 0;

    BOOL OnInitDialog() override;

protected:
    CNewIconSizeDialog(UINT templateId, const int* sizeIds, int sizeCount, const int* depthIds, int depthCount,
                       BOOL windows, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Sets the enabled states from the members.
    virtual void UpdateEnabling();
    // A click on a size or depth radio after the controls were read back.
    virtual void OnRadioClicked() {}
    // The custom-size controls (Windows dialogs only): square link and enabling.
    void EnableCustomSize(BOOL enable);
    BOOL IsRadio(int id) const;

    const int* m_sizeIds;
    int m_sizeCount;
    const int* m_depthIds;
    int m_depthCount;
    BOOL m_windows;
    BOOL m_copying = FALSE;  // the square link is writing an edit

public:  // custom size (Windows dialogs)
    BOOL m_square = TRUE;
    int m_customHeight = 48;
    int m_customWidth = 48;
};

// "Create a New Icon Project for Windows...".
class CDialNewIconWin : public CNewIconSizeDialog {
public:
    explicit CDialNewIconWin(CWnd* parent = nullptr);

    CString m_projectName;
    BOOL m_doNotPrompt = FALSE;
    BOOL m_pngCompression = TRUE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateEnabling() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// "Create a New Icon Project for Mac...".
class CDialNewIconMac : public CNewIconSizeDialog {
public:
    explicit CDialNewIconMac(CWnd* parent = nullptr);

    CString m_projectName;
    BOOL m_doNotPrompt = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// What the icon editor lends the format dialogs: the proposed source format of a size and depth
// (an index into the format list, -1 for none) and the drawing of a format's thumbnail tile.
typedef std::function<int(int width, int height, int bitsPerPixel)> FindSourceFormatFn;
typedef std::function<void(HDC dc, const RECT& item, CIconObject* format, BOOL selected)> DrawFormatItemFn;

// "Add a New Image Format..." of a Windows (template 1308) or Mac (1491) icon.
class CDialNewIconFormat : public CNewIconSizeDialog {
public:
    explicit CDialNewIconFormat(CWnd* parent = nullptr);

    BOOL m_dithering = FALSE;
    BOOL m_basedOnImage = FALSE;
    BOOL m_pngCompression = FALSE;
    CObject* m_document = nullptr;          // the icon document
    std::vector<CIconObject*> m_formats;    // its formats, in its order
    int m_sourceIndex = -1;
    int m_initialSelection = -1;
    FindSourceFormatFn m_findSourceFormat;
    DrawFormatItemFn m_drawFormatItem;

    BOOL OnInitDialog() override;

protected:
    CDialNewIconFormat(UINT templateId, const int* sizeIds, int sizeCount, const int* depthIds, int depthCount, BOOL windows,
                       CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateEnabling() override;
    void OnRadioClicked() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Moves the list selection to the proposed source of the chosen size and depth.
    void ProposeSource();
    virtual IconSizeEntry ChosenSize() const;
    virtual int ChosenDepth() const;
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    DECLARE_MESSAGE_MAP()
};

class CDialNewIconFormatMac : public CDialNewIconFormat {
public:
    explicit CDialNewIconFormatMac(CWnd* parent = nullptr);

protected:
    IconSizeEntry ChosenSize() const override;
    int ChosenDepth() const override;
};

// "Permanently Delete this Image Format?": IDYES or IDNO.
class CDialAskRemoveIconFormat : public CQvDialog {
public:
    explicit CDialAskRemoveIconFormat(LPCWSTR formatName = u"", CWnd* parent = nullptr);
    CString m_formatName;

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
