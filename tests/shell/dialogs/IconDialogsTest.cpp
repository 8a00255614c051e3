// The icon dialogs: naming limits, format lists, the export mode, the buttons that end them,
// the icon chooser and the batch-merge options.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "tests/support/DialogItems.h"
#include "iconmodel/IconGroup.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/BatchMergeDialog.h"
#include "shell/dialogs/ChangeIconDialog.h"
#include "shell/dialogs/IconDialogs.h"
#include <memory>

namespace {

// Types the text into the control as the keyboard would, one character at a time.
void TypeInto(HWND control, const u16& text)
{
    // WM_CHAR is used because the limit of an edit control applies to typed characters; text set
    // with SetDlgItemTextW would get past it. The last argument, 1, is the repeat count.
    SetFocus(control);
    for (char16_t c : text) SendMessageW(control, WM_CHAR, c, 1);
}

// Runs the dialog: step() sees the open dialog and ends it.
}  // namespace

TEST(IconDialogs, NamesTakeAtMost120Characters)
{
    PrepareDialogLook();
    struct Case {
        const char* shot;
        std::function<CDialLibraryName*()> make;
    } cases[] = {
        {"add_icon_to_lib_1206", [] { return new CDialAddIconToLib; }},
        {"add_image_to_lib_1208", [] { return new CDialAddImageToLib; }},
        {"add_mac_icon_to_lib_1493", [] { return new CDialAddIconToLibMac; }},
        {"add_image_object_to_lib_1501", [] { return new CDialAddNewImageObjectToLib; }},
        {"add_image_convert_to_lib_1207", [] { return new CDialAddNewImageConvertToLib; }},
    };
    // One character more than allowed, so the last one has to be dropped.
    const u16 typed(121, u'n');
    for (const Case& c : cases) {
        std::unique_ptr<CDialLibraryName> dialog(c.make());
        size_t shown = 0;
        EXPECT_EQ(RunModal(*dialog,
                            [&](HWND d) {
                                TypeInto(GetDlgItem(d, IDC_LIBNAME_NAME), typed);
                                shown = TextOf(d, IDC_LIBNAME_NAME).size();
                                SaveDialogScreenshot(d, c.shot);
                                Press(d, IDOK);
                            }),
                  IDOK)
            << c.shot;
        // The limit is checked twice: in the control while the dialog is open, and in the member
        // that OK fills from it.
        EXPECT_EQ(shown, 120u) << c.shot;
        EXPECT_EQ(dialog->m_name.GetLength(), 120) << c.shot;
    }
}

