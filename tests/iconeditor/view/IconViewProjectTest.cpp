// The icon view's project commands: depth conversions of image projects (optimizer options,
// colour keys, palettes, undo, the enabled states), background colour and transparency fill on
// projects and strips, canvas and image size within the editable cap, added formats, reloads
// that fail, the screen capture, and the Scale command.
// before the view helpers: their resource ids define some of its command names as macros
#include "shell/NewDocumentCommands.h"
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "fx/CmdUI.h"
#include "iconeditor/IconViewProjectDialogs.h"
#include "iconeditor/OptimizerDialogs.h"
#include "iconeditor/dialogs/AdjustDialogs.h"
#include "image/PackedDib.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibView.h"
#include "imageeditor/ImageDialogs.h"
#include "resources/iconview_ids.h"
#include "resources/optimizers_ids.h"
#include "shell/OpenOptions.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "shell/NewDocumentRequest.h"
#include "ui/ColorPickerDialog.h"
#include <functional>

using namespace iconviewtest;

namespace {

// Stands in for a menu item or button during a command update and records what the handler passes
// to Enable. It starts out as TRUE, so a command whose update handler never calls Enable reads as
// enabled.
class CEnabledProbe : public CCmdUI {
public:
    BOOL enabled = TRUE;
    void Enable(BOOL bOn = TRUE) override { enabled = bOn; }
};
// Asks for the state of a command the way the framework does when it refreshes its menus, by
// routing CN_UPDATE_COMMAND_UI through the view's OnCmdMsg. The routing result is ignored, so the
// probe's initial TRUE also stands for a command that nobody handles.
BOOL Enabled(CIconView* view, UINT id)
{
    CEnabledProbe ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.enabled;
}

// Answers the dialogs of the project commands with a function for the run of the test.
struct ProjectDialogAnswers {
    // The answer lives in a function static because the global hook is a plain function pointer:
    // the lambda put there can capture nothing and has to fetch the current answer from a place it
    // can reach by name.
    static std::function<INT_PTR(CWnd&)>& Project()
    {
        static std::function<INT_PTR(CWnd&)> answer;
        return answer;
    }
    // Kept apart from Project() because the optimizer options run through a hook of their own,
    // with the dialog's own type as parameter.
    static std::function<INT_PTR(CDialImage32To24BppOptions&)>& Optimizer()
    {
        static std::function<INT_PTR(CDialImage32To24BppOptions&)> answer;
        return answer;
    }
    // Installs both hooks. As long as a test has set no answer, a dialog that reaches them counts
    // as cancelled, so an unexpected dialog cannot block the run. Tests may replace an answer
    // between two commands, since it is looked up anew at each call.
    ProjectDialogAnswers()
    {
        g_pfnIconProjectDialog = [](CWnd& d) -> INT_PTR { return Project() ? Project()(d) : IDCANCEL; };
        g_pfnRunOptimizerDialog = [](CDialImage32To24BppOptions& d) -> INT_PTR {
            return Optimizer() ? Optimizer()(d) : IDCANCEL;
        };
    }
    // Clears the answers as well as the hooks: the lambdas stored by the tests capture local
    // variables by reference and must not be called once the test has ended.
    ~ProjectDialogAnswers()
    {
        g_pfnIconProjectDialog = nullptr;
        g_pfnRunOptimizerDialog = nullptr;
        Project() = nullptr;
        Optimizer() = nullptr;
    }
};

// 16 x 16: opaque red on the left half, alpha 10 in column 8, alpha 30 in column 9, fully
// transparent from column 10.
uint32_t HalfTransparent(int x, int)
{
    // The two weak columns lie on either side of a threshold of 20: 0x0A is alpha 10 and falls
    // below it, 0x1E is alpha 30 and stays above it. The function ignores y, so a test may probe
    // whichever row it likes.
    if (x < 8) return 0xFFFF0000;
    if (x == 8) return 0x0AFF0000;
    if (x == 9) return 0x1EFF0000;
    return 0x00000000;
}

// A pixel as the tests compare it. The colour is packed as 0xRRGGBB, the reverse byte order of a
// COLORREF: red is 0xFF0000 here but RGB(255, 0, 0) is 0x0000FF. Values of the two kinds must not
// be compared with each other.
struct Rgba {
    DWORD rgb;
    BYTE alpha;
};
// Reads a pixel through an export of the format to a DIB, so the alpha seen is what the export
// makes of the format's colour and transparency, at whatever bit depth it is. Each call exports
// anew and therefore sees the state after the last command.
Rgba PixelOf(CIconObject* format, int x, int y)
{
    CDIB dib;
    format->ExportToDib(dib, TRUE);
    BYTE r = 0, g = 0, b = 0, a = 0;
    GetDibPixel(dib.m_hDib, x, y, &r, &g, &b, &a);
    return {static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | b, a};
}

// Opens a one-format image project and makes the document's depth, size and colour key agree with
// it. The depth is merely noted in the document and converts nothing, so the caller has to pass
// the depth the format was made with. CLR_INVALID stands for a project without a colour key.
CIconView* OpenImageProject(IconViewFixture& fx, CIconObject* format, int depth, COLORREF key = CLR_INVALID)
{
    return fx.Open(kImageProject, {format}, 600, 500, [&](CIconDoc* doc) {
        doc->m_imageDepth = depth;
        doc->m_imageWidth = format->m_nWidth;
        doc->m_imageHeight = format->m_nHeight;
        doc->m_imageTransparentColor = key;
    });
}

}  // namespace

