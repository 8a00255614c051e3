// The preview maker of the file lists: the reduced picture of an image file and the helpers that
// CExplorerElement::LoadPreview and the preview cache share.
//
// Threads: everything here may run on worker threads. Reads are made with the calling thread's
// own read options (reduced decoding, no status-bar progress, the smallest Photo CD size), so a
// preview never changes g_thumbnailLoad, g_progressEnabled, "PhotoCDSize" or the last-image
// values that an editor's load running at the same time relies on. On palette displays (8 bits
// or fewer) the reduction uses the UI thread's colour cache: previews then stay on the UI thread.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CExplorerElement;

// Size of the image file as read (before reduction).
struct PreviewSourceInfo {
    int width = 0;
    int height = 0;
    int depth = 0;
};

// The box a preview picture fits in: 63 × 52 at 96 DPI, scaled by the display scale above 1.0.
void GetPreviewBox(int& maxWidth, int& maxHeight);

// A new packed bitmap with the image file reduced to fit maxWidth × maxHeight (a JPEG always
// fitted to the box, even when smaller), 24 bits on displays deeper than 8 bits, else 8 bits
// over the fixed palette; null when the file cannot be read. typeHint names the file whose
// extension chooses the reader (empty: path). source, when given, receives the size read.
HGLOBAL CreateFilePreviewDib(LPCWSTR path, int maxWidth, int maxHeight, int screenDepth, LPCWSTR typeHint,
                             PreviewSourceInfo* source = nullptr);

// Items whose previews are icons and use the icon form of the cache: icon, cursor, Mac icon,
// library, container, program and screen-saver files.
BOOL IsIconPreviewKind(LPCWSTR path);
// The path whose kind decides an element's preview: the former name for an item of the trash
// (a ".del" entry that knows its former name), else the element's path.
CString PreviewKindPath(const CExplorerElement& element);

// Photoshop files above this size are listed without preview.
const DWORD kMaxPreviewPsdBytes = 1048576;

// Test seam: called with the path each time the preview maker is about to open a previewed file
// (never for cache files). Returns the previous hook.
typedef void (*PreviewSourceOpenHook)(LPCWSTR path);
PreviewSourceOpenHook SetPreviewSourceOpenHook(PreviewSourceOpenHook hook);
