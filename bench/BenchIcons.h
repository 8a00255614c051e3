// Pictures and icon helpers of the icon-file benchmarks: the round test picture, the list that
// owns the icons a reader made, and writing every image of an icon as PNG.
#pragma once
#include <windows.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "common/AtomicFile.h"
#include "common/ParallelWork.h"
#include "fx/Collections.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/codecs/PngFile.h"

// A 32-bit picture of a round shape with a soft edge and colour gradients; null on failure.
inline HGLOBAL MakeRoundDib32(int side)
{
    HGLOBAL dib = CreateDib(side, side, 32);
    if (!dib) return nullptr;
    DibLock lock(dib);
    auto* pixel = reinterpret_cast<uint32_t*>(lock.Pixels());
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
            const double r = std::sqrt(dx * dx + dy * dy) / (side / 2.0);
            const uint32_t alpha = r < 0.85 ? 255 : r > 1.0 ? 0 : static_cast<uint32_t>(255 * (1.0 - r) / 0.15);
            const uint32_t red = x * 255 / side, green = y * 255 / side, blue = (x + y) * 127 / side;
            *pixel++ = alpha << 24 | red << 16 | green << 8 | blue;
        }
    return dib;
}

// Owns the icons a reader appended.
struct IconList {
    CObArray icons;
    ~IconList() { Clear(); }
    int Size() const { return static_cast<int>(icons.GetSize()); }
    void Clear()
    {
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
        icons.RemoveAll();
    }
};

// Every image of the icon written as DIR/<i>.png, several files at once (WriteIconImagePngFiles:
// PNG data an image was read from and still holds passes on as it is; any other image is
// encoded); the PNG paths in out (Linux form).
inline bool ExtractPngs(const CIconGroup& icon, const std::string& folder, std::vector<std::string>* out = nullptr)
{
    std::vector<std::pair<const CQvIcon*, CString>> files;
    for (int i = 0; i < icon.GetImageCount(); ++i) {
        const std::string name = folder + "/" + std::to_string(i) + ".png";
        files.emplace_back(icon.GetImage(i), WinPath(name));
        if (out) out->push_back(name);
    }
    for (BOOL written : WriteIconImagePngFiles(files))
        if (!written) return false;
    return true;
}


// Deletes a folder with its files and subfolders.
inline void RemoveFolder(const std::string& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(WinPath(folder + "/*"), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = CString(found.cFileName).ToUtf8();
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW(WinPath(folder + "/" + name));
            else if (name != "." && name != "..")
                RemoveFolder(folder + "/" + name);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(WinPath(folder));
}

// Median time of run(folder) over the rounds, each round writing into a new empty folder
// under parent (made before and removed after the timed part): every file written is new.
inline double MedianMsIntoNewFolder(int rounds, const std::string& parent, const std::function<bool(const std::string&)>& run)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const std::string folder = parent + "/new" + std::to_string(i);
        RemoveFolder(folder);
        CreateDirectoryW(WinPath(folder), nullptr);
        const double start = NowMs();
        const bool ok = run(folder);
        const double took = NowMs() - start;
        RemoveFolder(folder);
        if (!ok) return -1;
        times.push_back(took);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// What one small file costs under Wine, in microseconds (median of the rounds, each writing
// count files of 1 KB into folder): a new file as the safe writer makes it (under its own
// name); a new file through a temporary name moved under it; an existing file replaced by the
// safe writer (a temporary, flushed, moved over it).
struct FileFloor {
    double direct = -1, renamed = -1, replaced = -1;
};
inline FileFloor MeasureFileFloor(const std::string& folder, int count, int rounds)
{
    CreateDirectoryW(WinPath(folder), nullptr);
    static const char kBytes[1024] = {};
    auto name = [&](int i) { return WinPath(folder + "/f" + std::to_string(i) + ".bin"); };
    auto clear = [&] {
        for (int i = 0; i < count; ++i) DeleteFileW(name(i));
    };
    FileFloor floor;
    auto timed = [&](bool existing, bool viaTemp) {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            clear();
            if (existing)
                for (int i = 0; i < count; ++i) WriteFileAtomically(name(i), kBytes, sizeof kBytes);
            const double start = NowMs();
            for (int i = 0; i < count; ++i) {
                const CString path = name(i);
                if (viaTemp) {
                    // a new file as the writer made it before: a temporary moved under the name
                    const CString temp = path + u".tmp";
                    HANDLE f = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
                    DWORD put = 0;
                    if (f == INVALID_HANDLE_VALUE) return -1.0;
                    WriteFile(f, kBytes, sizeof kBytes, &put, nullptr);
                    CloseHandle(f);
                    if (!MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING)) return -1.0;
                } else if (!WriteFileAtomically(path, kBytes, sizeof kBytes)) {
                    return -1.0;
                }
            }
            times.push_back((NowMs() - start) * 1000.0 / count);
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    floor.direct = timed(false, false);
    floor.renamed = timed(false, true);
    floor.replaced = timed(true, false);
    clear();
    RemoveDirectoryW(WinPath(folder));
    return floor;
}

// As many existing 1 KB files as count replaced safely (temporaries, flushed together, each moved
// over its old file), several at once as the benchmarks' icon and PNG files are written: the
// floor under replacing them, which no safe writer can beat. Median ms.
inline double MeasureReplaceFloor(const std::string& folder, int count, int rounds)
{
    CreateDirectoryW(WinPath(folder), nullptr);
    static const char kBytes[1024] = {};
    std::vector<CString> names;
    for (int i = 0; i < count; ++i) names.push_back(WinPath(folder + "/r" + std::to_string(i) + ".bin"));
    bool made = true;
    for (const CString& name : names) made = WriteFileAtomically(name, kBytes, sizeof kBytes) && made;
    const double ms = !made ? -1 : MedianMs(rounds, [&] {
        std::vector<char> written(names.size(), 0);
        CAtomicFileBatch batch;
        ForEachInParallel(names.size(), [&](size_t i) { written[i] = batch.Write(i, names[i], kBytes, sizeof kBytes); });
        if (!batch.Finish().empty()) return false;
        for (char w : written)
            if (!w) return false;
        return true;
    });
    for (const CString& name : names) DeleteFileW(name);
    RemoveDirectoryW(WinPath(folder));
    return ms;
}
