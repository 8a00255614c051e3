// The icon property sheet filled from a document, the bitmap-export options whose colour
// follows the mode at once, and the palette question whose third choice needs a palette of the
// pasted image; screenshots of each.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "tests/support/DialogItems.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/dialogs/IconOptionDialogs.h"
#include "iconmodel/IconObject.h"
#include "resources/icondialogs_ids.h"
#include <functional>

namespace {

// A document holding exactly the given formats.
void SetFormats(CIconDoc& document, std::initializer_list<CIconObject*> formats)
{
    // Formats the document already holds are deleted before the array is emptied, because removing
    // the pointers alone would not free the objects. The new formats go in as raw pointers, so
    // callers pass freshly allocated objects and do not delete them afterwards.
    for (INT_PTR i = 0; i < document.m_formats.GetSize(); ++i) delete document.m_formats[i];
    document.m_formats.RemoveAll();
    for (CIconObject* f : formats) document.m_formats.Add(f);
}

// Both calls run before each test, so every dialog opened here starts with the same look and
// framework message boxes go to the test support.
class IconOptionDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareDialogLook();
        RouteFrameworkMessageBoxes();
    }
};

TEST_F(IconOptionDialogsTest, PropertiesOfAnUntitledIconShowUntitledAndUndefined)
{
    CIconDoc document;
    // The two formats differ in size and depth, so a sheet filled from the wrong one shows up:
    // index 1 must give 48 x 48 at 32 bits, while index 0 would give 16 x 16 at 8 bits.
    SetFormats(document, {new CIconObject(8, 16, 16, 0, FALSE, FALSE), new CIconObject(32, 48, 48, 0, TRUE, FALSE)});
    CIconPropertySheet sheet;
    FillIconPropertySheet(sheet, document, 1);
    EXPECT_EQ(sheet.m_pageGeneral.m_formatNames.GetSize(), 2);
    EXPECT_EQ(u16(sheet.m_pageImage.m_strDimensions), u"48 x 48");
    EXPECT_EQ(u16(sheet.m_pageImage.m_strPixelDepth), u"32 Bits per pixel");

    // Control texts are copied out inside the callback because the page windows no longer exist
    // once the modal run has ended.
    u16 name, location, size, formats, firstFormat, dimensions;
    int listed = 0;
    EXPECT_EQ(RunModal(sheet,
                  [&](HWND d) {
                      HWND page = PropSheet_GetCurrentPageHwnd(d);
                      name = TextOf(page, IDC_PROPICON_FILENAME);
                      location = TextOf(page, IDC_PROPICON_LOCATION);
                      size = TextOf(page, IDC_PROPICON_DISK);
                      formats = TextOf(page, IDC_PROPICON_FORMATS);
                      listed = static_cast<int>(SendDlgItemMessageW(page, IDC_PROPICON_LIST, LB_GETCOUNT, 0, 0));
                      WCHAR item[128] = {};
                      SendDlgItemMessageW(page, IDC_PROPICON_LIST, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(item));
                      firstFormat = item;
                      SaveDialogScreenshot(d, "dialog_1340_icon_properties_general");
                      // Switching the page changes the current page window, so its handle is
                      // fetched again for the dimensions. The handle in page still belongs to the
                      // general page.
                      PropSheet_SetCurSel(d, nullptr, 1);
                      dimensions = TextOf(PropSheet_GetCurrentPageHwnd(d), IDC_PROPICON_DIMENSIONS);
                      SaveDialogScreenshot(d, "dialog_1341_icon_properties_format");
                      // OK is posted, not sent, so the sheet handles it only after this callback
                      // has returned.
                      PostMessageW(d, WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    EXPECT_EQ(name, u"<untitled>");
    EXPECT_EQ(location, u"<undefined>");
    EXPECT_EQ(size, u"<undefined>");
    EXPECT_EQ(formats, u"2 Formats:");
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(firstFormat, u16(static_cast<CIconObject*>(document.m_formats[0])->m_strCaption));
    EXPECT_EQ(dimensions, u"48 x 48");
}

TEST_F(IconOptionDialogsTest, PropertiesOfASavedIconSplitItsPath)
{
    const u16 path = TestTempDir() + u"\\Sample.ico";
    // The path must name a real file before the document takes it, so a failed write ends the test
    // here.
    ASSERT_TRUE(WriteFileBytes(path, "0123456789", 10));
    CIconDoc document;
    SetFormats(document, {new CIconObject(24, 32, 32, 0, FALSE, FALSE)});
    // FALSE keeps the temporary path out of the framework's recent file list.
    document.SetPathName(path.c_str(), FALSE);
    CIconPropertySheet sheet;
    FillIconPropertySheet(sheet, document, 0);
    EXPECT_EQ(u16(sheet.m_pageGeneral.m_strFileName), u"Sample.ico");
    // The location keeps its trailing backslash, so location and file name joined together give
    // the full path again.
    EXPECT_EQ(u16(sheet.m_pageGeneral.m_strLocation), TestTempDir() + u"\\");
    EXPECT_EQ(u16(sheet.m_pageGeneral.m_strFormats), u"1 Formats:");
    EXPECT_EQ(u16(sheet.m_pageImage.m_strPixelDepth), u"24 Bits per pixel");
}

TEST_F(IconOptionDialogsTest, BitmapOptionsEnableTheColourOnlyWhenTransparencyIsRemoved)
{
    CDialSaveIconAsBmpOptions dialog;
    dialog.m_nMode = 0;
    dialog.m_clrBackground = RGB(1, 2, 3);
    // Each flag starts at the opposite of its expected value, so a callback that never ran would
    // fail the checks below.
    bool colourBefore = true, labelBefore = true, colourAfter = false, colourBack = true;
    EXPECT_EQ(RunModal(dialog,
                  [&](HWND d) {
                      colourBefore = Enabled(d, IDC_ICONBMP_COLOR);
                      labelBefore = Enabled(d, IDC_ICONBMP_COLOR_LABEL);
                      // BM_CLICK is handled before the call returns, so the enabled state can be
                      // read on the very next line.
                      SendDlgItemMessageW(d, IDC_ICONBMP_REMOVE, BM_CLICK, 0, 0);
                      colourAfter = Enabled(d, IDC_ICONBMP_COLOR);
                      SaveDialogScreenshot(d, "dialog_1363_save_icon_as_bmp");
                      SendDlgItemMessageW(d, IDC_ICONBMP_PRESERVE, BM_CLICK, 0, 0);
                      colourBack = Enabled(d, IDC_ICONBMP_COLOR);
                      // Removal is chosen again before OK, so the mode read back is 1 and not the
                      // 0 the dialog started with.
                      SendDlgItemMessageW(d, IDC_ICONBMP_REMOVE, BM_CLICK, 0, 0);
                      SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
                  }),
              IDOK);
    EXPECT_FALSE(colourBefore);
    EXPECT_FALSE(labelBefore);
    EXPECT_TRUE(colourAfter);
    EXPECT_FALSE(colourBack);
    EXPECT_EQ(dialog.m_nMode, 1);
    // Switching the mode back and forth must leave the colour itself alone.
    EXPECT_EQ(dialog.m_clrBackground, RGB(1, 2, 3));
}

TEST_F(IconOptionDialogsTest, PaletteQuestionOffersReplacingOnlyForAPastedPalette)
{
    // The third case is the fallback: choice 2 is preset while replacing is not allowed, so the
    // button is disabled and the choice comes back as 0. The second case has the same choice with
    // replacing allowed and keeps 2.
    struct Case {
        int replaceAllowed, choice;
        bool replaceEnabled;
        int result;   // the choice read back
    } const cases[] = {{0, 0, false, 0}, {1, 2, true, 2}, {0, 2, false, 0}};
    for (const Case& c : cases) {
        CDialAskIconColorPaletteChanges dialog;
        dialog.m_bReplaceAllowed = c.replaceAllowed;
        dialog.m_nChoice = c.choice;
        // Starting from the wrong answer means the check passes only if the callback really read
        // the button.
        bool enabled = !c.replaceEnabled;
        RunModal(dialog, [&](HWND d) {
            enabled = Enabled(d, IDC_PALETTE_REPLACE);
            // Only the first case has both values at 0, so the screenshot is taken once.
            if (c.replaceAllowed == 0 && c.choice == 0) SaveDialogScreenshot(d, "dialog_1218_palette_question");
            SendDlgItemMessageW(d, IDC_PALETTE_NO_PROMPT, BM_CLICK, 0, 0);
            SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
        });
        EXPECT_EQ(enabled, c.replaceEnabled) << c.replaceAllowed;
        EXPECT_EQ(dialog.m_nChoice, c.result);
        EXPECT_EQ(dialog.m_bDoNotPrompt, 1);
    }
}

}  // namespace