TEST(IconViewProject, StripGuessFromTheImageSize)
{
    // The width is not required to be a multiple of the height: 48 x 15 counts as 3 images. A
    // quotient of 2 is taken as a single picture, as with 80 x 32 and 512 x 256, and so is a
    // portrait image. A width of 0 gives 1, not 0.
    struct {
        int width, height, count;
    } const cases[] = {{64, 16, 4}, {16, 64, 1}, {96, 32, 3}, {80, 32, 1}, {48, 15, 3}, {512, 256, 1}, {32, 32, 1},
                       {0, 16, 1}};
    for (const auto& c : cases) EXPECT_EQ(GuessStripImageCount(c.width, c.height), c.count) << c.width << "x" << c.height;
}

// Runs both conversions with the option to keep transparency on and off. With it on, the weak
// pixels come out transparent; with it off, they show the background colour as opaque pixels. In
// both cases the background colour becomes the project's colour key.
TEST(IconViewProject, To24And8BitsKeepOrShowTheBackgroundAndUndoRestores)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ProjectDialogAnswers answers;
    struct Case {
        UINT command;
        int depth;
        bool indexed;
    } const cases[] = {{ID_IMAGE_TO_24_BITS, 24, false}, {ID_IMAGE_TO_8_BITS, 8, true}};
    for (const Case& c : cases)
        for (int keep : {1, 0}) {
            SCOPED_TRACE(testing::Message() << c.depth << " bits, keep " << keep);
            // These settings are written before the command because the answer below confirms the
            // options without touching them. The background is magenta and the matte white, so a
            // pixel filled with the wrong one of the two is noticed. The threshold of 20 puts
            // column 8, with alpha 10, among the transparent pixels.
            AppSettings.image32ToIndexOptionKeepTransparencyEditor = keep;
            AppSettings.image32ToIndexOptionBackgroundColor = RGB(255, 0, 255);
            AppSettings.image32ToIndexOptionMatteColor = RGB(255, 255, 255);
            AppSettings.image32ToIndexOptionThreshold = 20;
            CIconView* view = OpenImageProject(fx, MakeFormat(32, 16, 16, HalfTransparent), 32);
            ASSERT_TRUE(view);
            CIconDoc* doc = view->GetDocument();
            CIconObject* f = view->GetCurrentFormat();
            int shown = 0;
            // Counts the calls and checks the kind of dialog: 8 bits must bring the options class
            // for indexed images, which derives from the one used for 24 bits, so the cast has to
            // fail in the 24-bit case.
            ProjectDialogAnswers::Optimizer() = [&](CDialImage32To24BppOptions& d) {
                ++shown;
                EXPECT_EQ(dynamic_cast<CDialImage32ToIndexedOptions*>(&d) != nullptr, c.indexed);
                return static_cast<INT_PTR>(IDOK);
            };
            view->SendMessage(WM_COMMAND, c.command);
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(doc->m_imageDepth, c.depth);
            EXPECT_EQ(f->m_nBitCount, c.depth);
            EXPECT_EQ(doc->m_imageTransparentColor, RGB(255, 0, 255));
            if (c.indexed) {
                EXPECT_TRUE(doc->m_imagePalette.GetSafeHandle());
            }
            EXPECT_TRUE(doc->IsModified());
            EXPECT_EQ(PixelOf(f, 2, 2).rgb, 0xFF0000u);
            EXPECT_EQ(PixelOf(f, 2, 2).alpha, 255);
            // Column 8 was faint and column 12 fully clear. Both must end up the same, which shows
            // that the threshold and not just alpha 0 decides.
            for (int x : {8, 12}) {
                const Rgba p = PixelOf(f, x, 3);
                if (keep) {
                    EXPECT_EQ(p.alpha, 0) << x;
                } else {
                    EXPECT_EQ(p.alpha, 255) << x;
                    EXPECT_EQ(p.rgb, 0xFF00FFu) << x;
                }
            }
            // The command for the depth the project now has switches itself off, while the way
            // back to 32 bits becomes available.
            EXPECT_FALSE(Enabled(view, c.command));
            EXPECT_TRUE(Enabled(view, ID_IMAGE_TO_32_BITS));
            // the undo step brings back the 32-bit pixels and depth
            ASSERT_TRUE(f->CanUndo());
            // Alpha 10 can only come from the saved 32-bit pixels, since the converted image had 0
            // or 255 in that place.
            f->Undo();
            EXPECT_EQ(f->m_nBitCount, 32);
            EXPECT_EQ(PixelOf(f, 8, 3).alpha, 10);
        }
}

