// The bitmap view in its frame: the zoom a new view opens at, the zoom commands and their
// enabling, the centre kept by a zoom change, the mapping of the display modes, the
// checkerboard fixed to the image while scrolling, the wheel with Shift or Ctrl, the status
// panes of layouts 10 and 11, the layers lists of a GIF and a Photoshop file, and screenshots.
#include "tests/imageeditor/dibview/DibViewTestSupport.h"
#include "common/TextFormats.h"
#include "image/codecs/PsdFile.h"

using namespace dibviewtest;

// Open resizes the frame to 600 x 400 only after the view has chosen its zoom, so the fitted zoom
// of the small image depends on a frame size the test does not set. The checks therefore ask for a
// property of the zoom and not for one number.
TEST(DibViewDisplay, ANewViewFitsSmallImagesAndShowsLargeOnesAtFullSize)
{
    ViewFixture f;
    CDibView* little = f.Open(WriteImage(u"small16.bmp", 16, 16, 24));
    ASSERT_NE(little, nullptr);
    // the zoom was fitted to the client area the frame had when it opened
    EXPECT_GE(little->m_nZoom, 100);
    // A value that is already a zoom step comes back unchanged from SnapDownToZoomStep, so
    // equality proves that the fit ended on a step.
    EXPECT_EQ(little->m_nZoom, SnapDownToZoomStep(little->m_nZoom));
    EXPECT_GT(little->m_nZoom, 100);
    CDibView* wide = f.Open(WriteImage(u"wide300.bmp", 300, 20, 24));
    ASSERT_NE(wide, nullptr);
    // Only 20 rows high, yet it opens at exactly 100 and is not enlarged as the 16 x 16 image is.
    EXPECT_EQ(wide->m_nZoom, 100);
}

// Goes 100, 200, 100, 66 by commands, then writes the end values 10000 and 25 straight into
// m_nZoom, because Enabled asks the view's update handler afresh at each call and needs no repaint
// in between.
TEST(DibViewDisplay, ZoomCommandsStepAndAreDisabledAtTheEndsAndOutsideNormalDisplay)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"zoom.bmp", 300, 200, 24));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->m_nZoom, 100);
    Command(view, ID_DIBVIEW_ZOOM_IN);
    EXPECT_EQ(view->m_nZoom, 200);
    Command(view, ID_DIBVIEW_ZOOM_OUT);
    Command(view, ID_DIBVIEW_ZOOM_OUT);
    EXPECT_EQ(view->m_nZoom, 66);
    view->m_nZoom = 10000;
    EXPECT_FALSE(Enabled(view, ID_DIBVIEW_ZOOM_IN));
    EXPECT_TRUE(Enabled(view, ID_DIBVIEW_ZOOM_OUT));
    // The command is sent although it is disabled: the zoom must hold at the upper end even when
    // the message arrives by another way than the menu.
    Command(view, ID_DIBVIEW_ZOOM_IN);
    EXPECT_EQ(view->m_nZoom, 10000);
    view->m_nZoom = 25;
    EXPECT_FALSE(Enabled(view, ID_DIBVIEW_ZOOM_OUT));
    Command(view, ID_DIBVIEW_BEST_FIT);
    EXPECT_EQ(view->m_nDisplayMode, 1);
    // Choosing a display mode also stores it in the program-wide settings. The fixture's
    // destructor puts the saved settings back, so the choice does not reach the next test.
    EXPECT_EQ(AppSettings.defaultImageSize, 1);
    // The zoom is still 25, where zooming in would be possible in mode 0, so it is display mode 1
    // that disables the command here.
    EXPECT_FALSE(Enabled(view, ID_DIBVIEW_ZOOM_IN));
    EXPECT_FALSE(Enabled(view, ID_DIBVIEW_ZOOM_OUT));
    Command(view, ID_DIBVIEW_ZOOM_IN);
    EXPECT_EQ(view->m_nZoom, 25);
}

