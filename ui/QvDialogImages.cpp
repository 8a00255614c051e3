// The pictures of a dialog: background, logo and maker logo, loaded when it is initialised.
#include "ui/QvDialog.h"
#include "common/DisplayScale.h"
#include "fx/Resource.h"
#include "fx/WaitCursor.h"
#include "image/Adjust.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/Resample.h"
#include "image/codecs/ResourceImages.h"
#include "image/codecs/SvgRender.h"
#include "globals/AppGlobals.h"

HGLOBAL ResampleDialogPicture(HGLOBAL dib, int width, int height)
{
    // A client area or logo that collapses to less than one pixel cannot be resampled, so the same
    // handle goes back.
    if (width < 1 || height < 1) return dib;
    const BOOL waitShown = ShowSlotWaitCursor();
    HGLOBAL scaled = ResampleDib(dib, width, height);
    if (waitShown) RestoreSlotCursor();
    if (!scaled) return dib;
    // The old handle is freed only once the new picture exists. The caller must therefore go on
    // with the returned handle and forget the one it passed.
    GlobalFree(dib);
    return scaled;
}

namespace {

bool HeaderSize(HGLOBAL dib, int& width, int& height)
{
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo()) return false;
    width = DibWidth(lock.Header());
    height = DibHeight(lock.Header());
    // A DIB stored top-down has a negative height; callers want the size without the direction.
    if (height < 0) height = -height;
    return width > 0 && height > 0;
}

}  // namespace

void CQvDialog::LoadImages()
{
    if (!m_backgroundName.IsEmpty()) {
        if (HGLOBAL dib = LoadJpegResourceToDib(m_backgroundName)) {
            RECT client = {};
            ::GetClientRect(m_hWnd, &client);
            int w = 10, h = 10;
            // An unreadable header counts as 10 x 10, which keeps the image sizes usable as
            // divisors.
            if (!HeaderSize(dib, w, h)) w = h = 10;
            m_clientWidth = client.right - client.left;
            m_clientHeight = client.bottom - client.top;
            // The size is taken before resampling, because the clickable regions are given in
            // pixels of the unscaled picture.
            m_imageWidth = w;
            m_imageHeight = h;
            // On a failed resampling the unscaled picture is kept rather than none.
            if (g_dpiScale > 1.0) dib = ResampleDialogPicture(dib, m_clientWidth, m_clientHeight);
            m_backgroundImage.SetDib(dib);
        }
    }
    if (!m_logoName.IsEmpty()) {
        HGLOBAL logo = LoadPngResourceToDib(m_logoName);
        if (logo) {
            int w = 0, h = 0;
            // A PNG has fixed pixels and is enlarged here: 100 x 40 at a scale of 1.5 becomes 150
            // x 60. The SVG below gets the scale when it is rendered.
            if (g_dpiScale > 1.0 && HeaderSize(logo, w, h))
                logo = ResampleDialogPicture(logo, static_cast<int>(w * g_dpiScale), static_cast<int>(h * g_dpiScale));
        } else {
            logo = LoadSvgResourceToDib(m_logoName, g_dpiScale);
        }
        if (logo && g_darkMode) {
            AdjustDibBrightnessContrast(logo, -16, -16, -1, -1, -1, -1);
            InvertDibLightness(logo, -1, -1, -1, -1);
        }
        if (logo) m_logoImage.SetDib(logo);
    }
}

void CQvDialog::LoadMakerLogo()
{
    // Decoration and footer marker must be known before this runs, since they alone decide whether
    // the logo is loaded.
    if (!m_makerLogoFooter && m_decoration != 1) return;
    HGLOBAL logo = LoadSvgResourceToDib(u"LOGOQUELVAR", g_dpiScale);
    if (!logo) logo = LoadPngResourceToDib(AddDpiSuffix(u"LOGOQUELVAR"));
    if (logo) m_makerLogo.SetDib(logo);
}