// The answer edits the threshold before it cancels, so the test would notice a command that copies
// the dialog's values to the settings without looking at the result.
TEST(IconViewProject, CancelledOptionsChangeNothingAndStoreNothing)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ProjectDialogAnswers answers;
    AppSettings.image32ToIndexOptionThreshold = 20;
    CIconView* view = OpenImageProject(fx, MakeFormat(32, 16, 16, HalfTransparent), 32);
    ASSERT_TRUE(view);
    ProjectDialogAnswers::Optimizer() = [](CDialImage32To24BppOptions& d) {
        d.m_nThreshold = 5;
        return static_cast<INT_PTR>(IDCANCEL);
    };
    // Both commands run on the same project, which works because a cancelled one must leave it at
    // 32 bits with no undo step.
    for (UINT id : {ID_IMAGE_TO_24_BITS, ID_IMAGE_TO_8_BITS}) view->SendMessage(WM_COMMAND, id);
    EXPECT_EQ(view->GetDocument()->m_imageDepth, 32);
    EXPECT_EQ(view->GetCurrentFormat()->m_nBitCount, 32);
    EXPECT_FALSE(view->GetCurrentFormat()->CanUndo());
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_EQ(AppSettings.image32ToIndexOptionThreshold, 20);
}

// No answer is installed here, so an options dialog run through the hooks would be cancelled. The
// conversions to 4 bits and 1 bit must therefore get through without a confirmed dialog.
TEST(IconViewProject, LowDepthsTakeGreenAsKeyAndMonochromeDisablesItself)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ProjectDialogAnswers answers;
    CIconView* view = OpenImageProject(fx, MakeFormat(32, 16, 16, HalfTransparent), 32);
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    CIconObject* f = view->GetCurrentFormat();
    view->SendMessage(WM_COMMAND, ID_ICON_TO_4_BITS);
    EXPECT_EQ(doc->m_imageDepth, 4);
    EXPECT_EQ(f->m_nBitCount, 4);
    EXPECT_EQ(doc->m_imageTransparentColor, RGB(0, 255, 0));
    EXPECT_EQ(PixelOf(f, 8, 0).alpha, 0);     // alpha 10: below 20
    EXPECT_EQ(PixelOf(f, 9, 0).alpha, 255);   // alpha 30: kept, blended over white
    EXPECT_EQ(PixelOf(f, 12, 0).alpha, 0);
    EXPECT_EQ(PixelOf(f, 0, 0).alpha, 255);

    // Starts from the 4-bit result of the step before, not from the 32-bit original.
    view->SendMessage(WM_COMMAND, ID_ICON_TO_1_BIT);
    EXPECT_EQ(doc->m_imageDepth, 1);
    EXPECT_EQ(f->m_nBitCount, 1);
    EXPECT_FALSE(Enabled(view, ID_ICON_TO_1_BIT));
    // Higher depths stay on offer from a monochrome image; just the present depth is refused.
    for (UINT id : {ID_IMAGE_TO_32_BITS, ID_IMAGE_TO_24_BITS, ID_IMAGE_TO_8_BITS, ID_ICON_TO_4_BITS})
        EXPECT_TRUE(Enabled(view, id)) << id;

    // icons are no image projects: nothing is enabled and nothing happens
    CIconView* icon = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFFFF0000)});
    ASSERT_TRUE(icon);
    EXPECT_FALSE(Enabled(icon, ID_ICON_TO_4_BITS));
    // Sent although the command is disabled: the format must still be 32 bits deep afterwards.
    icon->SendMessage(WM_COMMAND, ID_ICON_TO_4_BITS);
    EXPECT_EQ(icon->GetCurrentFormat()->m_nBitCount, 32);
}