TEST(IconDialogs, FormatListsAndTheirFirstSelection)
{
    PrepareDialogLook();
    struct Case {
        std::function<CDialLibraryName*()> make;
        int items;
        // -1 means that the combo box opens with nothing selected.
        int selectedAtOpening;
        u16 firstItem;
    } cases[] = {
        {[] { return new CDialAddIconToLibMac; }, 3, 0, u"Macintosh® Icon (ICNS)"},
        {[] { return new CDialAddNewImageObjectToLib; }, 13, 0, u"Windows Bitmap (BMP)"},
        {[] { return new CDialAddNewImageConvertToLib; }, 13, -1, u"Windows Bitmap (BMP)"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CDialLibraryName> dialog(c.make());
        // -2 is neither a valid index nor the "nothing selected" value, so a step that did not run
        // cannot pass for either.
        LRESULT items = 0, selected = -2;
        u16 first, last;
        RunModal(*dialog, [&](HWND d) {
            HWND combo = GetDlgItem(d, IDC_LIBNAME_FORMAT);
            items = SendMessageW(combo, CB_GETCOUNT, 0, 0);
            selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
            WCHAR text[128] = {};
            SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            first = text;
            // The buffer is used again, which is why the first text was copied out before.
            SendMessageW(combo, CB_GETLBTEXT, items - 1, reinterpret_cast<LPARAM>(text));
            last = text;
            Press(d, IDOK);
        });
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(selected, c.selectedAtOpening);
        EXPECT_EQ(first, c.firstItem);
        // OK without touching the list returns the opening selection. For the convert dialog that
        // is -1, so whoever uses the index must be ready for it.
        EXPECT_EQ(dialog->m_formatIndex, c.selectedAtOpening);
        if (c.items == 13) {
            EXPECT_EQ(last, u"X11 PixMap (XPM)");
        }
    }
    CDialExportMacIconsFormat mac;
    // Starts at another value than the one picked below, so the 1 read at the end can come only
    // from the combo box.
    mac.m_formatIndex = 2;
    EXPECT_EQ(RunModal(mac,
                        [](HWND d) {
                            SaveDialogScreenshot(d, "export_mac_format_1496");
                            // CB_SETCURSEL sends no selection notification, so the dialog has to
                            // read the index from the combo box when it closes.
                            SendDlgItemMessageW(d, IDC_LIBNAME_FORMAT, CB_SETCURSEL, 1, 0);
                            Press(d, IDOK);
                        }),
              IDOK);
    EXPECT_EQ(mac.m_formatIndex, 1);
}

// Mode 1 groups the icons in a library and needs its name; mode 0 writes them separately and does
// not. Each round opens in one mode and switches to the other. From 1, the name is enabled and has
// the focus, the click on "separate" disables the library controls, and OK returns 0. From 0, all
// of this is reversed.
TEST(IconDialogs, ExportModeEnablesTheLibraryName)
{
    PrepareDialogLook();
    for (int mode : {0, 1}) {
        CDialExtractIconsDragDrop dialog;
        dialog.m_mode = mode;
        dialog.m_fileName = u"Exported";
        BOOL enabledAtOpening = FALSE, enabledAfterClick = FALSE, focusOnName = FALSE;
        RunModal(dialog, [&](HWND d) {
            if (mode == 1) SaveDialogScreenshot(d, "extract_icons_1213");
            enabledAtOpening = IsWindowEnabled(GetDlgItem(d, IDC_LIBNAME_NAME));
            focusOnName = GetFocus() == GetDlgItem(d, IDC_LIBNAME_NAME);
            Press(d, mode == 1 ? IDC_EXTRACT_SEPARATE : IDC_EXTRACT_GROUPED);
            enabledAfterClick = IsWindowEnabled(GetDlgItem(d, IDC_EXTRACT_ICL_TEXT));
            Press(d, IDOK);
        });
        EXPECT_EQ(enabledAtOpening, mode == 1);
        EXPECT_EQ(focusOnName, mode == 1);
        EXPECT_EQ(enabledAfterClick, mode == 0);
        // 1 - mode is the other of the two modes, the one just clicked.
        EXPECT_EQ(dialog.m_mode, 1 - mode);
    }
}

TEST(IconDialogs, ButtonsEndTheDialogsWithTheirIds)
{
    PrepareDialogLook();
    struct Case {
        const char* shot;
        std::function<CDialog*()> make;
        // Both the button to press and the result expected from DoModal.
        int button;
    } cases[] = {
        {"ask_create_icl_1235", [] { return new CDialAskToCreateIcl(u"C:\\Icons\\Missing library.icl"); }, IDC_ASKCREATEICL_NO},
        {nullptr, [] { return new CDialAskToCreateIcl(u"C:\\x.icl"); }, IDOK},
        {"delete_icons_1270", [] { return new CDialDeleteIcons; }, IDOK},
        {"change_trash_icon_1247", [] { return new CDialChangeTrashIcon; }, IDC_TRASH_EMPTY},
        {nullptr, [] { return new CDialChangeTrashIcon; }, IDC_TRASH_FULL},
        {nullptr, [] { return new CDialAddImageToLib; }, IDC_ADDIMAGE_CONVERT},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CDialog> dialog(c.make());
        u16 path;
        EXPECT_EQ(RunModal(*dialog,
                            [&](HWND d) {
                                if (c.shot) SaveDialogScreenshot(d, c.shot);
                                // Read before the press, because the dialog ends with it. The text
                                // is compared only for the dialog that shows a path.
                                path = TextOf(d, IDC_ASKCREATEICL_PATH);
                                Press(d, c.button);
                            }),
                  c.button);
        // The null check has to come first: a std::string must not be built from a null pointer.
        if (c.shot && std::string(c.shot) == "ask_create_icl_1235") {
            EXPECT_EQ(path, u"C:\\Icons\\Missing library.icl");
        }
    }
}

TEST(IconDialogs, ChangeIconListsTheIconsOfTheFile)
{
    PrepareDialogLook();
    const u16 dll = BuildPath(u"pe-i686\\orvtesticons.dll");
    const u16 noIcons = TestTempDir() + u"\\plain.txt";
    ASSERT_TRUE(WriteFileBytes(noIcons, "no icons here", 13));

    // a file with icons: one item per icon, the chosen one returned
    {
        CDialChangeIcon dialog;
        dialog.m_path = dll.c_str();
        // A position other than 0, so that the selection at opening proves that the stored index
        // was used.
        dialog.m_iconIndex = 2;
        LRESULT count = 0, selected = -1;
        bool itemsAreIcons = true;
        EXPECT_EQ(RunModal(dialog,
                            [&](HWND d) {
                                SaveDialogScreenshot(d, "change_icon_1246");
                                HWND list = GetDlgItem(d, IDC_CHANGEICON_LIST);
                                count = SendMessageW(list, LB_GETCOUNT, 0, 0);
                                selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
                                for (LRESULT i = 0; i < count; ++i) {
                                    // The item data of each entry must point to an icon group with
                                    // at least one image. It is looked at while the dialog is open
                                    // and not kept afterwards.
                                    auto* icon = reinterpret_cast<CIconGroup*>(SendMessageW(list, LB_GETITEMDATA, i, 0));
                                    itemsAreIcons = itemsAreIcons && icon && icon->GetImageCount() > 0;
                                }
                                // LB_SETCURSEL sends no selection notification either, so the 4
                                // expected below must be read from the list at OK.
                                SendMessageW(list, LB_SETCURSEL, 4, 0);
                                Press(d, IDOK);
                            }),
                  IDOK);
        EXPECT_EQ(count, 7);
        EXPECT_EQ(selected, 2);
        EXPECT_TRUE(itemsAreIcons);
        EXPECT_EQ(dialog.m_iconIndex, 4);
    }
    // a file without icons leaves the list empty; OK gives the path with index 0
    {
        CDialChangeIcon dialog;
        dialog.m_path = noIcons.c_str();
        // Deliberately not 0: with an empty list OK has to reset the index instead of handing back
        // the old one.
        dialog.m_iconIndex = 3;
        // Starts at -1, so that the 0 expected below is known to come from the list.
        LRESULT count = -1;
        EXPECT_EQ(RunModal(dialog,
                            [&](HWND d) {
                                count = SendDlgItemMessageW(d, IDC_CHANGEICON_LIST, LB_GETCOUNT, 0, 0);
                                Press(d, IDOK);
                            }),
                  IDOK);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(dialog.m_path, CString(noIcons.c_str()));
        EXPECT_EQ(dialog.m_iconIndex, 0);
    }
    // typing a new path lists its icons with the first one selected; "Restore Default..." hidden
    {
        CDialChangeIcon dialog;
        // Opens on the file without icons, so the seven items found later can come only from the
        // new path.
        dialog.m_path = noIcons.c_str();
        dialog.m_hideRestore = 1;
        LRESULT count = 0, selected = -1;
        BOOL restoreVisible = TRUE;
        RunModal(dialog, [&](HWND d) {
            restoreVisible = IsWindowVisible(GetDlgItem(d, IDC_CHANGEICON_RESTORE));
            // The spaces around the path must not keep the file from being found. The list is read
            // right after this call, without pumping messages, so it has to be filled while the
            // text is being set.
            SetDlgItemTextW(d, IDC_CHANGEICON_PATH, (u"  " + dll + u" ").c_str());
            count = SendDlgItemMessageW(d, IDC_CHANGEICON_LIST, LB_GETCOUNT, 0, 0);
            selected = SendDlgItemMessageW(d, IDC_CHANGEICON_LIST, LB_GETCURSEL, 0, 0);
            Press(d, IDOK);
        });
        EXPECT_FALSE(restoreVisible);
        EXPECT_EQ(count, 7);
        EXPECT_EQ(selected, 0);
        EXPECT_EQ(dialog.m_iconIndex, 0);
    }
}

TEST(IconDialogs, RestoreDefaultEmptiesThePathWhenConfirmed)
{
    PrepareDialogLook();
    const u16 dll = BuildPath(u"pe-i686\\orvtesticons.dll");
    // With answer 1 the dialog ends by itself with IDOK, an empty path and index 0. With answer 2
    // it stays open and the test has to cancel it.
    for (int answer : {1, 2}) {
        MessageBoxAnswers answers(answer);
        CDialChangeIcon dialog;
        dialog.m_path = dll.c_str();
        dialog.m_iconIndex = 3;
        const INT_PTR result = RunModal(dialog, [&](HWND d) {
            Press(d, IDC_CHANGEICON_RESTORE);
            // Cancel is pressed only if the dialog is still the one on top; after a confirmed
            // restore it has already ended.
            if (FindModalDialog() == d) Press(d, IDCANCEL);
        });
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_EQ(answers.Texts()[0], u"Restore standard Windows folder icon?");
        if (answer == 1) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(dialog.m_path.IsEmpty());
            EXPECT_EQ(dialog.m_iconIndex, 0);
        } else {
            EXPECT_EQ(result, IDCANCEL);
        }
    }
}