// With a client of exactly 400 x 300 the centre is (100 + 200, 150 + 150) = (300, 300) in the
// image at 200, which is pixel (150, 150). At 300 that pixel lies at (450, 450), so the scroll
// position has to become (250, 300).
TEST(DibViewDisplay, AZoomChangeKeepsThePixelAtTheCentre)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"centre.bmp", 300, 300, 24), 400, 300);
    ASSERT_NE(view, nullptr);
    Command(view, ID_DIBVIEW_ZOOM_IN);   // 200: 600 x 600 in 400 x 300
    view->ScrollToPosition(CPoint(100, 150));
    PumpMessages(10);
    // Read after the first zoom step and used for both mappings, so before and after are taken at
    // the same client point.
    const SIZE client = view->GetClientSize();
    POINT before;
    view->ClientToImage({client.cx / 2, client.cy / 2}, before);
    Command(view, ID_DIBVIEW_ZOOM_IN);   // 300
    PumpMessages(10);
    POINT after;
    view->ClientToImage({client.cx / 2, client.cy / 2}, after);
    // One pixel of tolerance covers the rounding when scroll positions and pixels are converted to
    // whole numbers.
    EXPECT_NEAR(after.x, before.x, 1);
    EXPECT_NEAR(after.y, before.y, 1);
}

// Each row sets mode and zoom and maps one client point. The expected pixels are worked out for a
// 100 x 50 image in a client of exactly 600 x 400, hence the two assertions on the client size
// before the table.
TEST(DibViewDisplay, ClientPointsMapToPixelsInEachDisplayMode)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"map.bmp", 100, 50, 24), 600, 400);
    ASSERT_NE(view, nullptr);
    const SIZE client = view->GetClientSize();
    ASSERT_EQ(client.cx, 600);
    ASSERT_EQ(client.cy, 400);
    const struct {
        // At mode 0 and zoom 200 the image is 200 x 100 and centred, so its corner is at ((600 -
        // 200) / 2, (400 - 100) / 2) = (200, 150). Mode 1 uses one factor, 6, for both axes; mode
        // 2 uses 6 across and 8 down. The zoom plays no part in the expected pixels of modes 1 and
        // 2.
        int mode, zoom;
        POINT point;
        // The expected return value of ClientToImage: whether the point lies on the image.
        BOOL inside;
        POINT pixel;
    } cases[] = {
        {0, 200, {200, 150}, TRUE, {0, 0}},     // the centred image's corner
        {0, 200, {399, 249}, TRUE, {99, 49}},
        {0, 200, {100, 100}, FALSE, {0, 0}},    // outside: clamped
        {1, 100, {300, 200}, TRUE, {50, 25}},   // fitted 600 x 300 at y 50
        {1, 100, {300, 20}, FALSE, {50, 0}},
        {2, 100, {599, 399}, TRUE, {99, 49}},   // stretched over the client
        {2, 100, {300, 200}, TRUE, {50, 25}},
    };
    for (const auto& c : cases) {
        view->m_nDisplayMode = c.mode;
        view->m_nZoom = c.zoom;
        // Mode and zoom were written straight into the fields, so the view is told to update
        // before any point is mapped.
        view->OnUpdate(nullptr, 0, nullptr);
        view->ScrollToPosition(CPoint(0, 0));
        POINT pixel;
        EXPECT_EQ(view->ClientToImage(c.point, pixel), c.inside) << c.mode << " " << c.point.x << "," << c.point.y;
        // The pixel is checked for outside points too: ClientToImage returns FALSE but still fills
        // in the nearest edge pixel. In mode 1 the point (300, 20) lies above the image, so y
        // becomes 0 while x is still 300 / 6 = 50.
        EXPECT_EQ(pixel.x, c.pixel.x) << c.mode;
        EXPECT_EQ(pixel.y, c.pixel.y) << c.mode;
    }
}

