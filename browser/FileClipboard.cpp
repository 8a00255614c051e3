/*
 * Carries lists of full paths through the clipboard and runs the shell copy or move when such a
 * list is pasted. On the way out, the selected items become one string in a global block, with a
 * picture of the first file beside it where that applies. On the way in, the block's bytes are
 * copied and the clipboard is closed before anything is parsed, so neither parsing nor the shell
 * operation holds it open. The cut flag travels as the suffix of the string and decides both copy
 * or move and whether the clipboard is emptied afterwards.
 */
#include "browser/FileClipboard.h"
#include "browser/ExplorerElement.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/ShellFiles.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/StartupState.h"
#include "image/Dib.h"
#include "image/PackedDib.h"
#include "resources/filecmds_ids.h"
#include <cstring>
#include <vector>

namespace {

// Longest path piece taken from a block (the longest path the file system allows).
constexpr int kMaxPathUnits = 32767;

// Folds only a to z, so the result does not depend on the locale. The second string must already
// be in capitals, and both need at least count units.
BOOL EqualsNoCase(const WCHAR* text, LPCWSTR upper, int count)
{
    for (int i = 0; i < count; ++i) {
        WCHAR c = text[i];
        if (c >= u'a' && c <= u'z') c = static_cast<WCHAR>(c - u'a' + u'A');
        if (c != upper[i]) return FALSE;
    }
    return TRUE;
}

// Every part after the root is a plain name (no wildcard, no "." or "..", no colon).
BOOL PartsArePlain(const CString& path, int from)
{
    // Nothing after the root is refused: "\\srv\pub\" has 10 units and its names would start at
    // index 10.
    if (from >= path.GetLength()) return FALSE;
    for (;;) {
        const int next = path.Find(u'\\', from);
        const CString part = next < 0 ? path.Mid(from) : path.Mid(from, next - from);
        if (!IsAcceptableFileName(part)) return FALSE;
        if (next < 0) return TRUE;
        from = next + 1;
    }
}

// "X:\name\..." or "\\server\share\name...": a full path naming something below a root.
BOOL IsPlainAbsolutePath(const CString& path)
{
    const int n = path.GetLength();
    if (n < 4 || n > kMaxPathUnits) return FALSE;
    const WCHAR d = path[0];
    if (((d >= u'A' && d <= u'Z') || (d >= u'a' && d <= u'z')) && path[1] == u':' && path[2] == u'\\')
        return PartsArePlain(path, 3);
    if (path[0] == u'\\' && path[1] == u'\\') {
        // server and share, then at least one name
        const int server = path.Find(u'\\', 2);
        if (server < 0) return FALSE;
        const int share = path.Find(u'\\', server + 1);
        if (share < 0) return FALSE;
        // For "\\srv\pub\a.ico" server is 5 and share is 9, so "srv" and "pub" are checked in the
        // first 9 units and "a.ico" from index 10.
        return PartsArePlain(path.Left(share), 2) && PartsArePlain(path, share + 1);
    }
    return FALSE;
}

// Expects the clipboard to be open already. It is emptied only once the image has loaded, so an
// image that does not load leaves the contents alone.
void PlaceImage(const CString& path)
{
    CDIB image;
    image.Load(path);
    if (image.IsEmpty()) return;
    ::EmptyClipboard();
    HDC screen = ::GetDC(nullptr);
    // The palette has to be selected and realized before CreateDIBitmap, which maps the pixels to
    // the colours of the device context on palette displays.
    HPALETTE palette = CreateDibPalette(image.m_hDib);
    HPALETTE oldPalette = palette ? ::SelectPalette(screen, palette, FALSE) : nullptr;
    if (palette) ::RealizePalette(screen);
    if (auto* header = static_cast<BITMAPINFO*>(::GlobalLock(image.m_hDib))) {
        HBITMAP ddb = ::CreateDIBitmap(screen, &header->bmiHeader, CBM_INIT, DibPixels(header), header, DIB_RGB_COLORS);
        ::GlobalUnlock(image.m_hDib);
        // The clipboard owns the bitmap once SetClipboardData succeeds, so it is deleted here only
        // on failure.
        if (ddb && !::SetClipboardData(CF_BITMAP, ddb)) ::DeleteObject(ddb);
    }
    // The palette must be out of the device context before it is handed over or deleted.
    if (oldPalette) ::SelectPalette(screen, oldPalette, TRUE);
    ::ReleaseDC(nullptr, screen);
    // the palette of the colour table goes along; the clipboard owns it
    if (palette && !::SetClipboardData(CF_PALETTE, palette)) ::DeleteObject(palette);
}

}  // namespace

UINT FileListClipboardFormat()
{
    if (!g_cfFileList) g_cfFileList = ::RegisterClipboardFormatW(u"Quelvar KV57 File List");
    return g_cfFileList;
}

BOOL ClipboardHasFileList() { return ::IsClipboardFormatAvailable(FileListClipboardFormat()); }

CString BuildFileListText(const CStringArray& paths, BOOL cut)
{
    CString text;
    // A slash cannot occur in a Windows file name, so it separates paths without escaping. Cutting
    // C:\a.ico and C:\b.ico gives "C:\a.ico/C:\b.ico/CUT".
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) text += paths[i] + u"/";
    return text + (cut ? u"CUT" : u"COP");
}

