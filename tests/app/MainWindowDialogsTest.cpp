// The main window's own dialogs, shown and answered: adding a favourite, the two program-file
// notices and the new-version notice.
#include "tests/app/AppTestSupport.h"
#include "tests/shell/DialogScript.h"
#include "resources/mainwincmd_ids.h"
#include "resources/shelldialogs_ids.h"
#include "shell/MainFrameDialogs.h"

namespace {

// Copies a control's text through a fixed buffer: anything past 255 characters is cut off, and
// because the buffer starts zeroed a missing control gives an empty string.
u16 ItemText(HWND dialog, int id)
{
    WCHAR text[256] = {};
    ::GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

}  // namespace

// DoModal does not return until the dialog is answered, so each block sets up its script first.
// The first step copies what the dialog shows into locals, the second presses the button that ends
// it. The controls are gone after DoModal, so the checks read the copies and the dialog object's
// members.
TEST(MainWindowDialogs, AnsweredAsShown)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    {
        CDialAddFavorites dialog(u"Icon \"Blue\"", u"C:\\icons\\Blue.ico", w.frame);
        u16 shownName, shownPath;
        DialogScript script({[&](HWND d) {
                                 SaveShownDialog(d, "dialog_1201_add_favorite");
                                 shownName = ItemText(d, IDC_ADDFAV_NAME);
                                 shownPath = ItemText(d, IDC_ADDFAV_PATH);
                                 ::SetDlgItemTextW(d, IDC_ADDFAV_NAME, u"Mine");
                             },
                             PressButton(IDOK)});
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(shownName, u"Icon \"Blue\"");
        EXPECT_EQ(shownPath, u"C:\\icons\\Blue.ico");
        // The script typed "Mine" over the name given to the constructor, so this shows that OK
        // carries the edited text into m_name.
        EXPECT_EQ(u16(dialog.m_name.GetString()), u"Mine");
    }
    // the notice on a program file with extra data: OK opens it restricted (the default), the
    // other button in full
    for (int answer : {IDOK, IDCANCEL}) {
        CDialProgramInfoAppendedData dialog(w.frame);
        u16 caption, restricted, full;
        int defaultId = 0;
        DialogScript script({[&](HWND d) {
                                 // Both passes show the same dialog, so the picture is saved on
                                 // the first one only.
                                 if (answer == IDOK) SaveShownDialog(d, "dialog_1509_program_extra_data");
                                 caption = DialogScript::Caption(d);
                                 restricted = ItemText(d, IDOK);
                                 full = ItemText(d, IDCANCEL);
                                 // DM_GETDEFID packs a flag into the high word beside the button's
                                 // id, so the whole result would not compare equal to IDOK.
                                 defaultId = LOWORD(::SendMessageW(d, DM_GETDEFID, 0, 0));
                             },
                             PressButton(answer)});
        EXPECT_EQ(dialog.DoModal(), answer);
        EXPECT_EQ(Narrow(caption), "Program File with Extra Data");
        EXPECT_EQ(Narrow(restricted), "OK, open in Restricted Mode");
        EXPECT_EQ(Narrow(full), "Ignore, open in Full Mode");
        EXPECT_EQ(defaultId, IDOK);
    }
    {
        CDialProgramInfo dialog(w.frame);
        DialogScript script({[&](HWND d) {
                                 SaveShownDialog(d, "dialog_1388_program_info");
                                 ::CheckDlgButton(d, IDC_INFO_NOPROMPT, BST_CHECKED);
                             },
                             PressButton(IDOK)});
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The box is ticked in the control alone; the member turns true because OK carries the
        // state over.
        EXPECT_TRUE(dialog.m_doNotPrompt);
    }
    for (int answer : {IDYES, IDNO}) {
        CDialNewVersionUpdate dialog(u"Orvanta 9.1", w.frame);
        u16 shown;
        DialogScript script({[&](HWND d) {
                                 if (answer == IDYES) SaveShownDialog(d, "dialog_1591_new_version");
                                 shown = ItemText(d, IDC_NEW_VERSION_TEXT);
                             },
                             PressButton(answer)});
        // DoModal hands back the id of the pressed button, which is how a caller tells yes from
        // no.
        EXPECT_EQ(dialog.DoModal(), answer);
        EXPECT_EQ(shown, u"Orvanta 9.1");
    }
}