// Captures the view at scroll position (0, 0) and again at (12, 12). If the squares belong to the
// image, what was at (x, y) in the first capture is at (x - 12, y - 12) in the second.
TEST(DibViewDisplay, TheCheckerboardStaysFixedToTheImageWhileScrolling)
{
    ViewFixture f;
    // a fully transparent image: only the checkerboard shows
    CDIB image;
    image.SetDib(CreateDib(200, 200, 32));
    const CString path = TempPath(u"clear.png");
    ASSERT_TRUE(image.Save(path));
    CDibView* view = f.Open(path, 300, 300);
    ASSERT_NE(view, nullptr);
    // The file must come back with its alpha channel, otherwise no checkerboard would be drawn and
    // the captures would prove nothing.
    ASSERT_EQ(view->GetDocument()->m_nBitCount, 32);
    // At 400 the image is 800 x 800 in a client of about 300 x 300, which leaves room to scroll on
    // both axes.
    view->m_nZoom = 400;
    view->OnUpdate(nullptr, 0, nullptr);
    view->ScrollToPosition(CPoint(0, 0));
    view->UpdateWindow();
    int w = 0, h = 0;
    std::vector<DWORD> first, second;
    ASSERT_TRUE(CaptureWindowPixels(view->m_hWnd, w, h, first));
    // A diagonal shift by 8 would put each square on one of the same colour, so a pattern fixed to
    // the window would pass unnoticed. With 12, one and a half squares, it shows.
    const int shift = 12;   // not a multiple of the 8-pixel squares
    view->ScrollToPosition(CPoint(shift, shift));
    // The whole view is painted anew and at once, so the second capture shows the drawing at the
    // new scroll position and not pixels left from before.
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_TRUE(CaptureWindowPixels(view->m_hWnd, w, h, second));
    int differences = 0, probes = 0;
    // Starting at 40 keeps x - shift and y - shift at 28 or more, inside the capture. The step of
    // 7 has no common factor with the 16-pixel period of the pattern, so the 23 probes along each
    // axis meet every position within it.
    for (int y = 40; y < 200; y += 7)
        for (int x = 40; x < 200; x += 7) {
            ++probes;
            if (first[y * w + x] != second[(y - shift) * w + (x - shift)]) ++differences;
        }
    EXPECT_EQ(differences, 0) << "of " << probes;
    // and the squares are there: two colours
    EXPECT_NE(first[40 * w + 40], first[40 * w + 48]);
}

// The view starts at the top, so only a turn downwards can show scrolling; hence the negative
// delta, which travels as a 16-bit value in the high word of wParam, with the key flags in the low
// word.
TEST(DibViewDisplay, TheWheelWithShiftOrCtrlDoesNotScroll)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"wheel.bmp", 900, 900, 24), 300, 300);
    ASSERT_NE(view, nullptr);
    for (WPARAM keys : {static_cast<WPARAM>(MK_SHIFT), static_cast<WPARAM>(MK_CONTROL)}) {
        view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(-WHEEL_DELTA)), Pt(50, 50));
        EXPECT_EQ(view->GetDeviceScrollPosition().y, 0);
    }
    // The counter-check: the same turn without a key does scroll, so the zeros above come from
    // Shift and Ctrl and not from a view that cannot move.
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), Pt(50, 50));
    EXPECT_GT(view->GetDeviceScrollPosition().y, 0);
}

TEST(DibViewDisplay, StatusPanesOfTheTwoBitmapLayouts)
{
    ViewFixture f;
    const CString path = WriteImage(u"panes.bmp", 300, 200, 24);
    CDibView* view = f.Open(path);
    ASSERT_NE(view, nullptr);
    // Set before ShowBitmapLayout, which chooses by this field: mode 1 gives layout 10, any other
    // mode layout 11.
    view->m_nMouseMode = 0;
    f.ShowBitmapLayout(view);
    ASSERT_EQ(f.main->m_nStatusLayout, 11);
    EXPECT_EQ(f.Pane(1), CString(u" panes.bmp"));
    // The size of the BMP file: 300 x 3 = 900 bytes a row, already a multiple of 4, times 200 rows
    // is 180000, plus 54 bytes of headers.
    EXPECT_EQ(f.Pane(2), CString(u" ") + FormatByteSizeShort(180054));
    CString info;
    info.Format(u" 300x200 - 24 BPP (%s)", FormatColorDepth(24));
    EXPECT_EQ(f.Pane(3), info);
    EXPECT_EQ(f.Pane(4), CString(u"@0 "));
    // Nothing follows the mark because nothing is selected; with a selection its width and height
    // stand here.
    EXPECT_EQ(f.Pane(5), CString(u"@1 "));
    EXPECT_EQ(f.Pane(6), CString(u"@2  100%"));
    EXPECT_EQ(f.Pane(7), CString(u"   "));
    f.Doc(view)->SetModifiedFlag(TRUE);
    // Setting the document's flag is followed by an explicit refresh of the indicator before the
    // pane is read.
    view->UpdateModifiedIndicator();
    EXPECT_EQ(f.Pane(7), CString(u"@3 "));

    // move mode: layout 10, five panes
    Command(view, ID_DIBVIEW_MOVE_MODE);
    view->UpdateStatusBar();
    ASSERT_EQ(f.main->m_nStatusLayout, 10);
    // Layout 10 has no panes for what layout 11 shows in 4 and 5, so the zoom moves from pane 6 to
    // 4 and the modified mark from 7 to 5.
    EXPECT_EQ(f.Pane(4), CString(u"@2  100%"));
    EXPECT_EQ(f.Pane(5), CString(u"@3 "));

    // create-transparent-areas mode: the modified mark is the last pane of layout 11
    Command(view, ID_DIBVIEW_TRANSPARENT_MODE);
    view->UpdateStatusBar();
    ASSERT_EQ(f.main->m_nStatusLayout, 11);
    EXPECT_EQ(f.Pane(7), CString(u"@3 "));
}

