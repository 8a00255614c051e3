// The program's main window with its Librarian bar, real icon editor windows and the icon
// library's template: what the tests of the Librarian's commands that reach other windows share.
#pragma once
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "tests/librarian/LibrarianTestSupport.h"
#include <vector>
#include "common/DrawPrimitives.h"
#include "fx/CmdUI.h"
#include "iconeditor/IconDoc.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibView.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"
#include "librarian/LibrarianAdd.h"
#include "librarian/LibrarianInstall.h"
#include "librarian/LibraryBar.h"
#include "shell/AppHooks.h"
#include "shell/frame/DocumentFrames.h"
#include "tests/support/CmdUiProbe.h"

using namespace iconviewtest;
using libtest::LibrarianRoot;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// The bar's clock, moved by the tests.
DWORD g_now = 100000;
DWORD TestClock() { return g_now; }

// Installed before the main window is made, so that the window makes the program's Librarian.
struct LibrarianBeforeWindow {
    ShellHooks savedHooks = g_shellHooks;
    DWORD (*savedClock)() = CLibraryBar::s_clock;
    IIconSourceView* (*savedSourceView)(CWnd*) = g_pfnIconSourceView;
    int savedVisible = AppSettings.librarianVisible;
    LibrarianBeforeWindow()
    {
        CLibraryBar::s_clock = TestClock;
        AppSettings.librarianVisible = 1;
        // the icon list views answer for themselves; the bar through the Librarian's links
        g_pfnIconSourceView = [](CWnd* window) -> IIconSourceView* { return dynamic_cast<IIconSourceView*>(window); };
        InstallLibrarianBar();
        InstallLibrarianAddLinks();
    }
    ~LibrarianBeforeWindow()
    {
        g_shellHooks = savedHooks;
        CLibraryBar::s_clock = savedClock;
        g_pfnIconSourceView = savedSourceView;
        AppSettings.librarianVisible = savedVisible;
    }
};

// An icon of named images for a library: each image a solid square of its size and colour.
struct IconSpec {
    const char16_t* name;
    std::vector<std::pair<int, uint32_t>> images;
};

struct EditorAndLibrarian {
    LibrarianRoot root;
    LibrarianBeforeWindow installed;
    IconViewFixture editor;
    CMultiDocTemplate* libraries = nullptr;
    CLibraryBar* bar = nullptr;

    explicit EditorAndLibrarian(LPCWSTR name) : root(name)
    {
        libraries = new CMultiDocTemplate(104, RUNTIME_CLASS(CFileIclDoc), RUNTIME_CLASS(CFileIclMDI), RUNTIME_CLASS(CFileIclView));
        editor.app.AddDocTemplate(libraries);
        bar = g_libraryBar;
        if (bar && editor.frame) {
            editor.frame->ShowControlBar(bar, TRUE, FALSE);
            bar->m_dockWidth = 500;
            editor.frame->RecalcLayout();
            PumpMessages(20);
        }
    }
    ~EditorAndLibrarian()
    {
        // the test's changes to the shown library are not written back
        if (g_libraryBar) g_libraryBar->m_libraryModified = false;
    }
    bool Ready() const { return editor.frame && bar && bar->m_hWnd; }

    // Writes a library of the icons at the path below the root.
    CString WriteLibrary(LPCWSTR name, const std::vector<IconSpec>& icons)
    {
        const CString path = root.Path(name);
        CObArray groups;
        for (const IconSpec& spec : icons) {
            const u16 ico = TestTempDir() + u"\\addwin_icon.ico";
            std::vector<IcoEntrySpec> entries;
            for (const auto& [size, argb] : spec.images) {
                const uint32_t colour = argb;
                entries.push_back(RecordEntry(MakeIconRecord(size, size, 32,
                                                             [colour](int, int i) -> BYTE { return static_cast<BYTE>(colour >> (i % 4 * 8)); },
                                                             [](int, int) -> BYTE { return 0; }),
                                              size, size, 32));
            }
            const Bytes bytes = MakeIcoFile(1, entries);
            WriteFileBytes(ico, bytes.data(), bytes.size());
            CObArray read;
            LoadIcoFile(CString(ico.c_str()), read);
            EXPECT_EQ(read.GetSize(), 1);
            for (INT_PTR i = 0; i < read.GetSize(); ++i) {
                static_cast<CIconGroup*>(read[i])->m_strName = spec.name;
                groups.Add(read[i]);
            }
        }
        EXPECT_EQ(WriteIconLibraryFile(path, groups, TRUE), kLibraryWritten);
        for (INT_PTR i = 0; i < groups.GetSize(); ++i) delete static_cast<CIconGroup*>(groups[i]);
        return path;
    }
    // Selects the tree node of the path and lets the bar load it.
    void Show(const CString& path)
    {
        // the root's children are read anew: the test makes its files after the bar
        CLibTreeCtrl& tree = bar->m_tree;
        if (tree.m_rootItem && path.CompareNoCase(root.root) != 0) {
            tree.SelectItem(tree.m_rootItem);
            tree.ExpandNode(tree.m_rootItem, TVE_COLLAPSE);
            tree.ExpandNode(tree.m_rootItem, TVE_EXPAND);
        }
        tree.SelectPath(path, FALSE);
        g_now += 10;
        bar->OnIdleUpdate();
        g_now += 250;
        bar->OnIdleUpdate();
        PumpMessages(10);
    }
    // Selects the icons at the indexes of the shown library, the list side active.
    void SelectIcons(std::initializer_list<int> indexes)
    {
        bar->m_iconList.SelectAllItems(FALSE);
        for (int i : indexes) bar->m_iconList.SetSel(i, TRUE);
        bar->m_focusSide = 1;
    }
    // Selects the named file of the shown folder, the list side active.
    void SelectFile(LPCWSTR name)
    {
        for (int i = 0; i < bar->m_fileList.GetItemCount(); ++i) {
            const CExplorerElement* e = bar->m_fileList.GetElement(i);
            bar->m_fileList.SetItemState(i, e && e->m_strName == name ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
        bar->RecountSelection();
        bar->m_focusSide = 1;
    }
    BOOL Enabled(UINT id)
    {
        CmdUiProbe probe(id);
        return bar->RunOwnCommand(id, &probe) && probe.enabled;
    }
    void Run(UINT id)
    {
        bar->RunOwnCommand(id, nullptr);
        PumpMessages(10);
    }
    CIconDoc* ActiveIconDocument()
    {
        CMDIChildWnd* child = editor.frame->MDIGetActive();
        CView* view = child ? child->GetActiveView() : nullptr;
        return view ? dynamic_cast<CIconDoc*>(view->GetDocument()) : nullptr;
    }
};

// The colour (0xRRGGBB) of a pixel of a bitmap.
DWORD BitmapPixel(CBitmap* bitmap, int x, int y)
{
    if (!bitmap || !bitmap->m_hObject) return 0xDEADBEEF;
    BITMAP info = {};
    ::GetObjectW(bitmap->m_hObject, sizeof info, &info);
    BITMAPINFO bi = Dib32Info(info.bmWidth, -info.bmHeight);
    std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    HDC dc = ::GetDC(nullptr);
    const int rows = ::GetDIBits(dc, static_cast<HBITMAP>(bitmap->m_hObject), 0, info.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, dc);
    if (rows != info.bmHeight) return 0xDEADBEEF;
    return pixels[static_cast<size_t>(y) * info.bmWidth + x] & 0xFFFFFF;
}

}  // namespace
