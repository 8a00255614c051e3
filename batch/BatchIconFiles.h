// What the batch commands share when they read icon files: the icons read into an array freed
// again, the first icon of a file of either platform, and the resize filter held on while the
// formats of one icon are made.
#pragma once
#include "fx/Collections.h"
#include "iconmodel/IconObjectOps.h"

class CIconGroup;

// An icon file of either platform (by its kind).
BOOL IsIconClassFile(LPCWSTR path);
// Deletes the icons (CIconGroup) of the array and empties it.
void FreeIcons(CObArray& icons);

// The first icon of the array; null when it is empty.
CIconGroup* FirstIcon(CObArray& icons);

// The first icon of an icon file read by its kind (ICO, or a Macintosh icon file: mac set);
// null for other kinds and for a file without an icon or whose first icon has no image. The
// icons read stay in icons for the caller to free.
CIconGroup* ReadFirstIcon(LPCWSTR path, CObArray& icons, BOOL& mac);

// g_makingIconFromImage for the lifetime of the scope: the resize filter applies only while the
// formats of one icon are filled.
class ResizeFilterScope {
public:
    ResizeFilterScope() : m_saved(g_makingIconFromImage) { g_makingIconFromImage = TRUE; }
    ~ResizeFilterScope() { g_makingIconFromImage = m_saved; }
    ResizeFilterScope(const ResizeFilterScope&) = delete;
    ResizeFilterScope& operator=(const ResizeFilterScope&) = delete;

private:
    BOOL m_saved;
};
