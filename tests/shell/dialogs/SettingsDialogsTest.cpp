// The association warning and the language-module message, shown as the user sees them.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "tests/support/DialogItems.h"
#include "resources/settings_ids.h"
#include "shell/dialogs/LanguageErrorDialog.h"
#include "shell/dialogs/WarnTypesDialog.h"

namespace {

}  // namespace

TEST(SettingsDialogs, WarnTypesExchangesItsBoxesAndCloseKeepsThem)
{
    PrepareDialogLook();
    // Close ends the dialog with its own button id rather than IDOK, yet it must store the boxes
    // just as OK does. Both ways out therefore run the same checks.
    struct Case { int button; INT_PTR result; } cases[] = {{IDC_WARNTYPES_CLOSE, IDC_WARNTYPES_CLOSE}, {IDOK, IDOK}};
    for (const Case& c : cases) {
        CDialWarnTypes dialog;
        // The first and third types are on and the second is off, so a box tied to the wrong
        // member shows up in the states read on opening.
        dialog.m_typesIco = TRUE;
        dialog.m_typesIcl = FALSE;
        dialog.m_typesIcn = TRUE;
        UINT shown[5] = {};
        ModalScript script(
            {
                [] {},
                [&] {
                    HWND d = FindModalDialog();
                    if (c.button == IDC_WARNTYPES_CLOSE) SaveDialogScreenshot(d, "warn_types_1384");
                    const int ids[5] = {IDC_WARNTYPES_ICO, IDC_WARNTYPES_ICL, IDC_WARNTYPES_ICN, IDC_WARNTYPES_NOPROMPT,
                                        IDC_WARNTYPES_AUTOCORRECT};
                    // The states are read before any click, so they show what the members put into
                    // the boxes. IsDlgButtonChecked gives 1 for a ticked box and 0 for a clear
                    // one.
                    for (int i = 0; i < 5; ++i) shown[i] = IsDlgButtonChecked(d, ids[i]);
                    // the user ticks "Do not prompt", unticks the Mac icons and leaves
                    SendDlgItemMessageW(d, IDC_WARNTYPES_NOPROMPT, BM_CLICK, 0, 0);
                    // BM_CLICK toggles a box. The prompt box goes from 0 to 1 and this one from 1
                    // to 0, while the ICO and autocorrect boxes are left alone and must keep their
                    // values.
                    SendDlgItemMessageW(d, IDC_WARNTYPES_ICN, BM_CLICK, 0, 0);
                    SendDlgItemMessageW(d, c.button, BM_CLICK, 0, 0);
                },
            },
            CancelModalDialog);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(shown[0], 1u);
        EXPECT_EQ(shown[1], 0u);
        EXPECT_EQ(shown[2], 1u);
        EXPECT_EQ(shown[3], 0u);
        EXPECT_EQ(shown[4], 0u);
        EXPECT_TRUE(dialog.m_doNotPrompt) << c.button;
        EXPECT_FALSE(dialog.m_typesIcn) << c.button;
        EXPECT_TRUE(dialog.m_typesIco) << c.button;
        EXPECT_FALSE(dialog.m_autoCorrect) << c.button;
    }
}

TEST(SettingsDialogs, LanguageMessageNamesTheLanguageAndTheVersion)
{
    PrepareDialogLook();
    // The first text must appear unchanged in the name control, and the second has to be built
    // into the sentence about the current version.
    CDialLngDllVersionError dialog(u"Deutsch (ResGer.dll)", u"6.95");
    u16 name, text;
    ModalScript script(
        {
            [] {},
            [&] {
                HWND d = FindModalDialog();
                SaveDialogScreenshot(d, "language_dll_error_1431");
                name = TextOf(d, IDC_LANGERROR_NAME);
                text = TextOf(d, IDC_LANGERROR_TEXT);
                // OK is posted and not sent, so this step can finish before the dialog handles it
                // and closes.
                PostMessageW(d, WM_COMMAND, IDOK, 0);
            },
        },
        CancelModalDialog);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(name, u"Deutsch (ResGer.dll)");
    EXPECT_NE(text.find(u"The current version is 6.95."), u16::npos) << Narrow(text);
    EXPECT_EQ(text.find(u"%s"), u16::npos);
}