TEST(IconDialogs, BatchMergeRefusesSizesOutsideItsRange)
{
    PrepareDialogLook();
    // The range is 8 to 1536, both ends included; the rows take each end and its neighbour
    // outside.
    struct Case { const char* width; bool accepted; } cases[] = {{"7", false}, {"8", true}, {"1536", true}, {"1537", false}};
    for (const Case& c : cases) {
        // A refused size has to bring up exactly one message, an accepted one none.
        MessageBoxRecorder messages;
        CDialBatchMergeImages dialog;
        // Selects resizing from the start. In the test below, pressing the resize button leads to
        // the same mode and enables the width field.
        dialog.m_sizeMode = 1;
        bool open = false;
        RunModal(dialog, [&](HWND d) {
            SetDlgItemTextA(d, IDC_MERGE_WIDTH, c.width);
            Press(d, IDOK);
            // An ended dialog is hidden first and destroyed later, so the handle alone does not
            // tell whether it is still open. Still open means that the size was refused.
            open = IsWindow(d) && IsWindowVisible(d);
            if (open) Press(d, IDCANCEL);
        });
        EXPECT_EQ(open, !c.accepted) << c.width;
        EXPECT_EQ(messages.Texts().size(), c.accepted ? 0u : 1u) << c.width;
        if (c.accepted) {
            // For a refused width there is nothing to compare, as that dialog was cancelled.
            EXPECT_EQ(dialog.m_width, atoi(c.width));
        }
    }
}

