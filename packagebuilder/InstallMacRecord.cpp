// The Mac icon record of a package: a 48×48 preview for the installer's list, then the icon as
// an ICNS file.
#include "packagebuilder/InstallPayload.h"

#include "iconmodel/IconGroup.h"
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
        if (image->m_nHeight > height && d > depth) {
            chosen = i;
            height = image->m_nHeight;
            depth = d;
        }
    }
    return chosen;
}

bool MakeMacInstallIconData(CIconGroup* icon, std::vector<BYTE>& data)
{
    (void)icon;
    data.clear();
    return false;   // the ICNS writer and the image formats are not yet part of the program
}
