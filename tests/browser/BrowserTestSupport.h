// Shared by the file-list tests: a fresh cache folder and librarian root per test with the
// settings they read, image files made in the test, and the element's files as bytes.
#pragma once
#include "tests/support/TestSupport.h"
#include "browser/ExplorerElement.h"
#include "fx/Archive.h"
#include "fx/File.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/codecs/PsdFile.h"
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;

inline u16 FreshFolder(const char16_t* stem)
{
    static int counter = 0;
    const u16 path = TestTempDir() + u"\\" + stem + std::u16string(1, u'a' + (counter / 26) % 26) +
                     std::u16string(1, u'a' + counter % 26);
    ++counter;
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

// A cache folder, a librarian root and a folder of items of the test's own; the settings the
// file lists read are set to their defaults and put back afterwards.
struct ListEnvironment {
    AppSettingsValues savedSettings = AppSettings;
    CString savedRoot = g_librarianRoot;
    BOOL savedProgress = g_progressEnabled, savedThumbnail = g_thumbnailLoad;
    double savedScale = g_dpiScale;
    u16 cache, root, items;
    ListEnvironment()
    {
        cache = FreshFolder(u"cache");
        root = FreshFolder(u"lib");
        items = FreshFolder(u"items");
        AppSettings.useTempFiles = 1;
        AppSettings.excludeTempFilesRemovable = 0;
        AppSettings.excludeTempFilesNetwork = 0;
        AppSettings.librarianItemInformation = 1;
        g_previewCacheFolder = cache.c_str();
        g_librarianRoot = (root + u"\\").c_str();
        CreateDirectoryW((root + u"\\Deleted Items").c_str(), nullptr);
    }
    ~ListEnvironment()
    {
        AppSettings = savedSettings;
        g_librarianRoot = savedRoot;
        g_progressEnabled = savedProgress;
        g_thumbnailLoad = savedThumbnail;
        g_dpiScale = savedScale;
    }
    u16 Item(const char16_t* name) const { return items + u"\\" + name; }
    u16 Trash() const { return root + u"\\Deleted Items"; }
};

// A 24-bit picture with a pattern, saved in the path's format; TRUE when written.
inline bool WriteTestImage(const u16& path, int width, int height)
{
    CDIB dib;
    HGLOBAL bits = CreateDib(width, height, 24);
    if (!bits) return false;
    {
        DibLock lock(bits);
        BYTE* p = lock.Pixels();
        const int stride = ((width * 3 + 3) / 4) * 4;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                BYTE* px = p + static_cast<size_t>(y) * stride + x * 3;
                px[0] = static_cast<BYTE>(x * 7);
                px[1] = static_cast<BYTE>(y * 5);
                px[2] = static_cast<BYTE>((x + y) * 3);
            }
    }
    dib.SetDib(bits);
    const u16 ext = path.substr(path.rfind(u'.'));
    if (ext == u".psd") return SaveDibAsPsd(dib.m_hDib, path.c_str()) == 0;
    if (ext == u".gif" && !dib.ReduceToOptimalPalette()) return false;
    return dib.Save(path.c_str()) != FALSE;
}

// An element for the file at path as the listing makes it.
inline void ListFile(CExplorerElement& e, const u16& path)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(path.c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << Narrow(path);
    FindClose(h);
    const size_t slash = path.rfind(u'\\');
    e.SetDirectoryEntry((path.substr(0, slash + 1)).c_str(), fd);
}

// The bytes one record of the element gives through an archive (cache mode as given; icon:
// the icon form).
inline Bytes StoreRecord(CExplorerElement& e, int cacheMode, bool icon = false)
{
    CMemFile file;
    e.m_bCacheMode = cacheMode;
    {
        CArchive ar(&file, CArchive::store);
        if (icon) e.SerializeIconPreview(ar);
        else e.Serialize(ar);
        ar.Close();
    }
    e.m_bCacheMode = 0;
    const size_t n = static_cast<size_t>(file.GetLength());
    BYTE* p = file.Detach();
    Bytes bytes(p, p + n);
    free(p);
    return bytes;
}

// Reads a record back; false when the archive threw.
inline bool LoadRecord(CExplorerElement& e, const Bytes& bytes, int cacheMode, bool icon = false)
{
    Bytes copy = bytes;
    CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
    e.m_bCacheMode = cacheMode;
    bool ok = true;
    try {
        CArchive ar(&file, CArchive::load);
        if (icon) e.SerializeIconPreview(ar);
        else e.Serialize(ar);
        ar.Close();
    } catch (CException* ex) {
        ex->Delete();
        ok = false;
    }
    e.m_bCacheMode = 0;
    return ok;
}

// The pixels of a packed bitmap as bytes (header excluded), for equality.
inline Bytes PixelBytes(HGLOBAL dib)
{
    if (!dib) return {};
    DibLock lock(dib);
    const BYTE* start = lock.Pixels();
    const BYTE* base = static_cast<const BYTE*>(lock.Header());
    return Bytes(start, base + lock.Size());
}

// Highest virtual size the process has reached so far (bytes).
SIZE_T PeakVirtualBytes();
