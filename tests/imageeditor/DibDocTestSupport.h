// The bitmap document under test: an application whose profile and recent-file list belong to
// the test, a plain view that counts the commands posted to it, the save-name prompt answered by
// the test, and small images and files.
#pragma once
#include "tests/imageeditor/ImageEditorTestSupport.h"
#include "fx/View.h"
#include "fx/WinApp.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "imageeditor/DibDoc.h"
#include <memory>

// An application whose profile is a registry key of this process; records the recent files.
class CDocTestApp : public CWinApp {
public:
    CDocTestApp() : CWinApp(u"DibDocTest")
    {
        m_company.Format(u"OrvantaDibDocTest%lu", GetCurrentProcessId());
        SetRegistryKey(m_company);
    }
    ~CDocTestApp() override { RegDeleteTreeW(HKEY_CURRENT_USER, (CString(u"Software\\") + m_company).GetString()); }
    void AddToRecentFileList(LPCWSTR path) override { recent.push_back(path); }
    std::vector<u16> recent;
    CString m_company;
};

// A view in a hidden window that counts the WM_COMMAND messages it receives, by id.
class CCountingView : public CView {
public:
    void OnDraw(CDC*) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        if (message == WM_COMMAND) return 0;
        return CView::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
};

// The save dialog answered by the test: the name to choose (empty: Cancel) and the filter; it
// records the titles it was shown with.
struct SavePrompt {
    static inline CString answer;
    static inline int filter = 0;   // 0 keeps the position the document proposed
    static inline std::vector<UINT> titles;
    static inline std::vector<CString> proposed;
    static inline std::vector<int> proposedFilters;
    static BOOL Prompt(CString& path, UINT titleId, int, LPCWSTR, int32_t* filterIndex)
    {
        titles.push_back(titleId);
        proposed.push_back(path);
        proposedFilters.push_back(filterIndex ? *filterIndex : -1);
        if (answer.IsEmpty()) return FALSE;
        path = answer;
        if (filter && filterIndex) *filterIndex = filter;
        return TRUE;
    }
    SavePrompt(const CString& name, int filterIndex = 0)
    {
        answer = name;
        filter = filterIndex;
        titles.clear();
        proposed.clear();
        proposedFilters.clear();
        m_old = SetImageSaveNamePrompt(Prompt);
    }
    ~SavePrompt() { SetImageSaveNamePrompt(m_old); }
    ImageSaveNamePrompt m_old;
};

// Outside a SavePrompt or LocateAnswers no test may reach the real save or Load Error dialog
// (it would wait for a user).
struct NoRealSaveDialog : ::testing::Environment {
    static BOOL Refuse(CString&, UINT, int, LPCWSTR, int32_t*)
    {
        ADD_FAILURE() << "the save dialog was shown";
        return FALSE;
    }
    static BOOL RefuseLocate(CString&)
    {
        ADD_FAILURE() << "the Load Error dialog was shown";
        return FALSE;
    }
    void SetUp() override
    {
        SetImageSaveNamePrompt(Refuse);
        SetLocateFileTestHook(RefuseLocate);
    }
};
inline const bool g_noRealSaveDialog = (::testing::AddGlobalTestEnvironment(new NoRealSaveDialog), true);

// Answers the Load Error dialog: a new path (TRUE) or Cancel (empty path); counts the calls.
struct LocateAnswers {
    static inline CString next;
    static inline int calls = 0;
    static BOOL Answer(CString& path)
    {
        ++calls;
        if (next.IsEmpty()) return FALSE;
        path = next;
        next.Empty();
        return TRUE;
    }
    explicit LocateAnswers(const CString& newPath = CString())
    {
        next = newPath;
        calls = 0;
        m_old = SetLocateFileTestHook(Answer);
    }
    ~LocateAnswers() { SetLocateFileTestHook(m_old); }
    LocateFileTestHook m_old;
};

inline CString TempPath(LPCWSTR name) { return CString(TestTempDir().c_str()) + u"\\" + name; }

// A w x h image of the depth: a colour ramp; 32-bit images get a transparent left half.
inline HGLOBAL RampDib(int w, int h, int bits)
{
    HGLOBAL dib = CreateDib(w, h, 32);
    {
        DibLock lock(dib);
        BYTE* p = lock.Pixels();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, p += 4) {
                p[0] = static_cast<BYTE>(x * 255 / w);
                p[1] = static_cast<BYTE>(y * 255 / h);
                p[2] = static_cast<BYTE>((x * 7 + y * 13) & 0xFF);
                p[3] = x < w / 2 ? 0 : 255;
            }
    }
    if (bits == 32) return dib;
    CDIB image;
    image.SetDib(dib);
    image.ConvertTo24Bits(0xFFFFFF);
    HGLOBAL out = image.m_hDib;
    image.m_hDib = nullptr;
    return out;
}

inline bool SameBytes(const CString& a, const std::vector<BYTE>& bytes)
{
    std::vector<BYTE> now;
    return ReadFileBytes(u16(a.GetString()), now) && now == bytes;
}
