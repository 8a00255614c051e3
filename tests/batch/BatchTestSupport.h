// Fixtures of the batch command tests: pictures and icon files generated in a temporary folder,
// icon files read back with the icon model, the message boxes answered (the compile log kept as
// it was when it was offered), a recording progress sink, and the independent Linux readers.
#pragma once
#include "tests/support/TestSupport.h"
#include "tests/support/TestProfile.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "tests/ui/DialogTestSupport.h"
#include "common/CompileLog.h"
#include "common/PathUtils.h"
#include "common/StatusProgress.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcnsWrite.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/IcoWrite.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace batchtest {

// A packed bitmap of w x h at 24 or 32 bits, pixel(x, y) giving 0xAARRGGBB with y from the top.
inline HGLOBAL Picture(int w, int h, int bits, const std::function<uint32_t(int, int)>& pixel)
{
    HGLOBAL dib = CreateDib(w, h, bits);
    DibLock lock(dib);
    const DWORD stride = DibStride(w, static_cast<WORD>(bits));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = pixel(x, y);
            memcpy(lock.Pixels() + static_cast<size_t>(h - 1 - y) * stride + x * (bits / 8), &v, bits / 8);
        }
    return dib;
}

// An opaque gradient, different for every size so that formats can be told apart.
inline uint32_t Gradient(int x, int y) { return 0xFF000000u | (static_cast<uint32_t>(x * 7 & 255) << 16) | (static_cast<uint32_t>(y * 5 & 255) << 8) | 0x40u; }

// The gradient with a transparent top-left quarter: stays 32 bits through every writer.
inline uint32_t GradientWithHole(int x, int y) { return (x < 4 && y < 4) ? 0u : Gradient(x, y); }

inline bool SavePicture(const u16& path, int w, int h, int bits, const std::function<uint32_t(int, int)>& pixel = Gradient)
{
    CDIB dib;
    dib.SetDib(Picture(w, h, bits, pixel));
    return dib.Save(path.c_str()) != FALSE;
}

struct FormatSpec {
    int width, height, depth;
};

// An icon file (ICO by default, the Mac file the name asks for with mac) with one image per spec
// made from a gradient, in the order given (WriteIcoFile sorts for saving; order tests build the
// ICO themselves).
inline bool WriteIcon(const u16& path, const std::vector<FormatSpec>& specs, bool mac = false)
{
    CObArray formats;
    for (const FormatSpec& s : specs) {
        auto* f = new CIconObject(s.depth, s.width, s.height, 0, s.depth == 32, mac);
        HGLOBAL picture = Picture(s.width, s.height, 32, Gradient);
        f->SetFromDib(picture, mac, FALSE, -1);
        GlobalFree(picture);
        formats.Add(f);
    }
    const BOOL ok = mac ? WriteMacIconFile(CString(path.c_str()), formats) : WriteIcoFile(CString(path.c_str()), formats);
    for (INT_PTR i = 0; i < formats.GetSize(); ++i) delete static_cast<CIconObject*>(formats.GetAt(i));
    return ok != FALSE;
}

// What one image of a file read back is: size, depth as the batch tables count it, PNG flag.
struct ImageInfo {
    int width, height, depth;
    bool png;
    bool operator==(const ImageInfo& o) const { return width == o.width && height == o.height && depth == o.depth && png == o.png; }
};

inline int DepthOf(const CQvIcon& image)
{
    return image.m_nColors == 0 ? (image.m_b32Bit ? 32 : 24) : image.m_nColors == 2 ? 1 : image.m_nColors == 256 ? 8 : 4;
}

// The images of the first icon of an ICO (or Mac file with mac), in file order; empty when none.
inline std::vector<ImageInfo> ReadIcon(const u16& path, bool mac = false)
{
    CObArray icons;
    if (mac)
        LoadMacIconFile(CString(path.c_str()), icons);
    else
        LoadIcoFile(CString(path.c_str()), icons);
    std::vector<ImageInfo> out;
    if (icons.GetSize()) {
        auto* icon = static_cast<CIconGroup*>(icons.GetAt(0));
        for (int i = 0; i < icon->GetImageCount(); ++i) {
            const CQvIcon* image = icon->GetImage(i);
            out.push_back({image->m_nWidth, image->m_nHeight, DepthOf(*image), image->m_bPngCompressed != 0});
        }
    }
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
    return out;
}