// A strip project keeps its colour key in a field of its own. Both commands have to read and write
// that field and leave the image project's key at CLR_INVALID.
TEST(IconViewProject, BackgroundColourAndFillOnAStripUseTheStripColour)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ProjectDialogAnswers answers;
    CIconView* view = fx.Open(kStrip, {MakeFormat(24, 16, 16, [](int x, int) { return x < 4 ? 0xFF00FF00u : 0xFF808080u; })},
                              600, 500, [](CIconDoc* doc) {
                                  // The odd colour RGB(1, 2, 3) occurs nowhere in the picture, so
                                  // finding it in the picker proves that the start value was taken
                                  // from the strip's key.
                                  doc->m_stripDepth = 24;
                                  doc->m_stripTransparentColor = RGB(1, 2, 3);
                                  doc->m_imageTransparentColor = CLR_INVALID;
                              });
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    CIconObject* f = view->GetCurrentFormat();
    EXPECT_TRUE(Enabled(view, ID_ICON_SET_BACKGROUND_COLOR));
    COLORREF pickerStart = 0;
    // A dialog of another type is cancelled, which leaves the recorded start colour at 0 and makes
    // the checks below fail.
    ProjectDialogAnswers::Project() = [&](CWnd& d) -> INT_PTR {
        auto* picker = dynamic_cast<CGTColorDialogDlg*>(&d);
        if (!picker) return IDCANCEL;
        pickerStart = picker->m_oldColor;
        picker->m_resultColor = RGB(0, 255, 0);
        return IDOK;
    };
    view->SendMessage(WM_COMMAND, ID_ICON_SET_BACKGROUND_COLOR);
    EXPECT_EQ(pickerStart, RGB(1, 2, 3));
    EXPECT_EQ(doc->m_stripTransparentColor, RGB(0, 255, 0));
    EXPECT_EQ(doc->m_imageTransparentColor, CLR_INVALID);
    // Green is now the key, so the four green columns read as transparent while the grey ones stay
    // opaque.
    EXPECT_EQ(PixelOf(f, 1, 1).alpha, 0);
    EXPECT_EQ(PixelOf(f, 8, 1).alpha, 255);

    COLORREF fillStart = 0;
    // Replaces the picker's answer, as the fill command asks through a different dialog.
    ProjectDialogAnswers::Project() = [&](CWnd& d) -> INT_PTR {
        auto* dialog = dynamic_cast<CDialImageBackgroundColor*>(&d);
        if (!dialog) return IDCANCEL;
        fillStart = dialog->m_color;
        dialog->m_color = RGB(0, 0, 255);
        return IDOK;
    };
    view->SendMessage(WM_COMMAND, ID_ICON_FILL_TRANSPARENCY);
    // Depends on the command before it: the dialog starts with the green that was just stored as
    // key, and the pixels to be filled are those which that key made transparent.
    EXPECT_EQ(fillStart, RGB(0, 255, 0));
    EXPECT_EQ(doc->m_stripTransparentColor, RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(f, 1, 1).alpha, 255);
    // Blue as 0xRRGGBB, the same colour as the RGB(0, 0, 255) chosen in the dialog.
    EXPECT_EQ(PixelOf(f, 1, 1).rgb, 0x0000FFu);
    EXPECT_EQ(doc->m_imageTransparentColor, CLR_INVALID);
    EXPECT_TRUE(AppSettings.saveImageTransparentColor.IsEmpty());   // the strip had a colour
}

