// Helpers of the export and Librarian command tests: prompts answered from queues with a log
// of what was asked, icon documents painted by the test, and files read back.
#pragma once
#include "tests/iconeditor/IconDocTestSupport.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "iconeditor/ExportCommands.h"
#include "iconeditor/ExportLibrarian.h"
#include "image/AlphaMask.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/codecs/ImageLibrary.h"
#include <deque>
#include <string>
#include <vector>

namespace exporttest {

// Every question answered from the test's queues; an empty queue cancels.
class ScriptedPrompts : public IIconExportPrompts {
public:
    struct SaveAsk {
        UINT titleId;
        int filterType;
        std::u16string proposed;
        int filterIndex;
    };
    std::vector<SaveAsk> saveAsks;
    std::deque<std::pair<std::u16string, int>> saveAnswers;   // name and filter entry (0 keeps it)
    std::vector<std::u16string> overwriteAsks;                // image and icon questions, in order
    std::vector<std::u16string> overwriteKinds;               // u"image" or u"icon"
    std::deque<int> overwriteAnswers;
    int bitmapMode = 0;
    COLORREF bitmapBackground = 0xFFFFFF;
    BOOL bitmapOk = TRUE;
    BOOL optionsOk = TRUE;
    int gifAsked = 0, jp2Asked = 0, exportOptionsAsked = 0;
    // name dialogs: what each proposed, and the answers (name, format; an empty queue cancels)
    std::vector<std::u16string> nameProposals;
    std::vector<int> formatProposals;
    std::deque<std::pair<std::u16string, int>> nameAnswers;
    std::vector<std::u16string> nameDialogs;   // u"1206", u"1493", u"1207", u"1501"
    std::vector<std::u16string> replaceAsks;
    std::deque<int> replaceAnswers;

    BOOL PromptFileName(CString& path, UINT titleId, int filterType, LPCWSTR, int32_t& filterIndex) override
    {
        saveAsks.push_back({titleId, filterType, path.GetString(), filterIndex});
        if (saveAnswers.empty()) return FALSE;
        path = saveAnswers.front().first.c_str();
        if (saveAnswers.front().second) filterIndex = saveAnswers.front().second;
        saveAnswers.pop_front();
        return TRUE;
    }
    int AskOverwriteImage(const CString& path) override { return Overwrite(path, u"image"); }
    int AskOverwriteIcon(const CString& path) override { return Overwrite(path, u"icon"); }
    BOOL RunBitmapOptions(int& mode, COLORREF& background) override
    {
        if (!bitmapOk) return FALSE;
        mode = bitmapMode;
        background = bitmapBackground;
        return TRUE;
    }
    BOOL RunGifOptions(const CDIB&, GifChoice&) override
    {
        ++gifAsked;
        return optionsOk;
    }
    BOOL RunJp2Options(const CDIB&, int&, int&) override
    {
        ++jp2Asked;
        return optionsOk;
    }
    BOOL AskExportOptions(CDIB&, LPCWSTR) override
    {
        ++exportOptionsAsked;
        return optionsOk;
    }
    BOOL AskIconName(CString& name) override
    {
        int none = -1;
        return Name(u"1206", name, none);
    }
    BOOL AskMacIconName(CString& name, int& format) override { return Name(u"1493", name, format); }
    BOOL AskImageName(CString& name, int& format) override { return Name(u"1207", name, format); }
    BOOL AskImageObjectName(CString& name, int& format) override { return Name(u"1501", name, format); }
    int AskReplaceFile(const CString& path) override
    {
        replaceAsks.push_back(path.GetString());
        if (replaceAnswers.empty()) return IDNO;
        const int answer = replaceAnswers.front();
        replaceAnswers.pop_front();
        return answer;
    }

private:
    int Overwrite(const CString& path, const char16_t* kind)
    {
        overwriteAsks.push_back(path.GetString());
        overwriteKinds.push_back(kind);
        if (overwriteAnswers.empty()) return IDCANCEL;
        const int answer = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        return answer;
    }
    BOOL Name(const char16_t* dialog, CString& name, int& format)
    {
        nameDialogs.push_back(dialog);
        nameProposals.push_back(name.GetString());
        formatProposals.push_back(format);
        if (nameAnswers.empty()) return FALSE;
        name = nameAnswers.front().first.c_str();
        if (nameAnswers.front().second >= 0) format = nameAnswers.front().second;
        nameAnswers.pop_front();
        return TRUE;
    }
};

// Installs the prompts for the scope.
struct PromptsScope {
    ScriptedPrompts prompts;
    IIconExportPrompts* previous = g_iconExportPrompts;
    PromptsScope() { g_iconExportPrompts = &prompts; }
    ~PromptsScope() { g_iconExportPrompts = previous; }
};

// A folder of its own under the test's temporary folder, emptied first.
inline u16 FreshFolder(const char16_t* name)
{
    const u16 folder = TestTempDir() + u"\\" + name;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const u16 file = folder + u"\\" + data.cFileName;
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(file.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// A transparent 4 x 4 corner, the rest opaque colours.
inline uint32_t CornerPattern(int x, int y)
{
    if (x < 4 && y < 4) return 0;
    return 0xFF000000u | static_cast<uint32_t>((x * 29) & 0xFF) << 16 | static_cast<uint32_t>((y * 41) & 0xFF) << 8 | 0x40;
}

// An image file read back through the image library as 32 bits (null when unreadable); the
// caller frees it. bits receives the depth the file was read at.
inline HGLOBAL ReadBack32(const u16& path, int& bits)
{
    bits = 0;
    HGLOBAL dib = LoadImageFileToDib(path.c_str());
    if (!dib) return nullptr;
    {
        DibLock lock(dib);
        bits = lock.Info() ? lock.Info()->biBitCount : 0;
    }
    if (bits == 32) return dib;
    HGLOBAL wide = ConvertDibTo32Bits(dib);
    GlobalFree(dib);
    return wide;
}

// Close enough for lossy formats.
inline bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 24)
{
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((rgb >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}

}  // namespace exporttest
