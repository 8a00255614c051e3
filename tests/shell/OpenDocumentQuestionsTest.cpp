// The open routine's questions: what each starts with, what it gives back, and how it looks.
#include "tests/shell/DialogScript.h"
#include "shell/OpenDocumentQuestions.h"
#include "resources/docframes_ids.h"

namespace {

// Checks the question dialogs by running them modally with a script. A test sets the dialog's
// members, builds the script and calls DoModal, which blocks while the steps run on the live
// window. Early steps read the starting state into locals, later ones change controls and press a
// button, and the return code and the members are checked afterwards. The script must exist before
// DoModal, or nothing would close the dialog. Screenshot steps save a picture of the dialog at
// that point.
DialogScript::Step Screenshot(const char* name)
{
    return [name](HWND dialog) { EXPECT_TRUE(SaveShownDialog(dialog, name)); };
}

}  // namespace

// The preset 2 means pasting, which is not possible here, so the dialog has to disable that button
// and fall back to the new icon instead of starting on an answer that cannot be given.
TEST(OpenDocumentQuestions, TransferOptionsWithoutPastingStartOnTheNewIcon)
{
    CDialAskTransferFromPhotoshopOptions dialog;
    dialog.m_choice = 2;
    dialog.m_pastePossible = FALSE;
    bool pasteDisabled = false, focusOnNewIcon = false;
    // The step writes to the locals by reference, which works because they outlive both the script
    // and DoModal.
    DialogScript script({[&](HWND d) {
                            pasteDisabled = !::IsWindowEnabled(::GetDlgItem(d, IDC_TRANSFER_PASTE));
                            focusOnNewIcon = ::GetFocus() == ::GetDlgItem(d, IDC_TRANSFER_NEW_ICON);
                        },
                        Screenshot("dialog_transfer_options"),
                        [](HWND d) {
                            ::CheckRadioButton(d, IDC_TRANSFER_NEW_ICON, IDC_TRANSFER_PASTE, IDC_TRANSFER_NEW_IMAGE);
                            ::CheckDlgButton(d, IDC_ASK_NOPROMPT, BST_CHECKED);
                        },
                        PressButton(IDOK)});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(pasteDisabled);
    EXPECT_TRUE(focusOnNewIcon);
    // The middle radio button, the new image, gives 1. Neither the preset 2 nor the fallback may
    // come back after the user has chosen.
    EXPECT_EQ(dialog.m_choice, 1);
    EXPECT_TRUE(dialog.m_doNotPrompt);
}

// The preset member decides which radio button has the focus at the start, and the button checked
// at OK is written back to it.
TEST(OpenDocumentQuestions, RadioQuestionsFocusThePresetAnswer)
{
    {
        CDialAskTransferFromPhotoshopIconType dialog;
        dialog.m_type = 1;
        bool focusOnMac = false;
        DialogScript script({[&](HWND d) { focusOnMac = ::GetFocus() == ::GetDlgItem(d, IDC_TRANSFER_TYPE_MAC); },
                            Screenshot("dialog_transfer_icon_type"), PressButton(IDOK)});
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(focusOnMac);
        // No step touched the buttons, so OK returns the preset unchanged.
        EXPECT_EQ(dialog.m_type, 1);
    }
    {
        CDialAskOpenBitmapWindowType dialog;
        dialog.m_type = 0;
        bool focusOnEditor = false;
        DialogScript script({[&](HWND d) { focusOnEditor = ::GetFocus() == ::GetDlgItem(d, IDC_WINDOW_TYPE_EDITOR); },
                            Screenshot("dialog_window_type"),
                            [](HWND d) {
                                ::CheckRadioButton(d, IDC_WINDOW_TYPE_EDITOR, IDC_WINDOW_TYPE_VIEWER, IDC_WINDOW_TYPE_VIEWER);
                            },
                            PressButton(IDOK)});
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(focusOnEditor);
        // Changed from 0, the editor, to 1, the viewer, by the step that moved the check mark.
        EXPECT_EQ(dialog.m_type, 1);
    }
}

// These dialogs report the answer by their return code, and the box is a separate result that must
// be read whichever button ended them.
TEST(OpenDocumentQuestions, YesNoQuestionsShowThePathAndKeepTheirCheckBox)
{
    {
        DialAskOpenImageStrip dialog;
        dialog.m_path = u"C:\\images\\bar.png";
        u16 shown;
        DialogScript script({[&](HWND d) {
                                // Zeroed, so the text compares as empty if the control gives
                                // nothing.
                                WCHAR text[MAX_PATH] = {};
                                ::GetDlgItemTextW(d, IDC_ASK_PATH, text, MAX_PATH);
                                shown = text;
                            },
                            Screenshot("dialog_open_strip"),
                            [](HWND d) { ::CheckDlgButton(d, IDC_ASK_NOPROMPT, BST_CHECKED); }, PressButton(IDCANCEL)});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(Narrow(shown), "C:\\images\\bar.png");
        EXPECT_TRUE(dialog.m_doNotPrompt);   // kept with "No" too
    }
    {
        CDialAskToCreateDoc dialog;
        dialog.m_path = u"C:\\icons\\new.ico";
        DialogScript script({Screenshot("dialog_create_doc"), PressButton(IDC_ASK_NO)});
        // No has a button of its own here and ends the dialog with that id, so callers can tell it
        // from IDCANCEL.
        EXPECT_EQ(dialog.DoModal(), IDC_ASK_NO);
    }
    {
        CDialAskForCulEdition dialog;
        DialogScript script({Screenshot("dialog_cul_edition"), [](HWND d) { ::CheckDlgButton(d, IDC_ASK_NOPROMPT, BST_CHECKED); },
                            PressButton(IDOK)});
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(dialog.m_doNotPrompt);
    }
}