TEST(IconViewProject, FillWithoutColourKeyUsesAndStoresTheRememberedColour)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ProjectDialogAnswers answers;
    // The remembered colour is a COLORREF written as a decimal number, with red in the lowest
    // byte. 255 is therefore pure red, and the blue chosen below is 255 * 65536 = 16711680.
    AppSettings.saveImageTransparentColor = u"255";
    // The right half is black with alpha 128, so the fill has to blend and not just replace clear
    // pixels.
    CIconView* view = OpenImageProject(fx, MakeFormat(32, 8, 8, [](int x, int) { return x < 4 ? 0xFFFFFFFFu : 0x80000000u; }), 32);
    ASSERT_TRUE(view);
    COLORREF start = 0;
    ProjectDialogAnswers::Project() = [&](CWnd& d) -> INT_PTR {
        auto* dialog = dynamic_cast<CDialImageBackgroundColor*>(&d);
        if (!dialog) return IDCANCEL;
        start = dialog->m_color;
        dialog->m_color = RGB(0, 0, 255);
        return IDOK;
    };
    view->SendMessage(WM_COMMAND, ID_ICON_FILL_TRANSPARENCY);
    EXPECT_EQ(start, RGB(255, 0, 0));
    EXPECT_EQ(Text(AppSettings.saveImageTransparentColor), "16711680");
    const Rgba p = PixelOf(view->GetCurrentFormat(), 6, 0);
    EXPECT_EQ(p.alpha, 255);
    // 255 * (255 - 128) / 255 = 127 of the blue shines through. The tolerance of 2 leaves room for
    // rounding.
    EXPECT_NEAR(static_cast<int>(p.rgb & 0xFF), 127, 2);   // half black over blue
    // Red and green must be 0, because neither the black pixel nor the blue background brings any.
    EXPECT_EQ(p.rgb >> 8, 0u);
}

// One project goes through canvas size, image size and crop in turn, each step starting from the
// result of the one before. The expected numbers hold for this order alone.
TEST(IconViewProject, CanvasAndImageSizeKeepTheTopLeftWithinTheCap)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ProjectDialogAnswers answers;
    CIconView* view = OpenImageProject(fx, MakeSolidFormat(32, 4, 0xFFFF0000), 32);
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    int width = 0, height = 0, maxSide = 0;
    // Width and height are captured by reference, so the later steps change the two variables and
    // need no new answer.
    ProjectDialogAnswers::Project() = [&](CWnd& d) -> INT_PTR {
        auto* dialog = dynamic_cast<CDialResizeImage*>(&d);
        if (!dialog) return IDCANCEL;
        maxSide = dialog->m_nMaxSide;
        dialog->m_nNewWidth = width;
        dialog->m_nNewHeight = height;
        return IDOK;
    };
    // One value below and one above the permitted sides of 1 to 1024. The dialog is confirmed with
    // them all the same, so the command itself has to turn them down and leave size and modified
    // flag alone.
    for (int refused : {0, 1025}) {
        width = refused;
        height = 4;
        view->SendMessage(WM_COMMAND, ID_ICON_CANVAS_SIZE);
        EXPECT_EQ(maxSide, 1024);
        EXPECT_EQ(view->GetCurrentFormat()->m_nWidth, 4) << refused;
        EXPECT_FALSE(doc->IsModified());
    }
    width = 6;
    height = 5;
    view->SendMessage(WM_COMMAND, ID_ICON_CANVAS_SIZE);
    CIconObject* f = view->GetCurrentFormat();
    EXPECT_EQ(f->m_nWidth, 6);
    EXPECT_EQ(f->m_nHeight, 5);
    EXPECT_EQ(doc->m_imageWidth, 6);
    EXPECT_EQ(doc->m_imageHeight, 5);
    // The old 4 x 4 image keeps columns and rows 0 to 3. Column 4 and row 4 are the first ones
    // added and have to be transparent.
    EXPECT_EQ(PixelOf(f, 0, 0).rgb, 0xFF0000u);
    EXPECT_EQ(PixelOf(f, 3, 3).alpha, 255);
    EXPECT_EQ(PixelOf(f, 4, 0).alpha, 0);
    EXPECT_EQ(PixelOf(f, 0, 4).alpha, 0);
    EXPECT_TRUE(doc->IsModified());

    // Unlike the canvas command, this one stretches the picture: 6 x 5 becomes 12 x 10, so the
    // pixel at (1, 1) now stems from the red one at (0, 0).
    width = 12;
    height = 10;
    view->SendMessage(WM_COMMAND, ID_IMAGE_SIZE);
    EXPECT_EQ(maxSide, 1024);
    EXPECT_EQ(f->m_nWidth, 12);
    EXPECT_EQ(f->m_nHeight, 10);
    EXPECT_EQ(PixelOf(f, 1, 1).rgb, 0xFF0000u);

    // crop to a selection of 3 x 2 at (1, 1)
    EXPECT_FALSE(Enabled(view, ID_IMAGE_CROP));
    // The selection's right and bottom belong to it: columns 1 to 3 make a width of 3, rows 1 to 2
    // a height of 2.
    f->m_rcSelection = {1, 1, 3, 2};
    f->m_bSelection = 1;
    EXPECT_TRUE(Enabled(view, ID_IMAGE_CROP));
    view->SendMessage(WM_COMMAND, ID_IMAGE_CROP);
    EXPECT_EQ(f->m_nWidth, 3);
    EXPECT_EQ(f->m_nHeight, 2);
    EXPECT_EQ(doc->m_imageWidth, 3);
    EXPECT_EQ(PixelOf(f, 0, 0).rgb, 0xFF0000u);
    // A left edge of -1 means that nothing is selected. The old rectangle would lie partly outside
    // the cropped image.
    EXPECT_EQ(f->m_rcSelection.left, -1);

    // a 4-bit project's new area is transparent too (black under a white mask)
    CIconView* low = OpenImageProject(fx, MakeSolidFormat(4, 4, 0xFFFF0000), 4);
    ASSERT_TRUE(low);
    // The answer set at the top still serves this second project. One column is added, so column 4
    // is new and column 3 is the last of the old image.
    width = 5;
    height = 4;
    low->SendMessage(WM_COMMAND, ID_ICON_CANVAS_SIZE);
    EXPECT_EQ(PixelOf(low->GetCurrentFormat(), 4, 1).alpha, 0);
    EXPECT_EQ(PixelOf(low->GetCurrentFormat(), 3, 1).alpha, 255);
}

