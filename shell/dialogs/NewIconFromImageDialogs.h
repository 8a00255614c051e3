// The formats of a new icon made from a picture: the Windows and Mac dialogs show the most
// common formats as live previews made from the picture, with check boxes for the others and
// the rendering options; the batch dialogs offer the same choice for many files, and the last
// one asks which format of many icons is written out as image files.
#pragma once
#include "ui/ColorButton.h"
#include "ui/QvDialog.h"
#include <memory>

class CIconObject;

// One format a check box stands for.
struct IconFromImageFormat {
    int checkId;
    int width, height, bitsPerPixel;
    int previewId;  // 0: no preview
};
constexpr int kWindowsFromImageCount = 25;
constexpr int kWindowsFromImagePreviews = 13;
extern const IconFromImageFormat kWindowsFromImageFormats[kWindowsFromImageCount];
constexpr int kMacFromImageCount = 19;
constexpr int kMacFromImagePreviews = 10;
extern const IconFromImageFormat kMacFromImageFormats[kMacFromImageCount];

// Set by the icon editor while it adds formats to an open icon: the dialogs hide the project
// name and say "Add Several Image Formats".
extern BOOL g_addFormatsMode;

constexpr int kFromImageFilterMax = 20;

// The shared body of the Windows (1309) and Mac (1490) preview dialogs.
class CNewIconFromImageBase : public CQvDialog {
public:
    ~CNewIconFromImageBase() override;

    CString m_projectName;
    BOOL m_filterOn = FALSE;
    BOOL m_dithering = TRUE;
    int m_filterStrength = 10;
    std::vector<BOOL> m_formats;  // one per format check, in table order

    // The preview formats, one per preview row (owned until the window is destroyed).
    std::vector<std::unique_ptr<CIconObject>> m_previews;
    std::vector<BOOL> m_previewChecked;  // the state each preview shows
    std::vector<int> m_rowBuilds;        // how often each preview row was built

    BOOL OnInitDialog() override;

protected:
    CNewIconFromImageBase(UINT templateId, HGLOBAL source, const IconFromImageFormat* formats, int count, int previews,
                          BOOL mac, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnDestroy();
    // Builds preview rows first .. last (0-based), the dithering as given.
    void BuildRows(int first, int last, BOOL dither);
    // Rebuilds the small 32-bit rows with the dialog's filter in force.
    void RebuildFiltered();
    void UpdateEnabling();
    int RowOfPreview(int id) const;
    int RowOfCheck(int id) const;
    void DrawPreview(LPDRAWITEMSTRUCT dis, int row);
    void RedrawPreview(int row);
    // The large preview row (its frame strip differs).
    int m_largeRow;
    UINT m_captionOverride = 0;

    HGLOBAL m_source;  // the caller's picture, not owned
    const IconFromImageFormat* m_table;
    int m_count;
    int m_previewCount;
    BOOL m_mac;
    DECLARE_MESSAGE_MAP()
};

// "New Windows Icon from Image...": IDOK, IDCANCEL or 3 ("Other Image &Format...").
class CDialNewIconFromImage : public CNewIconFromImageBase {
public:
    CDialNewIconFromImage(HGLOBAL source, CWnd* parent = nullptr);
    BOOL m_pngCompression = TRUE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CDialNewIconFromImageMac : public CNewIconFromImageBase {
public:
    CDialNewIconFromImageMac(HGLOBAL source, CWnd* parent = nullptr);
};

// "Batch Create Windows Icons From Selection..." (1419) and the Mac one (1498).
class CDialNewIconsFromImageBatch : public CQvDialog {
public:
    explicit CDialNewIconsFromImageBatch(CWnd* parent = nullptr);

    int m_fileFormat = 0;  // Mac only: ICNS, RSC, BIN
    BOOL m_dithering = TRUE;
    BOOL m_filterOn = FALSE;
    int m_filterStrength = 10;
    BOOL m_convertToTransparent = FALSE;
    COLORREF m_transparentColor = RGB(255, 255, 255);
    BOOL m_pngCompression = TRUE;  // Windows only
    std::vector<BOOL> m_formats;

    BOOL OnInitDialog() override;

protected:
    CDialNewIconsFromImageBatch(UINT templateId, BOOL mac, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void UpdateEnabling();
    BOOL m_mac;
    BOOL m_filled = FALSE;
    CQvColorButton m_colorButton;
};

class CDialNewIconsFromImageBatchMac : public CDialNewIconsFromImageBatch {
public:
    explicit CDialNewIconsFromImageBatchMac(CWnd* parent = nullptr);
};

// "Batch Create Images from Selected Icons...".
class CDialBatchCreateImagesFromIcons : public CQvDialog {
public:
    explicit CDialBatchCreateImagesFromIcons(CWnd* parent = nullptr);

    int m_depthIndex = 0;      // 32, 24, 8, 4, 1 bits
    int m_sizeIndex = 0;       // 1024 .. 16, 12 all sizes
    int m_fileFormat = 0;      // PNG, PSD, BMP, GIF, JP2
    int m_transparency = 0;    // 0 preserve, 1 remove
    COLORREF m_backgroundColor = RGB(255, 255, 255);
    BOOL m_allFormats = FALSE;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void UpdateEnabling();
    BOOL m_filled = FALSE;
    CQvColorButton m_colorButton;
};