BOOL ParseFileListBlock(const void* data, SIZE_T bytes, CStringArray& paths, BOOL& cut)
{
    paths.RemoveAll();
    cut = FALSE;
    if (!data) return FALSE;
    // An odd last byte is dropped by the division, so only whole units are read.
    const SIZE_T available = bytes / sizeof(WCHAR);
    std::vector<WCHAR> units(available);
    if (available) std::memcpy(units.data(), data, available * sizeof(WCHAR));
    SIZE_T length = 0;
    while (length < available && units[length]) ++length;
    if (length == available || length < 5) return FALSE;  // no terminator inside the block, or too short
    // Any ending other than "/CUT" counts as a copy. The flag is set before the paths are checked
    // and stays set when none is usable.
    cut = EqualsNoCase(units.data() + length - 4, u"/CUT", 4);
    const SIZE_T end = length - 4;
    SIZE_T start = 0;
    // The end of the list acts as one more separator. "C:\a/CUT" has length 8, so end is 4 and the
    // piece is units 0 to 3; empty pieces are skipped.
    for (SIZE_T i = 0; i <= end; ++i) {
        if (i < end && units[i] != u'/') continue;
        if (i > start) {
            const CString piece(units.data() + start, static_cast<int>(i - start));
            if (IsPlainAbsolutePath(piece)) paths.Add(piece);
        }
        start = i + 1;
    }
    return paths.GetSize() > 0;
}

BOOL CopyFilesToClipboard(HWND owner, const FileItemList& items, BOOL cut)
{
    if (!IsFilesOnlySelection(items) || !::OpenClipboard(owner)) return FALSE;
    BOOL placed = FALSE;
    {
        CSlotWaitCursor wait;
        BOOL emptied = FALSE;
        const FileItemRef& first = items.front();
        if (GetFileKindClass(first.path) == FILECLASS_IMAGE) {
            PlaceImage(first.path);
            emptied = ::IsClipboardFormatAvailable(CF_BITMAP);
        }
        CStringArray paths;
        for (const FileItemRef& item : items)
            if (item.flags & ELEMENT_FILE) paths.Add(item.path);
        const CString text = BuildFileListText(paths, cut);
        // Leaves out the three suffix letters, so the count is zero when no path was added.
        const int entries = text.GetLength() - 3;
        if (entries > 0) {
            // The 10 extra bytes hold the suffix and the terminator (8 bytes) and leave 2 zero
            // bytes: "C:\a/COP" has 5 entry units, giving 20 bytes for 18 of text.
            const SIZE_T bytes = static_cast<SIZE_T>(entries) * 2 + 10;
            HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, bytes);
            if (void* data = block ? ::GlobalLock(block) : nullptr) {
                std::memcpy(data, text.GetString(), static_cast<SIZE_T>(text.GetLength() + 1) * 2);
                ::GlobalUnlock(block);
                // Emptying again here would throw away the bitmap PlaceImage has just put there.
                if (!emptied) ::EmptyClipboard();
                placed = ::SetClipboardData(FileListClipboardFormat(), block) != nullptr;
            }
            // A block the clipboard accepted belongs to the system and must not be freed.
            if (block && !placed) ::GlobalFree(block);
        }
    }
    ::CloseClipboard();
    return placed;
}

BOOL ReadFileListFromClipboard(HWND owner, CStringArray& paths, BOOL& cut)
{
    paths.RemoveAll();
    cut = FALSE;
    const UINT format = FileListClipboardFormat();
    if (!::IsClipboardFormatAvailable(format) || !::OpenClipboard(owner)) return FALSE;
    std::vector<BYTE> copy;
    if (HGLOBAL block = ::GetClipboardData(format)) {
        const SIZE_T size = ::GlobalSize(block);
        if (const void* data = size ? ::GlobalLock(block) : nullptr) {
            // The handle belongs to the clipboard and may not be used after CloseClipboard, hence
            // the copy. GlobalSize can exceed the size asked for, so the terminator, not the size,
            // ends the text.
            copy.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
            ::GlobalUnlock(block);
        }
    }
    ::CloseClipboard();
    return ParseFileListBlock(copy.data(), copy.size(), paths, cut);
}

int PasteFilesFromClipboard(HWND owner, LPCWSTR folder)
{
    CStringArray paths;
    BOOL cut = FALSE;
    if (!ClipboardHasFileList()) return -1;
    const BOOL usable = ReadFileListFromClipboard(owner, paths, cut);
    int result = -1;
    if (usable) {
        // The earlier value is put back rather than FALSE, so a paste inside another file
        // operation does not clear that operation's flag.
        const BOOL previous = g_fileOpInProgress;
        g_fileOpInProgress = TRUE;
        {
            CSlotWaitCursor wait;
            result = ShellCopyOrMoveFiles(paths, cut, folder, cut ? IDS_MOVING_FILES : IDS_COPYING_FILES, owner, TRUE);
        }
        g_fileOpInProgress = previous;
    }
    // a cut list is moved once, whatever became of it
    if (cut && ::OpenClipboard(owner)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    return result;
}