TEST(IconViewProject, AddSeveralFormatsNeverDuplicatesAndKeepsTheCurrentFormat)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    // The hook is global, so the previous one is put back at the end for the tests that run after
    // this one.
    const auto savedHook = g_shellDocumentHooks.showNewIconFromImageDialog;
    g_shellDocumentHooks.showNewIconFromImageDialog = [](BOOL) { return 1; };
    // Starts from no chosen format, so that just the rows picked below are asked for. Flags and
    // table share the same row index.
    for (int& flag : AppSettings.createFormatFromImage) flag = 0;
    for (int row = 0; row < 25; ++row) {
        const IconImageRow& r = fromImageFormatsWindows[row];
        if ((r.depth == 32 && r.width == 32) || (r.depth == 32 && r.width == 48) || (r.depth == 8 && r.width == 16))
            AppSettings.createFormatFromImage[row] = 1;
    }
    // Both formats are 32 bits deep. The first equals one of the requested rows. The second has
    // the width of the requested 16 x 16 at 8 bits but another depth, and so must not stand in its
    // way.
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0xFFFF0000), MakeSolidFormat(32, 16, 0xFF00FF00)});
    ASSERT_TRUE(view);
    // Makes the 32 x 32 format current, so that the checks below can tell whether adding the
    // others moved the view away from it.
    view->SwitchToFormat(0);
    view->SendMessage(WM_COMMAND, ID_ADD_SEVERAL_FORMATS);
    CIconDoc* doc = view->GetDocument();
    ASSERT_EQ(doc->GetFormatCount(), 4);   // 48x48x32 and 16x16x8 added, 32x32x32 not twice
    // Compares each pair once. Two formats count as the same when width and depth both agree.
    for (int i = 0; i < doc->GetFormatCount(); ++i)
        for (int j = i + 1; j < doc->GetFormatCount(); ++j) {
            CIconObject *a = doc->GetFormat(i), *b = doc->GetFormat(j);
            EXPECT_FALSE(a->m_nWidth == b->m_nWidth && a->m_nBitCount == b->m_nBitCount) << i << " " << j;
        }
    CIconObject* current = view->GetCurrentFormat();
    EXPECT_EQ(current->m_nWidth, 32);
    EXPECT_EQ(current->m_nBitCount, 32);
    EXPECT_TRUE(doc->IsModified());
    // The request is global state read when documents are created. Left set, it would affect the
    // next new document.
    EXPECT_FALSE(NewDocumentRequest.addingFormats);
    EXPECT_TRUE(NewDocumentRequest.presetImage.IsEmpty());
    g_shellDocumentHooks.showNewIconFromImageDialog = savedHook;
}