// Both lists have one row per layer, but the first selection differs: row 0 for the GIF, the last
// row for the Photoshop file.
TEST(DibViewDisplay, LayersListsOfAnAnimatedGifAndAPhotoshopFile)
{
    ViewFixture f;
    LocateAnswers locate;
    CDibView* gif = f.Open(CorpusPath(u"gif\\python-pillow_Pillow__multiple_comments.gif").c_str());
    ASSERT_NE(gif, nullptr);
    CDibLayersBar* bar = gif->GetLayersBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->m_list.GetCount(), f.Doc(gif)->m_layers.GetSize());
    EXPECT_GE(bar->m_list.GetCount(), 2);
    EXPECT_EQ(bar->m_list.GetCurSel(), 0);
    EXPECT_EQ(gif->m_nCurrentLayer, 0);
    EXPECT_TRUE(bar->IsWindowVisible());

    CDibView* psd = f.Open(CorpusPath(u"psd\\python-pillow_Pillow__hopper.psd").c_str());
    ASSERT_NE(psd, nullptr);
    CDibDoc* doc = f.Doc(psd);
    CDibLayersBar* psdBar = psd->GetLayersBar();
    ASSERT_NE(psdBar, nullptr);
    const int count = psdBar->m_list.GetCount();
    ASSERT_EQ(count, doc->m_layers.GetSize());
    ASSERT_GE(count, 3);
    // the top layer first; the flat image is inserted below all, selected
    auto layerAt = [&](int row) { return reinterpret_cast<CPsdLayer*>(psdBar->m_list.GetItemData(row)); };
    // Rows run against the layer order: row r holds layer count - 1 - r, so with three layers row
    // 0 is layer 2 and row 2 is layer 0. Each row's item data is the pointer to its layer.
    EXPECT_EQ(layerAt(count - 1), doc->m_layers.GetLayer(0));
    EXPECT_EQ(doc->m_layers.GetLayer(0)->m_strName, CString(u"** Flat Image **"));
    EXPECT_EQ(psdBar->m_list.GetCurSel(), count - 1);
    EXPECT_EQ(layerAt(0), doc->m_layers.GetLayer(count - 1));
    // m_nCurrentLayer holds the list row, not the index in m_layers: the flat image is layer 0 but
    // has the value count - 1 here.
    EXPECT_EQ(psd->m_nCurrentLayer, count - 1);
}

// Writes six pictures, named for example dibview_32bit_bestfit_dark. Only the saving is checked;
// the pictures are not compared with anything.
TEST(DibViewDisplay, ScreenshotsOfA32BitImageInTheThreeModesLightAndDark)
{
    ViewFixture f;
    const CString path = WriteImage(u"shot32.png", 64, 48, 32);
    CDibView* view = f.Open(path, 420, 300);
    ASSERT_NE(view, nullptr);
    const char* names[3] = {"normal", "bestfit", "maximized"};
    for (int dark = 0; dark < 2; ++dark) {
        // The colours go straight into the settings, and the RedrawWindow below makes the view
        // paint with them. The fixture restores the old ones at the end.
        AppSettings.backgroundColor = dark ? 0x343434 : 0xE1E1E1;
        AppSettings.transparentColor1A = dark ? 0x232323 : 0xFFFFFF;
        AppSettings.transparentColor2A = dark ? 0x414141 : 0xCCCCCC;
        for (int mode = 0; mode < 3; ++mode) {
            // Relies on the command ids of the three display modes being consecutive, in the order
            // of the names array.
            Command(view, ID_DIBVIEW_NORMAL_DISPLAY + mode);
            view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            PumpMessages(10);
            const std::string name = std::string("dibview_32bit_") + names[mode] + (dark ? "_dark" : "_light");
            EXPECT_TRUE(SaveWindowScreenshot(view->m_hWnd, name.c_str()));
        }
    }
}
