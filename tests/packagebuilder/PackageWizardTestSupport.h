// What the tests of the package wizard and its progress dialog share: a fake icon list, small
// icons, the answers to the message boxes and the other seams, and the installer's own reader
// to read a package back.
#pragma once
#include "tests/support/TestSupport.h"
#include "tests/support/TestProfile.h"
#include "tests/packagebuilder/PackageDump.h"
#include "tests/support/DialogScript.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "common/CompileLog.h"
#include "common/DrawPrimitives.h"
#include "common/TempFiles.h"
#include "fx/Collections.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "packagebuilder/InstallPayload.h"
#include "packagebuilder/PackageWizard.h"
#include "resources/packagebuilder_ids.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the wizard's pages and the dialogs they show (see DialogScript): a step may pump
// messages itself (waiting for the build thread); no other step runs meanwhile.
struct PageScript : DialogScript {
    explicit PageScript(std::vector<Step> steps) : DialogScript(std::move(steps), true) {}
};

// The list of a library view: icons in list order and their selection.
class FakeIconList : public IPackageIconList {
public:
    std::vector<std::unique_ptr<CIconGroup>> icons;
    std::vector<bool> selected;

    int GetIconCount() const override { return int(icons.size()); }
    bool IsIconSelected(int i) const override { return selected.at(size_t(i)); }
    void SelectAllIcons() override { selected.assign(icons.size(), true); }
    CIconGroup* GetIcon(int i) const override { return icons.at(size_t(i)).get(); }
};

// An icon of one size × size 32-bit image whose bytes follow from seed.
std::unique_ptr<CIconGroup> MakeTestIcon(const char16_t* name, int seed, int size = 32)
{
    auto icon = std::make_unique<CIconGroup>();
    icon->m_strName = name;
    CQvIcon image;
    EXPECT_TRUE(image.Create(size, size, 0, TRUE));
    auto* bytes = static_cast<BYTE*>(GlobalLock(image.GetRecord()));
    const SIZE_T total = GlobalSize(image.GetRecord());
    *reinterpret_cast<BITMAPINFOHEADER*>(bytes) = Dib32Header(size, 2 * size);
    for (SIZE_T i = 40; i < total; ++i) bytes[i] = BYTE(i * 7 + seed);
    GlobalUnlock(image.GetRecord());
    EXPECT_TRUE(icon->AddImage(&image));
    return icon;
}

FakeIconList MakeList(std::initializer_list<const char16_t*> names, std::initializer_list<bool> selection)
{
    FakeIconList list;
    int seed = 1;
    for (const char16_t* name : names) list.icons.push_back(MakeTestIcon(name, seed++));
    list.selected = selection;
    return list;
}

// Answers the message boxes by their text; records every box and every beep.
struct Answers {
    static inline std::vector<u16> texts;
    static inline std::vector<UINT> beeps;
    static inline std::vector<u16> asked;      // paths of the overwrite question
    static inline std::vector<u16> opened;     // "verb path" of the package starts
    static inline std::function<int(const u16&)> answer;
    static inline bool overwrite = true;

    MessageBoxTestHook oldBox;
    AskOverwritePackageFn oldAsk;
    OpenPackageFn oldOpen;
    PackageBeepFn oldBeep;

    Answers()
    {
        texts.clear();
        beeps.clear();
        asked.clear();
        opened.clear();
        answer = [](const u16&) { return 1; };
        overwrite = true;
        oldBox = SetMessageBoxTestHook([](LPCWSTR text, int) {
            texts.push_back(text);
            return answer(text);
        });
        oldAsk = SetAskOverwritePackageHook([](LPCWSTR path, CWnd*) {
            asked.push_back(path);
            return overwrite;
        });
        oldOpen = SetOpenPackageHook([](LPCWSTR verb, LPCWSTR path) { opened.push_back(u16(verb) + u" " + path); });
        oldBeep = SetPackageBeepHook([](UINT type) { beeps.push_back(type); });
    }
    ~Answers()
    {
        SetMessageBoxTestHook(oldBox);
        SetAskOverwritePackageHook(oldAsk);
        SetOpenPackageHook(oldOpen);
        SetPackageBeepHook(oldBeep);
    }
    static bool Asked(const u16& start)
    {
        for (const u16& t : texts)
            if (t.compare(0, start.size(), start) == 0) return true;
        return false;
    }
};

u16 String(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.GetString();
}

u16 Formatted(UINT id, const u16& argument)
{
    CString text;
    text.Format(CString(String(id).c_str()), argument.c_str());
    return text.GetString();
}

u16 ControlText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    const int n = control ? GetWindowTextLengthW(control) : 0;
    std::vector<WCHAR> text(size_t(n) + 1);
    if (control) GetWindowTextW(control, text.data(), n + 1);
    return text.data();
}

void SetControlText(HWND dialog, int id, const u16& text) { SetDlgItemTextW(dialog, id, text.c_str()); }
void Click(HWND dialog, int id) { SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }
void SetCheck(HWND dialog, int id, bool on)
{
    if ((IsDlgButtonChecked(dialog, id) == BST_CHECKED) != on) Click(dialog, id);
}

// The page number of a wizard page from its caption ("... Step n of 5"), 0 for another window.
int PageOf(HWND dialog)
{
    const u16 caption = PageScript::Caption(dialog);
    const size_t at = caption.find(u"Step ");
    return at == u16::npos ? 0 : caption[at + 5] - u'0';
}

// Pumps messages until the condition holds or the time runs out.
bool WaitFor(const std::function<bool()>& condition, DWORD ms = 20000)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > ms) return false;
        PumpMessages(20);
        Sleep(5);
    }
    return true;
}

// A fresh folder of the test's own.
u16 FreshFolder(const char16_t* name)
{
    const u16 folder = TestTempDir() + u"\\" + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

} // namespace