TEST(IconViewProject, AReloadWhoseFileCannotBeReadKeepsTheFrame)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    const u16 path = TestTempDir() + u"\\broken.png";
    // The extension promises a picture but the 13 bytes are plain text, so the file exists and can
    // be opened while decoding it fails.
    ASSERT_TRUE(WriteFileBytes(path, "not a picture", 13));
    CIconView* view = OpenImageProject(fx, MakeSolidFormat(32, 16, 0xFFFF0000), 32);
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    doc->SetPathName(path.c_str(), FALSE);
    // Setting up the project must not leave it modified, or the reload could stop at a question
    // about saving.
    doc->SetModifiedFlag(FALSE);
    // The handle is kept instead of the frame pointer, because IsWindow can be asked about a
    // handle even after its window was destroyed.
    HWND frame = view->GetParentFrame()->m_hWnd;
    // Set up before the command: a modal message about the failure would otherwise hold up
    // SendMessage for good.
    ModalScript script({[] { CancelModalDialog(); }, [] { CancelModalDialog(); }}, CancelModalDialog);
    view->SendMessage(WM_COMMAND, ID_RELOAD_IN_IMAGE_VIEWER);
    PumpMessages(20);
    EXPECT_TRUE(IsWindow(frame));
    EXPECT_EQ(u16(doc->GetPathName()), path);
    EXPECT_EQ(doc->GetFormatCount(), 1);
    // The flag must be down again even after a failure, as it is global and would outlive this
    // reload.
    EXPECT_FALSE(g_reloadInViewer);
}

TEST(IconViewProject, CaptureOpensAnUnmodifiedBitmapDocument)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    // The pointer is kept so that the test can later list the documents opened under this
    // template, which is how it finds the captured bitmap.
    auto* bitmaps = new CMultiDocTemplate(IDR_TEMPLATE_DIB, RUNTIME_CLASS(CDibDoc), RUNTIME_CLASS(CDibDocMDI),
                                          RUNTIME_CLASS(CDibView));
    // the bitmap template must be the seventh
    fx.app.AddDocTemplate(new CMultiDocTemplate(IDR_TEMPLATE_ICO, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CIconDocMDI),
                                                RUNTIME_CLASS(CIconView)));
    fx.app.AddDocTemplate(new CMultiDocTemplate(IDR_TEMPLATE_ICO, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CIconDocMDI),
                                                RUNTIME_CLASS(CIconView)));
    fx.app.AddDocTemplate(bitmaps);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFFFF0000)});
    ASSERT_TRUE(view);
    AppSettings.showCaptureIconInfo = 0;   // no hint dialog after the capture
    ModalScript script({}, CancelModalDialog);
    // Replaces the grab of the real screen with a fixed 8 x 6 picture, which makes the result
    // independent of what is on the desktop. The DIB supplied has 32 bits, yet the document is
    // expected to hold 24.
    g_pfnCaptureScreen = [](const RECT*) { return MakeDib32(8, 6, [](int, int) { return 0xFF123456u; }); };
    view->SendMessage(WM_COMMAND, ID_CAPTURE_ICON);
    g_pfnCaptureScreen = nullptr;
    PumpMessages(20);
    POSITION pos = bitmaps->GetFirstDocPosition();
    ASSERT_TRUE(pos);
    auto* doc = dynamic_cast<CDibDoc*>(bitmaps->GetNextDoc(pos));
    ASSERT_TRUE(doc);
    // The document is new and has no file, but a capture must not count as an edit. The request
    // flag that asks for this has to be reset afterwards, or it would apply to the next document
    // too.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_dib.GetWidth(), 8);
    EXPECT_EQ(doc->m_dib.GetBitCount(), 24);
    EXPECT_FALSE(NewDocumentRequest.keepNotModified);
    EXPECT_TRUE(fx.frame->IsWindowVisible());

    // a grab that gives nothing opens nothing and shows the window again
    g_pfnCaptureScreen = [](const RECT*) -> HGLOBAL { return nullptr; };
    view->SendMessage(WM_COMMAND, ID_CAPTURE_ICON);
    g_pfnCaptureScreen = nullptr;
    int count = 0;
    // GetNextDoc moves the position on, so the loop ends after the last document. The one counted
    // is left from the first capture.
    for (pos = bitmaps->GetFirstDocPosition(); pos; bitmaps->GetNextDoc(pos)) ++count;
    EXPECT_EQ(count, 1);
    // The visibility check matters most on this path, where no new document brings the window
    // back.
    EXPECT_TRUE(fx.frame->IsWindowVisible());
}

