/*
 * Loads the icons of an icon file into an array the caller owns, choosing the loader by the file's
 * kind, and hands back the first usable icon.
 */
#include "batch/BatchIconFiles.h"
#include "common/FileKinds.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"

BOOL IsIconClassFile(LPCWSTR path) { return GetFileKindClass(path) == FILECLASS_ICON; }

void FreeIcons(CObArray& icons)
{
    // The array holds bare pointers, so each icon has to be deleted before RemoveAll forgets it.
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
    icons.RemoveAll();
}

CIconGroup* FirstIcon(CObArray& icons)
{
    return icons.GetSize() ? static_cast<CIconGroup*>(icons.GetAt(0)) : nullptr;
}

CIconGroup* ReadFirstIcon(LPCWSTR path, CObArray& icons, BOOL& mac)
{
    const int kind = GetFileKind(path);
    mac = kind == FILEKIND_ICNS || kind == FILEKIND_RSRC || kind == FILEKIND_MACBINARY;
    if (kind == FILEKIND_ICO)
        LoadIcoFile(path, icons);
    else if (mac)
        LoadMacIconFile(path, icons);
    CIconGroup* icon = FirstIcon(icons);
    // The returned pointer still belongs to icons and dies with FreeIcons.
    return icon && icon->GetImageCount() ? icon : nullptr;
}
