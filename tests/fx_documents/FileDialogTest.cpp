// The file dialog: several files picked into the caller's buffer come back in the order they
// were picked; the hooks see the filter change and may refuse a name.
#include "tests/fx_documents/FxDocTestSupport.h"
#include <cderr.h>
#include <algorithm>

namespace {

// A dialog that, once up, does what the test scripted: each step runs on a later tick of a
// timer of the dialog, so that the dialog has handled the step before.
class CScriptedFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    std::vector<std::function<void(CScriptedFileDialog&)>> m_steps;
    std::vector<UINT> m_typeChanges;
    int m_nameChecks = 0;
    int m_refuseNames = 0;   // names refused before one is taken

protected:
    void OnInitDone() override
    {
        s_self = this;
        s_next = 0;
        ::SetTimer(GetDialogWindow(), 1, 50, Tick);
    }
    void OnTypeChange() override { m_typeChanges.push_back(m_ofn.nFilterIndex); }
    BOOL OnFileNameOK() override
    {
        m_nameChecks++;
        return m_nameChecks <= m_refuseNames;
    }

private:
    static void CALLBACK Tick(HWND hWnd, UINT, UINT_PTR, DWORD)
    {
        CScriptedFileDialog* self = s_self;
        if (!self) return;
        if (s_next < self->m_steps.size()) {
            self->m_steps[s_next++](*self);
        } else if (++s_idle > 100) {
            ::KillTimer(hWnd, 1);
            ::PostMessageW(hWnd, WM_COMMAND, IDCANCEL, 0);   // never hang a test
        }
    }
    static inline CScriptedFileDialog* s_self = nullptr;
    static inline size_t s_next = 0;
    static inline int s_idle = 0;
};

// The file-name box of the Explorer-style dialog.
const int kFileNameBox = 0x47C;   // cmb13
const int kFileNameEdit = 0x480;  // edt1

void TypeName(CScriptedFileDialog& dlg, LPCWSTR text)
{
    dlg.SetControlText(kFileNameBox, text);
    dlg.SetControlText(kFileNameEdit, text);
}

}  // namespace

TEST(FxFileDialog, SeveralFilesPickedComeBackInOrderThroughTheCallersBuffer)
{
    const u16 dir = TestTempDir() + u"\\pick";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    for (const char16_t* name : {u"a.ico", u"b.ico", u"c.ico"}) ASSERT_TRUE(WriteFileBytes(dir + u"\\" + name, "x", 1));

    CScriptedFileDialog dlg(TRUE, u"ico", nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                            u"Icons (*.ico)|*.ico|All Files (*.*)|*.*||");
    std::vector<WCHAR> buffer(66817, 0);   // the caller's own, large buffer
    dlg.m_ofn.lpstrFile = buffer.data();
    dlg.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    dlg.m_ofn.lpstrInitialDir = dir.c_str();
    dlg.m_refuseNames = 1;
    dlg.m_steps = {
        // another filter: the hook hears of it with the new index
        [](CScriptedFileDialog& d) {
            HWND hCombo = ::GetDlgItem(d.GetDialogWindow(), 0x470);   // cmb1, the filter list
            ::SendMessageW(hCombo, CB_SETCURSEL, 1, 0);
            ::SendMessageW(d.GetDialogWindow(), WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK),
                           reinterpret_cast<LPARAM>(hCombo));
        },
        [](CScriptedFileDialog& d) { TypeName(d, u"\"c.ico\" \"a.ico\" \"b.ico\""); },
        // the first OK is refused by the hook: the dialog stays
        [](CScriptedFileDialog& d) { ::PostMessageW(d.GetDialogWindow(), WM_COMMAND, IDOK, 0); },
        [](CScriptedFileDialog& d) { TypeName(d, u"\"c.ico\" \"a.ico\" \"b.ico\""); },
        [](CScriptedFileDialog& d) { ::PostMessageW(d.GetDialogWindow(), WM_COMMAND, IDOK, 0); },
    };
    ASSERT_EQ(dlg.DoModal(), IDOK) << CommDlgExtendedError();
    EXPECT_EQ(dlg.m_typeChanges, (std::vector<UINT>{2}));
    EXPECT_EQ(dlg.m_nameChecks, 2);
    std::vector<u16> picked;
    POSITION pos = dlg.GetStartPosition();
    while (pos) picked.push_back(dlg.GetNextPathName(pos).Str());
    std::vector<u16> expected = {dir + u"\\c.ico", dir + u"\\a.ico", dir + u"\\b.ico"};
    ASSERT_EQ(picked.size(), expected.size());
    for (size_t i = 0; i < picked.size(); i++)
        EXPECT_EQ(CString(picked[i].c_str()).CompareNoCase(expected[i].c_str()), 0) << Narrow(picked[i]);
    EXPECT_EQ(CString(dlg.GetPathName()).CompareNoCase(expected[0].c_str()), 0);
    EXPECT_EQ(dlg.m_ofn.lpstrFile, buffer.data());
}

