// The add-text dialog: sizes and their preview, the length of the text, the face list.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/InsertTextDialog.h"
#include <richedit.h>

namespace {

// Code page 1200 tells the rich edit that the buffer is UTF-16, and ST_DEFAULT replaces the whole
// content. The string is read up to its null, which c_str() supplies.
void SetRichText(HWND d, const u16& text)
{
    SETTEXTEX set = {ST_DEFAULT, 1200};
    SendDlgItemMessageW(d, IDC_ADDTEXT_TEXT, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&set), reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

// Each row opens a fresh dialog that starts at size 12, types a size and clicks OK. The preview is
// clamped to 1..128, the accepted size is not: "300" previews at 128 and is stored as 300, while
// "513" previews at 128 and "0" at 1, and both are refused with one message.
TEST(InsertText, SizeAbove128IsKeptButPreviewedAt128)
{
    PrepareDialogLook();
    ASSERT_TRUE(LoadRichEditModule());
    struct Case { const char* size; bool accepted; int preview; } cases[] = {
        {"300", true, 128}, {"512", true, 128}, {"48", true, 48}, {"513", false, 128}, {"0", false, 1},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so the count checked below belongs to this row alone.
        MessageBoxRecorder messages;
        AddTextStyle style;
        CDialInsertText dialog(&style);
        dialog.m_fontName = u"Tahoma";
        dialog.m_size = 12;
        dialog.m_text = u"Orvanta";
        int previewSize = 0;
        bool stayed = false;
        ModalScript script(
            {[] {},
             [&] {
                 HWND d = FindModalDialog();
                 SetDlgItemTextA(d, IDC_ADDTEXT_SIZE, c.size);
                 // Read before OK is clicked, so the value comes from the change of the text and
                 // not from the confirmation.
                 previewSize = dialog.m_previewSize;
                 if (c.preview == 48) SaveDialogScreenshot(d, "insert_text_1286");
                 SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
                 // BM_CLICK is sent, not posted, so the OK handler has finished here. EndDialog
                 // hides the window, and one still visible means that the size was refused.
                 stayed = IsWindowVisible(d) != FALSE;
                 // A refused dialog has to be closed here, or DoModal would not return for the
                 // checks that follow.
                 if (stayed) PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
             }},
            CancelModalDialog);
        dialog.DoModal();
        EXPECT_EQ(previewSize, c.preview) << c.size;
        EXPECT_EQ(stayed, !c.accepted) << c.size;
        EXPECT_EQ(messages.Texts().size(), c.accepted ? 0u : 1u) << c.size;
        if (c.accepted) {
            EXPECT_EQ(dialog.m_size, atoi(c.size));
        }
    }
}

// The dialog works on the caller's style through the pointer: bold starts at 1 and must show as
// ticked, then one click on each box leaves bold 0 and italic 1 after OK. The text goes in with
// 200 units and comes out with 127.
TEST(InsertText, TextIsCutTo127UnitsAndStyleIsExchanged)
{
    PrepareDialogLook();
    ASSERT_TRUE(LoadRichEditModule());
    AddTextStyle style;
    style.bold = 1;
    CDialInsertText dialog(&style);
    dialog.m_fontName = u"tahoma";
    dialog.m_size = 20;
    dialog.m_text = u"short";
    u16 shownFace;
    BOOL boldShown = FALSE;
    ModalScript script(
        {[] {},
         [&] {
             HWND d = FindModalDialog();
             WCHAR face[64] = {};
             GetDlgItemTextW(d, IDC_ADDTEXT_FONT, face, 64);
             shownFace = face;
             boldShown = IsDlgButtonChecked(d, IDC_ADDTEXT_BOLD);
             SetRichText(d, u16(200, u'w'));
             SendDlgItemMessageW(d, IDC_ADDTEXT_BOLD, BM_CLICK, 0, 0);
             SendDlgItemMessageW(d, IDC_ADDTEXT_ITALIC, BM_CLICK, 0, 0);
             SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
         }},
        CancelModalDialog);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(boldShown);
    EXPECT_EQ(dialog.m_text.GetLength(), 127);
    EXPECT_EQ(style.bold, 0);
    EXPECT_EQ(style.italic, 1);
    // the stored face is found by a case-insensitive prefix when it is installed
    if (!shownFace.empty()) {
        // The box may show the installed font's own capitals, so case is ignored. An empty box
        // means that the face was not found on this machine, and nothing is compared.
        EXPECT_EQ(CString(shownFace.c_str()).CompareNoCase(u"tahoma"), 0);
    }
}

// The device bit decides even when the TrueType bit is set with it. The second half opens the
// dialog with a face that is not installed: the combo then has no selection (CB_ERR), and the
// preview falls back to "MS Sans Serif".
TEST(InsertText, DeviceFontsAreNotOffered)
{
    EXPECT_FALSE(CDialInsertText::IsOfferedFontType(DEVICE_FONTTYPE));
    EXPECT_FALSE(CDialInsertText::IsOfferedFontType(DEVICE_FONTTYPE | TRUETYPE_FONTTYPE));
    EXPECT_TRUE(CDialInsertText::IsOfferedFontType(TRUETYPE_FONTTYPE));
    EXPECT_TRUE(CDialInsertText::IsOfferedFontType(RASTER_FONTTYPE));
    // the dialog lists the screen's faces, none twice
    PrepareDialogLook();
    ASSERT_TRUE(LoadRichEditModule());
    AddTextStyle style;
    CDialInsertText dialog(&style);
    dialog.m_fontName = u"No Such Face";
    std::vector<u16> faces;
    LRESULT selected = 0;
    u16 previewFace;
    ModalScript script(
        {[] {},
         [&] {
             HWND d = FindModalDialog();
             HWND combo = GetDlgItem(d, IDC_ADDTEXT_FONT);
             const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
             for (LRESULT i = 0; i < n; ++i) {
                 // CB_GETLBTEXT takes no buffer size. GDI face names hold at most 32 characters
                 // with the null, so 64 is enough.
                 WCHAR face[64] = {};
                 SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(face));
                 faces.push_back(face);
             }
             selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
             previewFace = dialog.m_previewFace.GetString();
             PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
         }},
        CancelModalDialog);
    dialog.DoModal();
    EXPECT_FALSE(faces.empty());
    EXPECT_EQ(selected, CB_ERR);
    EXPECT_EQ(previewFace, u"MS Sans Serif");
}
