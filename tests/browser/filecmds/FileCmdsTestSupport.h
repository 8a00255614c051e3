// Shared by the file-command tests: a folder of the test's own, a list view of elements as the
// file lists hold them, and the message boxes answered and recorded.
#pragma once
#include "tests/browser/BrowserTestSupport.h"
#include "browser/ExplorerElement.h"
#include "browser/FileCommands.h"
#include "fx/fx.h"
#include "ui/MessageBox.h"
#include <commctrl.h>
#include <memory>

namespace filecmdstest {

// Texts of the message boxes shown while it lives; every box is answered with OK.
struct MessageRecorder {
    static inline std::vector<u16>* s_texts = nullptr;
    std::vector<u16> texts;
    MessageBoxTestHook previous;
    MessageRecorder() : previous(SetMessageBoxTestHook(Record)) { s_texts = &texts; }
    ~MessageRecorder()
    {
        SetMessageBoxTestHook(previous);
        s_texts = nullptr;
    }
    static int Record(LPCWSTR text, int)
    {
        if (s_texts) s_texts->push_back(text ? text : u"");
        return 1;
    }
    std::string Joined() const
    {
        std::string all;
        for (const u16& t : texts) all += Narrow(t) + "\n";
        return all;
    }
};

inline void Touch(const u16& path, const char* text = "x") { ASSERT_TRUE(WriteFileBytes(path, text, strlen(text))); }

// A top-level window holding a report list view whose items carry elements, as the file lists
// hold them.
class ElementList {
public:
    ElementList()
    {
        m_host = CreateWindowExW(0, u"STATIC", u"list host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        m_list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 400, 300,
                                 m_host, nullptr, nullptr, nullptr);
        LVCOLUMNW column = {};
        column.mask = LVCF_WIDTH;
        column.cx = 200;
        SendMessageW(m_list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    }
    ~ElementList() { DestroyWindow(m_host); }
    HWND Window() const { return m_list; }
    HWND Host() const { return m_host; }

    // Adds an item; the path is folder\name (the parent entry keeps the folder's parent).
    int Add(const u16& folder, const u16& name, int flags, bool selected = false)
    {
        auto e = std::make_unique<CExplorerElement>();
        e->m_nFlags = flags;
        e->m_strName = name.c_str();
        e->m_strPath = (folder + u"\\" + name).c_str();
        e->m_strFolder = (folder + u"\\").c_str();
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(m_elements.size());
        item.pszText = const_cast<LPWSTR>(e->m_strName.GetString());
        item.lParam = reinterpret_cast<LPARAM>(e.get());
        const int index = static_cast<int>(SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        m_elements.push_back(std::move(e));
        Select(index, selected);
        return index;
    }
    void Select(int index, bool selected)
    {
        LVITEMW lv = {};
        lv.stateMask = LVIS_SELECTED;
        lv.state = selected ? LVIS_SELECTED : 0;
        SendMessageW(m_list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&lv));
    }
    bool Selected(int index) const
    {
        return (SendMessageW(m_list, LVM_GETITEMSTATE, index, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    }
    // The selection as a string of 0 and 1 in item order.
    std::string States() const
    {
        std::string s;
        for (size_t i = 0; i < m_elements.size(); ++i) s += Selected(static_cast<int>(i)) ? '1' : '0';
        return s;
    }
    void SetStates(const std::string& states)
    {
        for (size_t i = 0; i < states.size(); ++i) Select(static_cast<int>(i), states[i] == '1');
    }

private:
    HWND m_host = nullptr;
    HWND m_list = nullptr;
    std::vector<std::unique_ptr<CExplorerElement>> m_elements;
};

// A file of the list, as the file commands take it.
inline FileItemRef File(const u16& path) { return {path.c_str(), ELEMENT_FILE}; }

}  // namespace filecmdstest