// The directory entries of an ICO file in file order: width, height (256 for 0) and bit count.
inline std::vector<FormatSpec> IcoDirectory(const u16& path)
{
    std::vector<BYTE> b;
    std::vector<FormatSpec> out;
    if (!ReadFileBytes(path, b) || b.size() < 6) return out;
    const int count = b[4] | (b[5] << 8);
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= static_cast<int>(b.size()); ++i) {
        const BYTE* e = &b[6 + 16 * i];
        out.push_back({e[0] ? e[0] : 256, e[1] ? e[1] : 256, e[6] | (e[7] << 8)});
    }
    return out;
}

// Whether entry i of an ICO file holds PNG data (the signature at its offset).
inline bool IcoEntryIsPng(const u16& path, int i)
{
    std::vector<BYTE> b;
    if (!ReadFileBytes(path, b) || b.size() < static_cast<size_t>(6 + 16 * (i + 1))) return false;
    const BYTE* e = &b[6 + 16 * i];
    const size_t offset = e[12] | (e[13] << 8) | (e[14] << 16) | (static_cast<size_t>(e[15]) << 24);
    static const BYTE signature[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    return offset + 8 <= b.size() && memcmp(&b[offset], signature, 8) == 0;
}

// A fresh empty folder under the test's temporary folder.
inline u16 FreshFolder(const u16& name)
{
    const u16 folder = TestTempDir() + u"\\" + name;
    DeleteFolderTree(folder.c_str());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// The selection a command is given.
class Paths : public CStringArray {
public:
    Paths(const std::vector<u16>& paths)
    {
        for (const u16& p : paths) Add(CString(p.c_str()));
    }
};

// Acts on the modal dialogs a call shows, one step per newly shown dialog (a step that closes its
// dialog lets the next act on the one that follows); what is still up when the steps are spent
// is cancelled after a while, so that a failing test cannot hang.
class DialogSteps {
public:
    using Step = std::function<void(HWND dialog)>;
    explicit DialogSteps(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        s_active = this;
        m_timer = ::SetTimer(nullptr, 0, 40, Tick);
    }
    ~DialogSteps()
    {
        ::KillTimer(nullptr, m_timer);
        s_active = nullptr;
    }
    DialogSteps(const DialogSteps&) = delete;
    DialogSteps& operator=(const DialogSteps&) = delete;
    size_t StepsDone() const { return m_next; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogSteps* self = s_active;
        if (!self) return;
        HWND dialog = FindModalDialog();
        if (!dialog) return;
        if (self->m_next < self->m_steps.size()) {
            // a new dialog is acted on after it has been up for a few ticks (it may still be
            // setting itself up when it first shows)
            if (dialog != self->m_candidate) {
                self->m_candidate = dialog;
                self->m_ticks = 0;
            } else if (dialog != self->m_last && ++self->m_ticks >= 3) {
                self->m_last = dialog;
                self->m_steps[self->m_next++](dialog);
            }
        } else if (++self->m_idle > 150) {
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_idle = 0;
    HWND m_last = nullptr;
    HWND m_candidate = nullptr;
    int m_ticks = 0;
    UINT_PTR m_timer = 0;
    static inline DialogSteps* s_active = nullptr;
};

// Answers every message box: questions No, the rest OK; keeps the texts and, for the question
// that offers the compile log, the log's lines as they were then.
class Boxes {
public:
    Boxes()
    {
        s_texts.clear();
        s_logOffers.clear();
        m_old = SetMessageBoxTestHook(Answer);
    }
    ~Boxes() { SetMessageBoxTestHook(m_old); }
    const std::vector<u16>& Texts() const { return s_texts; }
    // One entry per offer of the compile log: its lines joined by newlines.
    const std::vector<u16>& LogOffers() const { return s_logOffers; }

private:
    static int Answer(LPCWSTR text, int kind)
    {
        s_texts.push_back(u16(text));
        if (kind == kMessageKindQuestion) {
            u16 lines;
            for (INT_PTR i = 0; i < g_compileLog.GetSize(); ++i) lines += u16(g_compileLog[i].GetString()) + u"\n";
            s_logOffers.push_back(lines);
            return 2;
        }
        return 1;
    }
    MessageBoxTestHook m_old;
    static inline std::vector<u16> s_texts;
    static inline std::vector<u16> s_logOffers;
};

inline u16 DialogCaption(HWND dialog)
{
    WCHAR text[256] = {};
    GetWindowTextW(dialog, text, 256);
    return text;
}

inline u16 LoadString16(UINT id)
{
    CString text;
    text.LoadString(id);
    return u16(text.GetString());
}

class RecordingSink : public IStatusProgressSink {
public:
    RecordingSink() : m_old(GetStatusProgressSink()) { SetStatusProgressSink(this); }
    ~RecordingSink() override { SetStatusProgressSink(m_old); }
    void BeginStatusProgress(LPCWSTR text) override
    {
        ++begun;
        texts.push_back(u16(text));
        if (onBegin) onBegin();
    }
    void StepStatusProgress(UINT done, UINT total) override { steps.push_back(done * 100 / total); }
    void EndStatusProgress() override { ++ended; }
    int begun = 0, ended = 0;
    std::vector<u16> texts;
    std::vector<UINT> steps;   // the percentage of each step
    std::function<void()> onBegin;

private:
    IStatusProgressSink* m_old;
};

// The settings at their defaults for the test, the previous values put back after.
class DefaultSettings {
public:
    DefaultSettings() : m_saved(AppSettings) { ResetSettingsToDefaults(AppSettings); }
    ~DefaultSettings() { AppSettings = m_saved; }

private:
    AppSettingsValues m_saved;
};

// Runs a Linux program with the file's Linux path appended and returns what it printed (stdout
// and stderr); empty when it could not be run.
inline std::string RunLinuxReader(const std::string& command, const u16& file)
{
    auto unixPath = [](const u16& p) {
        std::string s = Narrow(p.substr(2));
        for (char& c : s)
            if (c == '\\') c = '/';
        return s;
    };
    const u16 out = file + u".reader.txt";
    DeleteFileW(out.c_str());
    const std::string done = unixPath(out);
    const std::string line = "/bin/sh -c \"" + command + " '" + unixPath(file) + "' > '" + done + ".part' 2>&1; mv '" + done +
                             ".part' '" + done + "'\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    std::vector<char> text(line.begin(), line.end());
    text.push_back(0);
    if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return {};
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::vector<BYTE> bytes;
    for (int i = 0; i < 200; ++i) {
        if (ReadFileBytes(out, bytes)) return std::string(bytes.begin(), bytes.end());
        Sleep(50);
    }
    return {};
}

// Pixel (x, y from the top) of a 24- or 32-bit picture as 0xAARRGGBB (alpha 0xFF for 24 bits).
inline uint32_t PixelOf(const CDIB& dib, int x, int y)
{
    DibLock lock(dib.m_hDib);
    const int bits = dib.GetBitCount(), h = dib.GetHeight();
    const BYTE* p = lock.Pixels() + static_cast<size_t>(h - 1 - y) * DibStride(dib.GetWidth(), static_cast<WORD>(bits)) + x * (bits / 8);
    return (bits == 32 ? static_cast<uint32_t>(p[3]) << 24 : 0xFF000000u) | (p[2] << 16) | (p[1] << 8) | p[0];
}

inline CDIB Loaded(const u16& path)
{
    CDIB dib;
    dib.Load(path.c_str());
    return dib;
}

}  // namespace batchtest
