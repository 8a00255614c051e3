// Keys typed in an icon library window through the program's message loop: F12 asks for Revert
// and Alt+F9 for the installable package, both through the library window's accelerators.
#include "iconlib/IconLibView.h"
#include "tests/app/AppTestSupport.h"
#include "globals/AppSettings.h"
#include "iconlib/IconLibDoc.h"
#include "shell/frame/DocumentFrames.h"
#include "tests/support/DialogScript.h"
#include "tests/support/KeyInput.h"

TEST(LibraryKeys, F12AsksForRevertAndAltF9ForThePackageBuilder)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    auto* pTemplate = new CMultiDocTemplate(IDR_TEMPLATE_ICL, RUNTIME_CLASS(CFileIclDoc), RUNTIME_CLASS(CFileIclMDI),
                                            RUNTIME_CLASS(CFileIclView));
    w.app.AddDocTemplate(pTemplate);
    const AppSettingsValues saved = AppSettings;
    AppSettings.reorganiseAuto = 0;
    auto* doc = dynamic_cast<CFileIclDoc*>(pTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    CFileIclView* view = doc->GetView();
    ASSERT_NE(view, nullptr);
    PumpMessages(30);
    // what the commands do is tested with them; here that the keys reach them
    keyinput::CommandRecorder toMain(w.frame->m_hWnd, {33394, 32824});

    const struct {
        const char* name;
        keyinput::KeyStroke key;
        UINT command;
    } cases[] = {
        {"F12", {{}, VK_F12}, 33394},
        {"Alt+F9", {{VK_MENU}, VK_F9}, 32824},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript guard({});
        // a key that another test program's window took on the shared desktop is pressed again
        for (int attempt = 0; attempt < 3 && toMain.seen.empty(); ++attempt) {
            keyinput::TakeForeground(w.frame->m_hWnd);
            view->GetList().SetFocus();
            PumpMessages(10);
            keyinput::Press(w.app, c.key);
        }
        EXPECT_EQ(toMain.seen, std::vector<UINT>{c.command});
        toMain.seen.clear();
    }
    doc->SetModifiedFlag(FALSE);
    w.app.CloseAllDocuments(FALSE);
    PumpMessages(10);
    AppSettings = saved;
}