// Scales a whole image, a floating selection and finally an image that already has the requested
// size. Width and height are captured by reference, and the 20 x 20 set for the selection stays in
// force for the last two cases.
TEST(IconViewScale, ImageCentredAndFloatingSelectionKeepsItsCentre)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ProjectDialogAnswers answers;
    int width = 16, height = 16;
    ProjectDialogAnswers::Project() = [&](CWnd& d) -> INT_PTR {
        auto* dialog = dynamic_cast<CDialIconScale*>(&d);
        if (!dialog) return IDCANCEL;
        dialog->m_nWidth = width;
        dialog->m_nHeight = height;
        return IDOK;
    };
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0xFFFF0000)});
    ASSERT_TRUE(view);
    CIconObject* f = view->GetCurrentFormat();
    view->SendMessage(WM_COMMAND, ID_SCALE_IMAGE);
    // The canvas keeps its 32 pixels and the picture shrinks to 16 inside it. The border is (32 -
    // 16) / 2 = 8 on each side, so columns and rows 8 to 23 are covered, while 7 and 24 are the
    // first ones outside.
    EXPECT_EQ(f->m_nWidth, 32);
    EXPECT_EQ(PixelOf(f, 16, 16).rgb, 0xFF0000u);
    EXPECT_EQ(PixelOf(f, 8, 8).alpha, 255);
    EXPECT_EQ(PixelOf(f, 23, 23).alpha, 255);
    EXPECT_EQ(PixelOf(f, 7, 8).alpha, 0);      // uncovered border
    EXPECT_EQ(PixelOf(f, 24, 24).alpha, 0);
    EXPECT_TRUE(f->CanUndo());
    EXPECT_TRUE(view->GetDocument()->IsModified());

    // a floating 10 x 10 at (0, 0, 9, 9) scaled to 20 x 20
    CIconView* other = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0xFF0000FF)});
    ASSERT_TRUE(other);
    CIconObject* g = other->GetCurrentFormat();
    g->m_rcSelection = {0, 0, 9, 9};
    g->m_bSelection = 1;
    // Cuts the selected pixels out into a floating colour and mask bitmap. The scale command is
    // then expected to work on those and not on the whole image.
    g->LiftSelection(&g->m_pFloatColor, &g->m_pFloatMask, 1, 0, 0, 9, 9);
    ASSERT_TRUE(g->m_pFloatColor && g->m_pFloatMask);
    width = height = 20;
    other->SendMessage(WM_COMMAND, ID_SCALE_IMAGE);
    // The selection grows by 10 in each direction, 5 to either side: left is 0 - 5 = -5 and right
    // is -5 + 20 - 1 = 14. A negative edge is allowed, so the selection may hang over the image
    // border.
    EXPECT_EQ(g->m_rcSelection.left, -5);
    EXPECT_EQ(g->m_rcSelection.top, -5);
    EXPECT_EQ(g->m_rcSelection.right, 14);
    EXPECT_EQ(g->m_rcSelection.bottom, 14);
    BITMAP bm = {};
    // Asks GDI for the real size, since the rectangle alone could have grown while the bitmap
    // stayed at 10 pixels.
    GetObjectW(g->m_pFloatColor->GetSafeHandle(), sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 20);

    // Cancel or an unchanged size: nothing
    CIconView* third = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFF0000FF)});
    ASSERT_TRUE(third);
    third->SendMessage(WM_COMMAND, ID_SCALE_IMAGE);   // 20 x 20 asked of a 16 x 16: it changes
    EXPECT_TRUE(third->GetCurrentFormat()->CanUndo());
    CIconView* fourth = fx.Open(kIcon, {MakeSolidFormat(32, 20, 0xFF0000FF)});
    ASSERT_TRUE(fourth);
    // The image is 20 x 20 already, so even a confirmed dialog must leave no undo step behind.
    fourth->SendMessage(WM_COMMAND, ID_SCALE_IMAGE);
    EXPECT_FALSE(fourth->GetCurrentFormat()->CanUndo());
}
