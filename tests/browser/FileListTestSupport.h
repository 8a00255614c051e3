// Shared by the file-list control tests: a host window that plays the list's owner (browser,
// Librarian or found files), a list that counts the elements it frees, and fixture files.
#pragma once
#include "tests/browser/BrowserTestSupport.h"
#include "browser/FileListCtrl.h"
#include "browser/FileListPictures.h"
#include "common/DrawPrimitives.h"
#include "fx/fx.h"
#include <map>

namespace filelisttest {

// The owner window: answers the list's questions as the given kind of owner and records the
// focus flag. Optional handlers run on its timer and on WM_APP.
class CHostWnd : public CWnd, public IFileListOwner {
public:
    explicit CHostWnd(int kind) : m_kind(kind) {}
    int GetFileListOwnerKind() const override { return m_kind; }
    CString GetFileListOwnerFolder() const override { return m_folder; }
    void OnFileListFocus() override { ++m_focusCount; }
    BOOL PreTranslateMessage(MSG* msg) override { return m_onPreTranslate ? m_onPreTranslate(*msg) : FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && m_onTimer) {
            m_onTimer();
            return 0;
        }
        if (message == WM_APP && m_onApp) {
            m_onApp();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override
    {
        if (m_deleteSelf) delete this;
    }
    int m_kind;
    CString m_folder;
    int m_focusCount = 0;
    bool m_deleteSelf = false;
    std::function<void()> m_onTimer;
    std::function<void()> m_onApp;
    std::function<BOOL(const MSG&)> m_onPreTranslate;   // TRUE: the message is taken there
};

// A list that counts how often each element is freed (and frees it like the real list).
class CCountingList : public CExplorerListCtrl {
public:
    void DeleteItemData(CExplorerElement* e) override
    {
        ++m_freed[e];
        CExplorerListCtrl::DeleteItemData(e);
    }
    // Items of the last listing whose previews came from the folder's pack.
    int PackServed() const { return m_nPackServed; }
    std::map<const void*, int> m_freed;
};

// The list styles and normal image list of a display mode, as the owners set them.
inline void ApplyViewMode(CExplorerListCtrl& list, int mode)
{
    // Small icons are the 32-pixel kind icons of the icon view.
    static const DWORD styles[4] = {LVS_ICON, LVS_ICON, LVS_LIST, LVS_REPORT};
    list.m_nViewMode = mode;
    DWORD style = static_cast<DWORD>(GetWindowLongW(list.m_hWnd, GWL_STYLE));
    style = (style & ~LVS_TYPEMASK) | styles[mode];
    SetWindowLongW(list.m_hWnd, GWL_STYLE, static_cast<LONG>(style));
    if (mode == 0) {
        list.SetImageList(&list.m_imlThumbs, LVSIL_NORMAL);
        list.m_bThumbImageList = 1;
        list.SetIconSpacing(ThumbnailSize().cx + 8, ThumbnailSize().cy + 24);
    } else {
        list.SetImageList(&list.m_imlLarge, LVSIL_NORMAL);
        list.m_bThumbImageList = 0;
    }
    list.RebuildItems();
}

// A shown owner window of the kind with its list (details mode, seven columns).
struct Host {
    CHostWnd owner;
    CCountingList list;
    explicit Host(int kind, int width = 760, int height = 520) : owner(kind)
    {
        owner.CreateEx(0, AfxRegisterWndClass(0), u"file list host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, width, height,
                       nullptr, nullptr);
        RECT r;
        owner.GetClientRect(&r);
        list.m_nViewMode = 3;
        list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, r, &owner, 100);
        static const char16_t* const headings[7] = {u"Name", u"Ext", u"Size", u"Date", u"Info", u"Type", u"Location"};
        for (int c = 0; c < 7; ++c) list.InsertColumn(c, headings[c], LVCFMT_LEFT, 100);
    }
    ~Host()
    {
        if (owner.m_hWnd) owner.DestroyWindow();
        PumpMessages();
    }
    std::vector<u16> Names() const
    {
        std::vector<u16> names;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            const CExplorerElement* e = list.GetElement(i);
            names.push_back(e ? e->m_strName.GetString() : u"<none>");
        }
        return names;
    }
};

inline void WriteText(const u16& path, const char* text)
{
    WriteFileBytes(path, text, strlen(text));
}

// An ICO of one icon with the given square 32-bit images.
inline Bytes IcoBytes(std::initializer_list<int> sizes)
{
    std::vector<Bytes> images;
    for (int s : sizes) {
        Bytes img(40 + s * s * 4 + ((s + 31) / 32) * 4 * s, 0);
        const BITMAPINFOHEADER h = Dib32Header(s, s * 2);
        memcpy(img.data(), &h, 40);
        for (int i = 0; i < s * s; ++i) {
            BYTE* p = img.data() + 40 + i * 4;
            p[0] = static_cast<BYTE>(i * 3);
            p[1] = 0x80;
            p[2] = static_cast<BYTE>(255 - i);
            p[3] = 0xFF;
        }
        images.push_back(img);
    }
    Bytes out(6 + 16 * images.size());
    out[2] = 1;
    out[4] = static_cast<BYTE>(images.size());
    uint32_t offset = static_cast<uint32_t>(out.size());
    int k = 0;
    for (int s : sizes) {
        BYTE* d = out.data() + 6 + 16 * k;
        d[0] = static_cast<BYTE>(s);
        d[1] = static_cast<BYTE>(s);
        d[4] = 1;
        d[6] = 32;
        const uint32_t n = static_cast<uint32_t>(images[k].size());
        memcpy(d + 8, &n, 4);
        memcpy(d + 12, &offset, 4);
        offset += n;
        ++k;
    }
    for (const Bytes& img : images) out.insert(out.end(), img.begin(), img.end());
    return out;
}

inline void WriteBytes(const u16& path, const Bytes& bytes)
{
    WriteFileBytes(path, bytes.data(), bytes.size());
}

// Pumps the host's messages until the list has no preview left to build (at most steps).
inline int BuildAllPreviews(CExplorerListCtrl& list, int steps = 5000)
{
    int n = 0;
    while (n < steps && list.LoadNextPreview()) ++n;
    return n;
}

}  // namespace filelisttest
