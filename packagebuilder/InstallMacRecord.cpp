// The Mac icon record of a package: a 48×48 preview for the installer's list, then the icon as
// an ICNS file.
#include "packagebuilder/InstallPayload.h"
#include "packagebuilder/InstallTempFile.h"

#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "image/Dib.h"
#include "iconmodel/QvIcon.h"

namespace {

// Depth of an image from its colour count: 2, 16 and 256 colours give 1, 4 and 8 bits; more
// give 32 bits with alpha, else 24.
int PreviewDepth(const CQvIcon* image)
{
    switch (image->m_nColors) {
    case 2: return 1;
    case 16: return 4;
    case 256: return 8;
    default: return image->m_b32Bit ? 32 : 24;
    }
}

} // namespace

int ChooseMacPreviewImage(const CIconGroup* icon)
{
    int chosen = -1, height = 0, depth = 0;
    for (int i = icon->GetImageCount() - 1; i >= 0; --i) {
        const CQvIcon* image = icon->GetImage(i);
        if (!image) continue;
        const int d = PreviewDepth(image);
        if (image->m_nWidth == 48 && image->m_nHeight == 48 && d == 32) return i;
        // Deeper wins, then higher at the same depth: the choice does not depend on the order
        // the icon keeps its images in (deepest first or last).
        if (d > depth || (d == depth && image->m_nHeight > height)) {
            chosen = i;
            height = image->m_nHeight;
            depth = d;
        }
    }
    return chosen;
}

bool MakeMacInstallIconData(CIconGroup* icon, std::vector<BYTE>& data)
{
    data.clear();
    const int chosen = ChooseMacPreviewImage(icon);
    if (chosen < 0) return false;   // an icon without images cannot be previewed

    // The chosen image as a 32-bit picture with alpha, no larger than 48 × 48.
    CIconObject source(*icon->GetImage(chosen), TRUE);
    CDIB picture;
    source.ExportToDib(picture, 1);
    if (picture.IsEmpty()) return false;
    if ((picture.GetWidth() > 48 || picture.GetHeight() > 48) && !picture.Resize(48, 48)) return false;

    // One 48 × 48 32-bit format made from it (a smaller picture is scaled up), written as an ICO.
    CIconObject preview(32, 48, 48, 0, TRUE, FALSE);
    preview.SetFromDib(picture.m_hDib, 0, 0, -1);
    if (!preview.UpdateIconImage()) return false;
    CIconGroup previewIcon;
    if (!previewIcon.AddImage(&preview.m_icon)) return false;
    std::vector<BYTE> ico, icns;
    if (!ThroughTempFile(u"tmp", ico, [&](const CString& path) { return previewIcon.SaveAsIco(path) != FALSE; }))
        return false;
    if (!ThroughTempFile(u"icns", icns, [&](const CString& path) { return icon->SaveAsMacIcon(path, 0) != FALSE; }))
        return false;

    data.reserve(8 + ico.size() + icns.size());
    data.insert(data.end(), {'i', 'c', 'n', 's'});
    const DWORD p = DWORD(ico.size());
    data.insert(data.end(), {BYTE(p), BYTE(p >> 8), BYTE(p >> 16), BYTE(p >> 24)});
    data.insert(data.end(), ico.begin(), ico.end());
    data.insert(data.end(), icns.begin(), icns.end());
    return true;
}
