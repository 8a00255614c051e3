// The adjustment dialogs as the view sees them: a spy window stands in for the view and records
// every preview it is sent with a copy of the block; the rotate and resize dialogs' values and
// limits; screenshots of each dialog.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "tests/support/DialogItems.h"
#include "iconeditor/dialogs/AdjustDialogs.h"
#include "iconeditor/dialogs/IconImageCommands.h"
#include "resources/icondialogs_ids.h"
#include <commctrl.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Preview {
    int kind;
    std::vector<int32_t> block;
};

// A window that records the previews sent to it; the block's length is given by its kind.
class PreviewSpy {
public:
    PreviewSpy()
    {
        // A function-local static is initialized once per process, while a spy is built for each
        // test. Registering the same class name again would fail, so the lambda must not run per
        // object.
        static ATOM atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = u"AdjustPreviewSpy";
            return RegisterClassW(&wc);
        }();
        (void)atom;
        m_window = CreateWindowW(u"AdjustPreviewSpy", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        // The pointer is stored only after CreateWindowW has returned, so messages sent during
        // creation reach Proc while the user data is still zero. The window then holds this
        // object's address, so a spy must not be copied.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~PreviewSpy() { DestroyWindow(m_window); }
    HWND Window() const { return m_window; }
    std::vector<Preview> previews;
    // Needs at least one recorded preview, as back() on an empty vector is undefined. The
    // reference lasts until the next preview is added.
    const Preview& Last() const { return previews.back(); }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_QV_EFFECTPREVIEW) {
            auto* self = reinterpret_cast<PreviewSpy*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            // Indexed by kind: kind 1 copies four values, kind 7 copies five. Entry 0 is a filler
            // so that kinds serve as indexes directly. A kind outside 1 to 7 is recorded with an
            // empty block and its pointer is not read. A new kind needs an entry here and a wider
            // range check below.
            static const int lengths[] = {0, 4, 2, 1, 1, 2, 1, 5};
            const int kind = static_cast<int>(wParam);
            const int length = kind >= 1 && kind <= 7 ? lengths[kind] : 0;
            const auto* block = reinterpret_cast<const int32_t*>(lParam);
            if (self) self->previews.push_back({kind, std::vector<int32_t>(block, block + length)});
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    HWND m_window = nullptr;
};

int SliderPos(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0)); }

// The user drags the slider to a position.
void MoveSlider(HWND dialog, int id, int position)
{
    HWND slider = GetDlgItem(dialog, id);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    // TBM_SETPOS moves the thumb without telling the parent, so the notification a drag would
    // cause is sent by hand, with the position in the high word and the slider's handle in lParam.
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
}

void Click(HWND dialog, int id) { SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }

// GoogleTest builds a new fixture for each test, so the spy starts without previews and the block
// as zeros. Tests that run several dialogs clear the spy between them.
class AdjustDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareDialogLook();
        RouteFrameworkMessageBoxes();
    }
    PreviewSpy spy;
    int32_t block[8] = {};
};