TEST(FxFileDialog, ASaveDialogReturnsOnePathAndItsParts)
{
    const u16 dir = TestTempDir() + u"\\save";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    CScriptedFileDialog dlg(FALSE, u"tico", u"untitled", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                            u"Icon Projects (*.tico)|*.tico||");
    dlg.m_ofn.lpstrInitialDir = dir.c_str();
    dlg.m_steps = {
        [](CScriptedFileDialog& d) { TypeName(d, u"project"); },
        [](CScriptedFileDialog& d) { ::PostMessageW(d.GetDialogWindow(), WM_COMMAND, IDOK, 0); },
    };
    ASSERT_EQ(dlg.DoModal(), IDOK) << CommDlgExtendedError();
    EXPECT_EQ(dlg.GetPathName().CompareNoCase((dir + u"\\project.tico").c_str()), 0) << Narrow(dlg.GetPathName().Str());
    EXPECT_EQ(dlg.GetFileName().Str(), u"project.tico");
    EXPECT_EQ(dlg.GetFileExt().Str(), u"tico");
    EXPECT_EQ(dlg.GetFileTitle().Str(), u"project");
}

TEST(FxFileDialog, OpensCentredOnTheWindowThatOpenedIt)
{
    // left alone, the system puts the dialog at the screen's top left corner, over the owner's
    // menu and bars
    const struct { int x, y, w, h; } owners[] = {{40, 30, 900, 650}, {300, 250, 700, 500}};
    int shot = 0;
    for (const auto& o : owners) {
        HWND owner = ::CreateWindowExW(0, u"STATIC", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, o.x, o.y, o.w, o.h,
                                       nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        CScriptedFileDialog dlg(TRUE, u"ico", nullptr, OFN_HIDEREADONLY, u"Icons (*.ico)|*.ico||");
        dlg.m_ofn.hwndOwner = owner;
        static RECT placed;
        static int shotNumber;
        shotNumber = ++shot;
        dlg.m_steps = {
            [](CScriptedFileDialog& d) {
                ::GetWindowRect(d.GetDialogWindow(), &placed);
                RECT screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
                SaveScreenScreenshot(screen, shotNumber == 1 ? "file-dialog-centred-1" : "file-dialog-centred-2");
            },
            [](CScriptedFileDialog& d) { ::PostMessageW(d.GetDialogWindow(), WM_COMMAND, IDCANCEL, 0); },
        };
        placed = RECT{};
        dlg.DoModal();
        RECT ownerRect;
        ::GetWindowRect(owner, &ownerRect);
        ::DestroyWindow(owner);
        ASSERT_GT(placed.right, placed.left);
        MONITORINFO mi = {sizeof mi};
        ::GetMonitorInfoW(::MonitorFromRect(&ownerRect, MONITOR_DEFAULTTONEAREST), &mi);
        const int w = placed.right - placed.left, h = placed.bottom - placed.top;
        // centred on the owner, moved no further than needed to stay on the work area
        const int x = std::clamp<int>((ownerRect.left + ownerRect.right) / 2 - w / 2, mi.rcWork.left, mi.rcWork.right - w);
        const int y = std::clamp<int>((ownerRect.top + ownerRect.bottom) / 2 - h / 2, mi.rcWork.top, mi.rcWork.bottom - h);
        EXPECT_EQ(placed.left, x) << o.x << "," << o.y;
        EXPECT_EQ(placed.top, y) << o.x << "," << o.y;
    }
}