TEST(IconDialogs, BatchMergeEnablingAndSquare)
{
    PrepareDialogLook();
    CDialBatchMergeImages dialog;
    // Two different sizes, so that it shows which one is copied when the square box is ticked.
    dialog.m_width = 40;
    dialog.m_height = 30;
    // Each value starts as the opposite of what is expected, so the test fails if the step does
    // not run.
    BOOL colorAtOpening = TRUE, colorAfter = FALSE, widthAtOpening = TRUE, widthAfter = FALSE;
    u16 heightAfterSquare, widthAfterTyping;
    RunModal(dialog, [&](HWND d) {
        colorAtOpening = IsWindowEnabled(GetDlgItem(d, IDC_MERGE_COLOR));
        widthAtOpening = IsWindowEnabled(GetDlgItem(d, IDC_MERGE_WIDTH));
        // These two clicks enable the colour and the size fields. They also leave m_transparency
        // and m_sizeMode at 1, as checked at the end.
        Press(d, IDC_MERGE_REMOVE);
        Press(d, IDC_MERGE_RESIZE);
        colorAfter = IsWindowEnabled(GetDlgItem(d, IDC_MERGE_COLOR));
        widthAfter = IsWindowEnabled(GetDlgItem(d, IDC_MERGE_WIDTH));
        // Ticking the box copies the width to the height, so 40 by 30 becomes 40 by 40. From then
        // on the fields follow each other: the 64 set as height appears as width too, and OK
        // returns 64 for both.
        Press(d, IDC_MERGE_SQUARE);
        heightAfterSquare = TextOf(d, IDC_MERGE_HEIGHT);
        SetDlgItemTextW(d, IDC_MERGE_HEIGHT, u"64");
        widthAfterTyping = TextOf(d, IDC_MERGE_WIDTH);
        SaveDialogScreenshot(d, "batch_merge_1510");
        Press(d, IDOK);
    });
    EXPECT_FALSE(colorAtOpening);
    EXPECT_FALSE(widthAtOpening);
    EXPECT_TRUE(colorAfter);
    EXPECT_TRUE(widthAfter);
    EXPECT_EQ(heightAfterSquare, u"40");
    EXPECT_EQ(widthAfterTyping, u"64");
    EXPECT_EQ(dialog.m_width, 64);
    EXPECT_EQ(dialog.m_height, 64);
    EXPECT_TRUE(dialog.m_square);
    EXPECT_EQ(dialog.m_transparency, 1);
    EXPECT_EQ(dialog.m_sizeMode, 1);
}
