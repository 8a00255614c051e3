// The background colour dialog of the transparency fill, the strip guess and the dialog hook.
#include "iconeditor/IconViewProjectDialogs.h"
#include "imagedialogs/ExportDialogs.h"
#include "resources/optimizers_ids.h"

// Asks for the fill colour and works out how many images of a strip lie side by side; the dialog
// hook starts null, so RunProjectDialog falls back to DoModal.
INT_PTR (*g_pfnIconProjectDialog)(CWnd& dialog) = nullptr;
HGLOBAL (*g_pfnCaptureScreen)(const RECT* screenRect) = nullptr;

IMPLEMENT_DYNAMIC(CDialImageBackgroundColor, CQvDialog)

CDialImageBackgroundColor::CDialImageBackgroundColor() : CQvDialog(IDD_IMAGE_BACKGROUND_COLOR) {}

void CDialImageBackgroundColor::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_ExportColor(pDX, IDC_IMAGEBACK_COLOR, m_colorButton, m_color);
}

int GuessStripImageCount(int width, int height)
{
    if (height == 15) height = 16;
    if (width <= 0 || height <= 0 || width == height || height > 128) return 1;
    const int count = width / height;
    // 64 x 16 gives 4 and 80 x 15, taken as 80 x 16, gives 5; 40 x 16 leaves a remainder and gives
    // 1.
    return count >= 2 && width == count * height ? count : 1;
}
