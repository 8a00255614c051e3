// Keys typed in an icon library window through the program's message loop: F12 reverts a changed
// library to its file (after the question) and Alt+F9 starts the package builder's wizard, both
// through the library window's accelerators.
#include "tests/support/PumpUntil.h"
#include "iconlib/IconLibView.h"
#include "tests/app/AppTestSupport.h"
#include "globals/AppSettings.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"
#include "shell/frame/DocumentFrames.h"
#include "tests/iconmodel/IconTestImages.h"
#include "tests/support/KeyInput.h"

namespace {

// Writes a library of the named icons, each one 32 x 32 image, at path.
void WriteLibrary(const u16& path, std::initializer_list<const char16_t*> names)
{
    const u16 ico = TestTempDir() + u"\\keys_icon.ico";
    const Bytes bytes = MakeIcoFile(1, {RecordEntry(MakePatternRecord(32, 32, 32), 32, 32, 32)});
    ASSERT_TRUE(WriteFileBytes(ico, bytes.data(), bytes.size()));
    CObArray icons;
    for (const char16_t* name : names) {
        CObArray read;
        LoadIcoFile(CString(ico.c_str()), read);
        ASSERT_EQ(read.GetSize(), 1);
        static_cast<CIconGroup*>(read[0])->m_strName = name;
        icons.Add(read[0]);
    }
    EXPECT_EQ(WriteIconLibraryFile(path.c_str(), icons, TRUE), kLibraryWritten);
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
}

CFileIclView* ActiveLibraryView(CMDIFrameWnd* frame)
{
    CMDIChildWnd* child = frame->MDIGetActive();
    return child ? dynamic_cast<CFileIclView*>(child->GetActiveView()) : nullptr;
}

// Presses the key with the library's list focused until a dialog came up; its caption.
u16 PressForDialog(MainWindowFixture& w, CFileIclView* view, const keyinput::KeyStroke& key, UINT answer)
{
    return keyinput::PressForDialog(
        w.app, w.frame->m_hWnd, [view] { view->GetList().SetFocus(); }, key,
        [answer](HWND d) { ::PostMessageW(d, WM_COMMAND, answer, 0); });
}

}  // namespace

TEST(LibraryKeys, F12RevertsAChangedLibraryAndAltF9StartsThePackageBuilder)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    auto* pTemplate = new CMultiDocTemplate(IDR_TEMPLATE_ICL, RUNTIME_CLASS(CFileIclDoc), RUNTIME_CLASS(CFileIclMDI),
                                            RUNTIME_CLASS(CFileIclView));
    w.app.AddDocTemplate(pTemplate);
    // the program opens the reverted file again as a library
    w.app.m_open = [&](LPCWSTR path) { return pTemplate->OpenDocumentFile(path); };
    const AppSettingsValues saved = AppSettings;
    AppSettings.reorganiseAuto = 0;
    const u16 path = TestTempDir() + u"\\keys_revert.icl";
    WriteLibrary(path, {u"Alpha", u"Beta", u"Gamma"});
    auto* doc = dynamic_cast<CFileIclDoc*>(pTemplate->OpenDocumentFile(path.c_str()));
    ASSERT_NE(doc, nullptr);
    CFileIclView* view = doc->GetView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetList().GetCount(), 3);
    PumpMessages(30);

    // a change: an icon taken out of the list
    view->GetList().DeleteString(0);
    doc->SetModifiedFlag(TRUE);

    // F12, answered No: the window keeps the change
    EXPECT_FALSE(PressForDialog(w, view, {{}, VK_F12}, IDNO).empty());
    PumpMessages(10);
    EXPECT_EQ(ActiveLibraryView(w.frame), view);
    EXPECT_EQ(view->GetList().GetCount(), 2);
    EXPECT_TRUE(doc->IsModified());

    // F12, answered Yes: the library window shows what its file holds again
    EXPECT_FALSE(PressForDialog(w, view, {{}, VK_F12}, IDYES).empty());
    CFileIclView* reverted = nullptr;
    ASSERT_TRUE(PumpFor("a library window of the file's three icons to take the changed one's place", [&] {
        reverted = ActiveLibraryView(w.frame);
        return reverted && reverted->GetList().GetCount() == 3;
    }));
    EXPECT_EQ(reverted->GetList().GetCount(), 3);
    auto* revertedDoc = dynamic_cast<CFileIclDoc*>(reverted->GetDocument());
    ASSERT_NE(revertedDoc, nullptr);
    EXPECT_FALSE(revertedDoc->IsModified());
    EXPECT_EQ(u16(revertedDoc->GetPathName().GetString()), path);
    // the changed window is gone: one library window is open
    int libraries = 0;
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;) {
        pTemplate->GetNextDoc(pos);
        ++libraries;
    }
    EXPECT_EQ(libraries, 1);

    // Alt+F9: the package builder's wizard comes up on its first page, and is cancelled
    const u16 wizard = PressForDialog(w, reverted, {{VK_MENU}, VK_F9}, IDCANCEL);
    EXPECT_NE(wizard.find(u"Step 1 of 5"), u16::npos) << Narrow(wizard);

    w.app.CloseAllDocuments(FALSE);
    PumpMessages(10);
    AppSettings = saved;
}