// Position and value differ by 100 here: 250 is past the top of the range, so the slider stops at
// 200, the value becomes 100 and the preview is {100, 0}. The edit keeps the text as typed. Moving
// the slider to where it already stands must add no second preview.
TEST_F(AdjustDialogsTest, ATypedValueBeyondTheRangeMovesTheSliderToItsEndAndAnUnmovedSliderSendsNothing)
{
    CDialIconAdjustBrightnessContrast dialog;
    dialog.m_pParams = block;
    dialog.m_hTarget = spy.Window();
    u16 shown;
    int position = -1;
    size_t previewsAfterTyping = 0;
    EXPECT_EQ(RunModal(dialog,
                  [&](HWND d) {
                      SaveDialogScreenshot(d, "dialog_1280_brightness_contrast");
                      // Setting the text makes the edit send EN_CHANGE, as typing does, so the
                      // dialog has reacted before the call returns.
                      SetDlgItemTextW(d, IDC_ADJUST_EDIT1, u"250");
                      position = SliderPos(d, IDC_ADJUST_SLIDER1);
                      shown = TextOf(d, IDC_ADJUST_EDIT1);
                      previewsAfterTyping = spy.previews.size();
                      MoveSlider(d, IDC_ADJUST_SLIDER1, position);   // where it already is
                      Click(d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(position, 200);
    EXPECT_EQ(shown, u"250");
    ASSERT_EQ(previewsAfterTyping, 1u);
    EXPECT_EQ(spy.previews.size(), 1u);
    EXPECT_EQ(spy.Last().kind, kEffectBrightnessContrast);
    EXPECT_EQ(spy.Last().block, (std::vector<int32_t>{100, 0}));
    // the value read back is the one the preview showed
    EXPECT_EQ(dialog.m_nBrightness, 100);
}

// Every previewing dialog: a slider moved by the user writes its value into the edit and sends
// the block of its kind; the dialogs that preview on opening send their initial values at once.
TEST_F(AdjustDialogsTest, EachDialogSendsItsKindAndBlockWhenASliderMoves)
{
    // position is where the slider is put, while onOpen and afterMove hold values as the block
    // carries them. The distance of edit from IDC_ADJUST_EDIT1 is used as index into the block, so
    // the ids of the edits must follow the block's order without gaps.
    struct Case {
        const char* name;
        std::function<CDialIconAdjustBase*()> make;
        int kind;
        int slider, edit, position;
        std::vector<int32_t> onOpen;   // empty: nothing sent on opening
        std::vector<int32_t> afterMove;
    };
    // Saturation position 150 gives 50, contrast 40 gives -60, opacity 0 gives -100 and gamma 130
    // gives 30, each shifted by 100; the blur radius 50 and the highlight 255 are taken as they
    // are. Entries that were not moved must keep their starting values, such as hue 30 or shadow
    // 10.
    const Case cases[] = {
        {"dialog_1281_hue_saturation",
         [] {
             auto* d = new CDialIconAdjustHueSaturation;
             d->m_nHue = 30;
             d->m_bPreview = 1;
             return d;
         },
         kEffectHueSaturation, IDC_ADJUST_SLIDER2, IDC_ADJUST_EDIT2, 150, {30, 0, 0, 0}, {30, 50, 0, 0}},
        {"dialog_1280_brightness_moved", [] { return new CDialIconAdjustBrightnessContrast; }, kEffectBrightnessContrast,
         IDC_ADJUST_SLIDER2, IDC_ADJUST_EDIT2, 40, {}, {0, -60}},
        {"dialog_1282_opacity", [] { return new CDialIconAdjustOpacity; }, kEffectOpacity, IDC_ADJUST_SLIDER1,
         IDC_ADJUST_EDIT1, 0, {}, {-100}},
        {"dialog_1553_gaussian_blur", [] { return new CDialIconGaussianBlur; }, kEffectGaussianBlur, IDC_ADJUST_SLIDER1,
         IDC_ADJUST_EDIT1, 50, {8}, {50}},
        {"dialog_1554_color_levels",
         [] {
             auto* d = new CDialIconAdjustColorLevels;
             d->m_nShadow = 10;
             d->m_nHighlight = 200;
             return d;
         },
         kEffectColorLevels, IDC_ADJUST_SLIDER2, IDC_ADJUST_EDIT2, 255, {10, 200}, {10, 255}},
        {"dialog_1555_gamma", [] { return new CDialIconAdjustGamma; }, kEffectGamma, IDC_ADJUST_SLIDER1, IDC_ADJUST_EDIT1,
         130, {}, {30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spy.previews.clear();
        // The dialogs write into this shared block, so values of the case before would otherwise
        // remain in it.
        std::fill(std::begin(block), std::end(block), 0);
        // The dialog is deleted through its base class, so CDialIconAdjustBase must keep a virtual
        // destructor.
        std::unique_ptr<CDialIconAdjustBase> dialog(c.make());
        dialog->m_pParams = block;
        dialog->m_hTarget = spy.Window();
        size_t onOpen = 0;
        std::vector<int32_t> openBlock;
        u16 edit;
        RunModal(*dialog, [&](HWND d) {
            onOpen = spy.previews.size();
            if (onOpen) openBlock = spy.Last().block;
            SaveDialogScreenshot(d, c.name);
            MoveSlider(d, c.slider, c.position);
            edit = TextOf(d, c.edit);
            Click(d, IDOK);
        });
        EXPECT_EQ(onOpen, c.onOpen.empty() ? 0u : 1u);
        if (!c.onOpen.empty()) {
            EXPECT_EQ(openBlock, c.onOpen);
        }
        ASSERT_FALSE(spy.previews.empty());
        EXPECT_EQ(spy.Last().kind, c.kind);
        EXPECT_EQ(spy.Last().block, c.afterMove);
        const std::string expected = std::to_string(c.afterMove[c.edit - IDC_ADJUST_EDIT1]);
        EXPECT_EQ(edit, u16(expected.begin(), expected.end()));
        EXPECT_EQ(block[c.edit - IDC_ADJUST_EDIT1], c.afterMove[c.edit - IDC_ADJUST_EDIT1]);
    }
}

// The first pass has a target but no block, the second a block but no target. Either one missing
// stops the previews, yet the slider must still set the radius.
TEST_F(AdjustDialogsTest, WithoutABlockOrATargetNothingIsSent)
{
    for (bool withBlock : {false, true}) {
        spy.previews.clear();
        CDialIconGaussianBlur dialog;
        dialog.m_pParams = withBlock ? block : nullptr;
        dialog.m_hTarget = withBlock ? nullptr : spy.Window();
        RunModal(dialog, [&](HWND d) {
            MoveSlider(d, IDC_ADJUST_SLIDER1, 20);
            Click(d, IDOK);
        });
        EXPECT_TRUE(spy.previews.empty());
        EXPECT_EQ(dialog.m_nRadius, 20);
    }
}

// Colorize moves the three sliders. Hue position 0 means -180, as that slider is shifted by 180,
// while saturation 120 and brightness 80 mean 20 and -20. The fourth value of the block is the
// Colorize flag.
TEST_F(AdjustDialogsTest, ColorizeMovesTheSlidersAndClearingPreviewSendsZeros)
{
    CDialIconAdjustHueSaturation dialog;
    // The box has to start ticked, because the later click on it toggles it and is meant to clear
    // it.
    dialog.m_bPreview = 1;
    dialog.m_pParams = block;
    dialog.m_hTarget = spy.Window();
    int hue = -1, saturation = -1, brightness = -1;
    std::vector<int32_t> colorized, cleared;
    EXPECT_EQ(RunModal(dialog,
                  [&](HWND d) {
                      Click(d, IDC_ADJUST_COLORIZE);
                      hue = SliderPos(d, IDC_ADJUST_SLIDER1);
                      saturation = SliderPos(d, IDC_ADJUST_SLIDER2);
                      brightness = SliderPos(d, IDC_ADJUST_SLIDER3);
                      if (!spy.previews.empty()) colorized = spy.Last().block;
                      SaveDialogScreenshot(d, "dialog_1281_colorize");
                      Click(d, IDC_ADJUST_PREVIEW);
                      if (!spy.previews.empty()) cleared = spy.Last().block;
                      Click(d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(hue, 0);
    EXPECT_EQ(saturation, 120);
    EXPECT_EQ(brightness, 80);
    EXPECT_EQ(colorized, (std::vector<int32_t>{-180, 20, -20, 1}));
    EXPECT_EQ(cleared, (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(dialog.m_bColorize, 1);
    EXPECT_EQ(dialog.m_bPreview, 0);
    EXPECT_EQ(dialog.m_nHue, -180);
}

// Whole turns are added or taken away until the angle is near zero: 270 - 360 is -90, -190 + 360
// is 170 and 725 - 720 is 5, while 180 stays 180. In the dialog a typed angle reaches the angle
// control, the member and the preview in this signed form.
TEST_F(AdjustDialogsTest, DropShadowAngleEditGivesASignedAngleAndClearingPreviewKeepsTheOtherValues)
{
    struct AngleCase {
        int typed, angle;
    } const angles[] = {{270, -90}, {200, -160}, {-45, -45}, {180, 180}, {360, 0}, {-190, 170}, {725, 5}};
    for (const AngleCase& a : angles) EXPECT_EQ(CDialIconDropShadow::NormalizeAngle(a.typed), a.angle) << a.typed;

    CDialIconDropShadow dialog;
    dialog.m_color = RGB(10, 20, 30);
    dialog.m_nOpacity = 37;
    dialog.m_nAngle = -45;
    dialog.m_nDistance = 2;
    dialog.m_nSize = 2;
    dialog.m_bPreview = 1;
    dialog.m_pParams = block;
    dialog.m_hTarget = spy.Window();
    std::vector<int32_t> onOpen, typed270, typed200, cleared;
    int control270 = 0;
    RunModal(dialog, [&](HWND d) {
        if (!spy.previews.empty()) onOpen = spy.Last().block;
        SaveDialogScreenshot(d, "dialog_1556_drop_shadow");
        SetDlgItemTextW(d, IDC_SHADOW_ANGLE_EDIT, u"270");
        control270 = dialog.m_angleControl.m_angle;
        typed270 = spy.Last().block;
        SetDlgItemTextW(d, IDC_SHADOW_ANGLE_EDIT, u"200");
        typed200 = spy.Last().block;
        // This clears the box. In the block only the opacity drops to 0, while the member must
        // keep the user's 37 for the caller.
        Click(d, IDC_ADJUST_PREVIEW);
        cleared = spy.Last().block;
        Click(d, IDOK);
    });
    // The block starts with the COLORREF, red in the low byte: 10 + 20 * 256 + 30 * 65536 =
    // 1971210. Opacity, angle, distance and size follow.
    const int32_t color = static_cast<int32_t>(RGB(10, 20, 30));
    EXPECT_EQ(onOpen, (std::vector<int32_t>{color, 37, -45, 2, 2}));
    EXPECT_EQ(control270, -90);
    EXPECT_EQ(typed270, (std::vector<int32_t>{color, 37, -90, 2, 2}));
    EXPECT_EQ(typed200, (std::vector<int32_t>{color, 37, -160, 2, 2}));
    EXPECT_EQ(cleared, (std::vector<int32_t>{color, 0, -160, 2, 2}));
    EXPECT_EQ(dialog.m_nAngle, -160);
    EXPECT_EQ(dialog.m_nOpacity, 37);
}

// The angle control reports in two steps: during a drag the dialog updates the edit alone, and the
// preview goes out once the angle is final. A colour from the picker is previewed without becoming
// the user's choice.
TEST_F(AdjustDialogsTest, DropShadowFollowsTheAngleControlAndTheColourPicker)
{
    CDialIconDropShadow dialog;
    dialog.m_nOpacity = 50;
    dialog.m_bPreview = 1;
    dialog.m_pParams = block;
    dialog.m_hTarget = spy.Window();
    size_t beforeDrag = 0, afterDrag = 0;
    u16 dragEdit;
    std::vector<int32_t> released, picked, restored;
    RunModal(dialog, [&](HWND d) {
        HWND angle = GetDlgItem(d, IDC_SHADOW_ANGLE);
        beforeDrag = spy.previews.size();
        dialog.m_angleControl.m_angle = 30;
        SendMessageW(d, WM_QV_ANGLECHANGING, reinterpret_cast<WPARAM>(angle), 30);
        dragEdit = TextOf(d, IDC_SHADOW_ANGLE_EDIT);
        afterDrag = spy.previews.size();
        SendMessageW(d, WM_QV_ANGLECHANGED, reinterpret_cast<WPARAM>(angle), 60);
        released = spy.Last().block;
        SendMessageW(d, WM_QV_COLORPICKERPREVIEW, RGB(200, 0, 0), 0);
        picked = spy.Last().block;
        dialog.m_btnColor.m_color = RGB(0, 0, 9);
        // All bits set cannot be a colour made by RGB, whose top byte is 0, so this value can
        // stand for going back to the button's own colour, RGB(0, 0, 9) here.
        SendMessageW(d, WM_QV_COLORPICKERPREVIEW, static_cast<WPARAM>(-1), 0);
        restored = spy.Last().block;
        Click(d, IDOK);
    });
    EXPECT_EQ(dragEdit, u"30");
    EXPECT_EQ(afterDrag, beforeDrag);   // no preview while the needle moves
    EXPECT_EQ(released, (std::vector<int32_t>{0, 50, 60, 0, 0}));
    EXPECT_EQ(picked, (std::vector<int32_t>{static_cast<int32_t>(RGB(200, 0, 0)), 50, 60, 0, 0}));
    EXPECT_EQ(restored, (std::vector<int32_t>{static_cast<int32_t>(RGB(0, 0, 9)), 50, 60, 0, 0}));
    EXPECT_EQ(dialog.m_nAngle, 60);
    EXPECT_EQ(dialog.m_color, RGB(0, 0, 9));
}

// The ratio is 32 to 16, so a typed width of 10 gives height 5 and a typed height of 8 gives width
// 16. The last edit decides: the dialog ends with 16 x 8.
TEST_F(AdjustDialogsTest, ResizeKeepsTheAspectRatioOfTheInitialSize)
{
    CDialIconScale dialog;
    dialog.m_nWidth = 32;
    dialog.m_nHeight = 16;
    dialog.m_bKeepRatio = 1;
    u16 heightFor10, widthFor8;
    int low = 0, high = 0;
    EXPECT_EQ(RunModal(dialog,
                  [&](HWND d) {
                      SaveDialogScreenshot(d, "dialog_1279_resize");
                      SendDlgItemMessageW(d, IDC_SCALE_WIDTH_SPIN, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                                          reinterpret_cast<LPARAM>(&high));
                      SetDlgItemTextW(d, IDC_SCALE_WIDTH, u"10");
                      heightFor10 = TextOf(d, IDC_SCALE_HEIGHT);
                      SetDlgItemTextW(d, IDC_SCALE_HEIGHT, u"8");
                      widthFor8 = TextOf(d, IDC_SCALE_WIDTH);
                      Click(d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(heightFor10, u"5");
    EXPECT_EQ(widthFor8, u"16");
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 4096);
    EXPECT_EQ(dialog.m_nWidth, 16);
    EXPECT_EQ(dialog.m_nHeight, 8);

    // without the box the sides are independent
    CDialIconScale free;
    free.m_nWidth = 32;
    free.m_nHeight = 16;
    free.m_bKeepRatio = 0;
    RunModal(free, [&](HWND d) {
        SetDlgItemTextW(d, IDC_SCALE_WIDTH, u"10");
        Click(d, IDOK);
    });
    EXPECT_EQ(free.m_nWidth, 10);
    EXPECT_EQ(free.m_nHeight, 16);
}

// The dialog is closed by a double-click on Right instead of OK. Right with 90 degrees is
// direction 1 and choice 0, and as the result is counted counter-clockwise it comes out as 360 -
// 90 = 270.
TEST_F(AdjustDialogsTest, RotateDoubleClickOnRightIsOkAndTheFreeAngleFollowsItsRadio)
{
    CDialIconRotate dialog;
    bool editBefore = true, editAfter = false;
    int low = 0, high = 0;
    EXPECT_EQ(RunModal(dialog,
                  [&](HWND d) {
                      editBefore = Enabled(d, IDC_ROTATE_ANGLE);
                      Click(d, IDC_ROTATE_FREE);
                      editAfter = Enabled(d, IDC_ROTATE_ANGLE);
                      SendDlgItemMessageW(d, IDC_ROTATE_ANGLE_SPIN, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                                          reinterpret_cast<LPARAM>(&high));
                      SaveDialogScreenshot(d, "dialog_1278_rotate");
                      Click(d, IDC_ROTATE_90);
                      SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_ROTATE_RIGHT, BN_DOUBLECLICKED),
                                   reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_ROTATE_RIGHT)));
                  }),
              IDOK);
    EXPECT_FALSE(editBefore);
    EXPECT_TRUE(editAfter);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 359);
    EXPECT_EQ(dialog.m_nDirection, 1);
    EXPECT_EQ(dialog.m_nChoice, 0);
    EXPECT_EQ(dialog.CounterClockwiseAngle(), 270);

    // Choices 0, 1 and 2 stand for 90, 180 and 270 degrees and must ignore the free angle of 45;
    // choice 3 uses it. Direction 1 subtracts from 360: 90 becomes 270 and 30 becomes 330.
    struct AngleCase {
        int direction, choice, free, angle;
    } const cases[] = {{0, 0, 45, 90}, {0, 1, 45, 180}, {0, 2, 45, 270}, {0, 3, 30, 30},
                       {1, 0, 45, 270}, {1, 2, 45, 90}, {1, 3, 30, 330}};
    for (const AngleCase& c : cases) {
        dialog.m_nDirection = c.direction;
        dialog.m_nChoice = c.choice;
        dialog.m_nFreeAngle = c.free;
        EXPECT_EQ(dialog.CounterClockwiseAngle(), c.angle) << c.direction << " " << c.choice;
    }
}

TEST_F(AdjustDialogsTest, TheRotateCommandRemembersTheChoicesOfAnOk)
{
    // The remembered choices are globals that outlive a test, so they get known values here
    // instead of depending on the order of the tests.
    g_rotateDirection = 0;
    g_rotateChoice = 0;
    g_rotateFreeAngle = 45;
    struct Case {
        int direction, choice;   // radio buttons double-clicked last
        int angle;
    } const cases[] = {{IDC_ROTATE_RIGHT, IDC_ROTATE_180, 180}, {IDC_ROTATE_LEFT, IDC_ROTATE_270, 270}};
    for (const Case& c : cases) {
        ModalScript script({[] {}, [&] {
                                HWND d = FindModalDialog();
                                Click(d, c.choice);
                                SendMessageW(d, WM_COMMAND, MAKEWPARAM(c.direction, BN_DOUBLECLICKED),
                                             reinterpret_cast<LPARAM>(GetDlgItem(d, c.direction)));
                            }},
                           CancelModalDialog);
        // A turn by 180 is the same in either direction, so the second case is the one that tests
        // the direction: 270 to the left stays 270, to the right it would be 90.
        EXPECT_EQ(AskIconRotation(nullptr), c.angle);
    }
    EXPECT_EQ(g_rotateDirection, 0);
    EXPECT_EQ(g_rotateChoice, 2);
    // the next dialog opens with them, and Cancel changes nothing
    int shownChoice = -1;
    ModalScript script({[] {}, [&] {
                            HWND d = FindModalDialog();
                            shownChoice = IsDlgButtonChecked(d, IDC_ROTATE_270) == BST_CHECKED ? 2 : 0;
                            PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
                        }},
                       CancelModalDialog);
    // 0 stands for no rotation, as the dialog's choices give 1 to 359 degrees.
    EXPECT_EQ(AskIconRotation(nullptr), 0);
    EXPECT_EQ(shownChoice, 2);
    EXPECT_EQ(g_rotateChoice, 2);
}

// The bitmap view's adjustments: whatever the Preview box showed, OK hands back the values the
// user chose and the box's final state; Cancel hands back nothing.
TEST_F(AdjustDialogsTest, TheBitmapAdjustmentReturnsTheChosenValuesWithOrWithoutPreview)
{
    // On a cancelled run just the return value and previewSent are compared, so that row leaves
    // its block empty and its previewAfter is not looked at.
    struct Case {
        const char* name;
        int effect;
        BOOL previewOnEntry;
        bool togglePreview;
        int slider, position;
        int button;
        BOOL result;
        std::vector<int32_t> block;   // the values handed back on OK
        BOOL previewAfter;
        bool previewSent;
    };
    // Positions become values as in the dialogs themselves: brightness 130 is 30, contrast 60 is
    // -40, hue 270 is 90 and opacity 50 is -50. The hue row shows that clearing the box does not
    // reset the value.
    const Case cases[] = {
        {"brightness, no preview", kEffectBrightnessContrast, FALSE, false, IDC_ADJUST_SLIDER1, 130, IDOK, TRUE, {30, 0}, FALSE, false},
        {"contrast, previewed", kEffectBrightnessContrast, TRUE, false, IDC_ADJUST_SLIDER2, 60, IDOK, TRUE, {0, -40}, TRUE, true},
        {"hue, preview cleared", kEffectHueSaturation, TRUE, true, IDC_ADJUST_SLIDER1, 270, IDOK, TRUE, {90, 0, 0, 0}, FALSE, false},
        {"opacity, preview ticked", kEffectOpacity, FALSE, true, IDC_ADJUST_SLIDER1, 50, IDOK, TRUE, {-50}, TRUE, true},
        {"opacity cancelled", kEffectOpacity, TRUE, false, IDC_ADJUST_SLIDER1, 50, IDCANCEL, FALSE, {}, TRUE, true},
    };
    CWnd target;
    target.Attach(spy.Window());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spy.previews.clear();
        int32_t values[4] = {};
        BOOL preview = c.previewOnEntry;
        ModalScript script({[] {},
                            [&] {
                                HWND d = FindModalDialog();
                                if (c.togglePreview) Click(d, IDC_ADJUST_PREVIEW);
                                MoveSlider(d, c.slider, c.position);
                                Click(d, c.button);
                            }},
                           CancelModalDialog);
        EXPECT_EQ(RunBitmapAdjustmentDialog(c.effect, &target, values, preview), c.result);
        EXPECT_EQ(!spy.previews.empty(), c.previewSent);
        if (c.result) {
            EXPECT_EQ(std::vector<int32_t>(values, values + c.block.size()), c.block);
            EXPECT_EQ(preview, c.previewAfter);
        }
    }
    // The spy owns the window and destroys it in its destructor, so the wrapper has to let go of
    // the handle before it goes out of scope.
    target.Detach();
    int32_t values[4] = {};
    BOOL preview = TRUE;
    // The blur is not accepted by this function. No script is waiting here, so the call must
    // return FALSE without opening a dialog.
    EXPECT_FALSE(RunBitmapAdjustmentDialog(kEffectGaussianBlur, &target, values, preview));
}

}  // namespace
