// The colour bar's model: its start without settings, its settings in the profile, the swatch
// file it keeps, the per-depth choices across mode switches, the colour look-ups, the background
// colour the icon model keys its drops with, the drawing tools' colour setters and the swatch
// scrolling.
#include "tests/colors/ColorBarTestSupport.h"
#include "iconmodel/IconObjectOps.h"
#include "globals/AppGlobals.h"

TEST(ColorBarModel, StartsWithoutSettingsInTrueColourAndKeepsTheSwatchFileHidden)
{
    ColorBarEnv env(u"start");
    {
        // The inner scope ends the bar before the file is read back, because the changed list is
        // written only when the bar is destroyed.
        CToolBarColors bar;
        EXPECT_EQ(bar.m_nMode, 32);
        EXPECT_EQ(bar.m_nFgItem, 0);
        EXPECT_EQ(bar.m_fgRgb, 0u);
        EXPECT_EQ(bar.m_fgDraw, 0u);
        EXPECT_EQ(bar.m_nBkItem, 0xFFFF);
        EXPECT_EQ(bar.m_bkDraw, DRAWCOLOR_TRANSPARENT);
        EXPECT_EQ(bar.m_nSliderModel, 0);
        EXPECT_EQ(bar.m_sliderMax[0], 255);
        EXPECT_EQ(bar.m_nSelColor, 0);
        EXPECT_EQ(bar.m_swatches.GetSize(), 256);   // the built-in set, saved at once
        const DWORD attrs = GetFileAttributesW(env.SwatchFile().c_str());
        // Has to come before the test of the hidden bit: INVALID_FILE_ATTRIBUTES has all bits set
        // and would pass it.
        ASSERT_NE(attrs, INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(attrs & FILE_ATTRIBUTE_HIDDEN);
        for (int i = 0; i < 2; ++i) {   // the list goes to the file when the bar goes
            // The later swatches move down, so index 0 is a different swatch in each pass. Two of
            // 256 are removed, and 254 are expected in the file.
            delete bar.m_swatches.GetSwatch(0);
            bar.m_swatches.RemoveAt(0);
        }
    }
    CSwatches saved;
    EXPECT_TRUE(saved.LoadSwatchFile(env.SwatchFile().c_str()));
    EXPECT_EQ(saved.GetSize(), 254);
    EXPECT_TRUE(GetFileAttributesW(env.SwatchFile().c_str()) & FILE_ATTRIBUTE_HIDDEN);

    // the older file is removed; an empty swatch file gives one black swatch to edit
    const u16 older = env.folder + u"\\Color Swatches\\Actual Swatches";
    ASSERT_TRUE(WriteFileBytes(older, "x", 1));
    // Windows does not delete a read-only file, so the bar has to clear that attribute before it
    // can remove this one.
    SetFileAttributesW(older.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    // Windows can refuse to overwrite a file that is hidden, so the attribute the bar has set is
    // cleared before the test writes its own content.
    SetFileAttributesW(env.SwatchFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    const BYTE empty[4] = {0, 0, 0, 0};
    ASSERT_TRUE(WriteFileBytes(env.SwatchFile(), empty, 4));
    // Asks for the background as the selected colour. The bar has to fall back to the foreground
    // all the same when the swatch file turns out to be empty.
    AfxGetApp()->WriteProfileInt(u"colors", u"SelColor", 1);
    CToolBarColors bar;
    EXPECT_FALSE(FileExists(older));
    ASSERT_EQ(bar.m_swatches.GetSize(), 1);
    EXPECT_EQ(bar.m_swatches.GetSwatch(0)->GetColor(), 0u);
    EXPECT_EQ(bar.m_nSelColor, 0);
}

TEST(ColorBarModel, SettingsRoundTripThroughTheColorsSection)
{
    ColorBarEnv env(u"settings");
    {
        CToolBarColors bar;
        bar.m_nSliderModel = 1;
        bar.m_nFgOpacity = 100;
        bar.m_nBkOpacity = 7;
        bar.m_nSwatchOffset = 3;
        bar.m_nPaletteOffset = 2;
        // Each mode switch stores the items of the depth being left and loads those of the new
        // one. The items assigned after a switch therefore reach their saved fields at the next
        // switch, or when the bar is destroyed.
        bar.SetColorMode(4, nullptr);
        bar.m_nFgItem = 5;
        bar.m_nBkItem = 9;
        bar.SetColorMode(1, nullptr);
        bar.m_nBkItem = 1;
        bar.SetColorMode(8, MakeTestPalette());
        bar.m_nFgItem = 200;
        bar.SetColorMode(24, nullptr);
        bar.m_nFgItem = 12;
        bar.m_fgRgb = RGB(1, 2, 3);
        bar.m_nBkItem = 0xFFFE;
        bar.m_bkRgb = DRAWCOLOR_INVERSE;
        bar.m_nSelColor = 1;
    }
    CWinApp* app = AfxGetApp();
    // Colours are stored as signed decimal text: 0xF2000000 reads as -234881024, and RGB(1, 2, 3)
    // is 1 + 2 * 256 + 3 * 65536 = 197121.
    EXPECT_EQ(Narrow(app->GetProfileString(u"colors", u"SavedBkRGBColor").GetString()), "-234881024");
    EXPECT_EQ(Narrow(app->GetProfileString(u"colors", u"SavedFgRGBColor").GetString()), "197121");
    // The default of -1 is no value the bar stores here, so a missing entry cannot pass as a saved
    // one.
    EXPECT_EQ(app->GetProfileInt(u"colors", u"8bppSavedFgIndex", -1), 200u);
    EXPECT_EQ(app->GetProfileInt(u"colors", u"SliderHsb", -1), 1u);

    CToolBarColors bar;
    // The mode itself does not come back: the first bar ended in 24, and a new one starts in 32.
    // The two modes share the true colour choice, so item 12 is found again.
    EXPECT_EQ(bar.m_nMode, 32);
    EXPECT_EQ(bar.m_nFgItem, 12);
    EXPECT_EQ(bar.m_fgRgb, RGB(1, 2, 3));
    EXPECT_EQ(bar.m_nBkItem, 0xFFFE);
    // The first bar was given only the item and the RGB value; the draw colour is worked out from
    // them when the settings are loaded.
    EXPECT_EQ(bar.m_bkDraw, DRAWCOLOR_INVERSE);
    EXPECT_EQ(bar.m_nSliderModel, 1);
    // Slider model 1 has a range of 360 for the first slider and 100 for the third, in place of
    // the 255 of model 0.
    EXPECT_EQ(bar.m_sliderMax[0], 360);
    EXPECT_EQ(bar.m_sliderMax[2], 100);
    EXPECT_EQ(bar.m_nFgOpacity, 100);
    EXPECT_EQ(bar.m_nBkOpacity, 7);
    EXPECT_EQ(bar.m_nSwatchOffset, 3);
    EXPECT_EQ(bar.m_nPaletteOffset, 2);
    EXPECT_EQ(bar.m_nSelColor, 1);
    EXPECT_EQ(bar.m_n4bppFg, 5);
    EXPECT_EQ(bar.m_n4bppBk, 9);
    // The foreground of mode 1 and the background of mode 8 were not touched, so they come back
    // with their defaults, 0 and 0xFFFF.
    EXPECT_EQ(bar.m_n1bppFg, 0);
    EXPECT_EQ(bar.m_n1bppBk, 1);
    EXPECT_EQ(bar.m_n8bppFg, 200);
    EXPECT_EQ(bar.m_n8bppBk, 0xFFFF);
}

TEST(ColorBarModel, AFailedWriteOfTheSwatchFileKeepsTheOldOne)
{
    ColorBarEnv env(u"failedwrite");
    { CToolBarColors bar; }
    std::vector<BYTE> before;
    ASSERT_TRUE(ReadFileBytes(env.SwatchFile(), before));
    {
        CToolBarColors bar;
        // It is added behind the 256 good swatches, so the save fails only at the last record. The
        // old content can survive that only if it is not overwritten in place.
        bar.m_swatches.AddSwatch(new CSwatch(9, 9, 9, u"", 7));   // a kind without a record form
    }
    std::vector<BYTE> after;
    ASSERT_TRUE(ReadFileBytes(env.SwatchFile(), after));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(GetFileAttributesW(env.SwatchFile().c_str()) & FILE_ATTRIBUTE_HIDDEN);
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((env.folder + u"\\Color Swatches\\*").c_str(), &fd);
    int files = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // The entries for the folder itself and its parent are directories and do not count.
            // The search also finds hidden files, so the swatch file is the one expected.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
        } while (FindNextFileW(find, &fd));
        FindClose(find);
    }
    EXPECT_EQ(files, 1);   // no temporary file left behind
}

TEST(ColorBarModel, ASwatchFileItCannotReadIsNeverWrittenOver)
{
    // a newer version's file (version 2, three records) and a damaged one (count 5, one record)
    const std::vector<std::vector<BYTE>> files = {
        {0, 2, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
        {0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    // Each file gets an environment of its own, so the second pass does not start from what the
    // first left behind.
    for (size_t i = 0; i < files.size(); ++i) {
        ColorBarEnv env(i == 0 ? u"newerfile" : u"damagedfile");
        { CToolBarColors bar; }   // makes the folder and the file
        SetFileAttributesW(env.SwatchFile().c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(WriteFileBytes(env.SwatchFile(), files[i].data(), files[i].size()));
        {
            CToolBarColors bar;
            // Changes the list, so that a save at the bar's end would give different bytes and
            // could not go unnoticed.
            bar.m_swatches.AddSwatch(new CSwatch(1, 2, 3, u"", 0));
        }
        std::vector<BYTE> after;
        ASSERT_TRUE(ReadFileBytes(env.SwatchFile(), after));
        EXPECT_EQ(after, files[i]) << i;
    }
}

TEST(ColorBarModel, EachDepthKeepsItsOwnChoiceAcrossModeSwitches)
{
    ColorBarEnv env(u"depths");
    CToolBarColors bar;
    HPALETTE palette = MakeTestPalette();
    bar.SetColorMode(8, palette);
    EXPECT_EQ(bar.m_nMode, 8);
    // Only the item is set here, not its colours. They are looked up in the palette when the bar
    // comes back to mode 8.
    bar.m_nFgItem = 5;
    bar.m_nBkItem = 0xFFFE;
    bar.SetColorMode(32, nullptr);
    EXPECT_EQ(bar.m_nFgItem, 0);
    EXPECT_EQ(bar.m_nBkItem, 0xFFFF);
    bar.m_nFgItem = 40;
    // True colour keeps the RGB value beside the item. Swatch 40 need not have this colour, yet
    // RGB(9, 8, 7) has to come back with it later.
    bar.m_fgRgb = RGB(9, 8, 7);
    bar.SetColorMode(4, nullptr);
    EXPECT_EQ(bar.m_palette[9].peRed, 255);   // the standard colours
    // Mode 4 fills only the first 16 entries; the rest are zero.
    EXPECT_EQ(bar.m_palette[16].peRed, 0);
    bar.m_nFgItem = 3;
    bar.SetColorMode(1, nullptr);
    EXPECT_EQ(bar.m_palette[1].peGreen, 255);
    bar.SetColorMode(8, palette);
    EXPECT_EQ(bar.m_nFgItem, 5);
    // The index form of a draw colour is 0x01000000 plus the entry number. Entry i of the test
    // palette is RGB(i, 255 - i, i / 2), so entry 5 gives RGB(5, 250, 2).
    EXPECT_EQ(bar.m_fgDraw, 0x01000005u);
    EXPECT_EQ(bar.m_fgRgb, RGB(5, 250, 2));
    EXPECT_EQ(bar.m_nBkItem, 0xFFFE);
    EXPECT_EQ(bar.m_bkDraw, DRAWCOLOR_INVERSE);
    bar.SetColorMode(4, nullptr);
    EXPECT_EQ(bar.m_nFgItem, 3);
    // Mode 4 draws with the RGB value of its entry and not with the index form of mode 8.
    EXPECT_EQ(bar.m_fgDraw, RGB(128, 128, 0));
    bar.SetColorMode(24, nullptr);
    EXPECT_EQ(bar.m_nFgItem, 40);
    EXPECT_EQ(bar.m_fgDraw, RGB(9, 8, 7));
    // a palette-less switch to 8 changes the mode only
    bar.SetColorMode(8, nullptr);
    EXPECT_EQ(bar.m_nMode, 8);
    // Neither the saved item 5 of mode 8 nor a default is loaded, so the item of the true colour
    // mode stays in place.
    EXPECT_EQ(bar.m_nFgItem, 40);

    // the icon view decides the mode; without one the bar goes back to 32
    FakeIconView view4(4);
    bar.SyncWithIconView(&view4);
    EXPECT_EQ(bar.m_nMode, 4);
    bar.SyncWithIconView(nullptr);
    EXPECT_EQ(bar.m_nMode, 32);
    DeleteObject(palette);
}

TEST(ColorBarModel, LookUpsPerModeAndTheBackgroundKeyOfTheIconModel)
{
    ColorBarEnv env(u"lookups");
    // The free functions work without a bar and then give fixed answers: transparent for the drop
    // key, 0 for the background. The end of the test checks that the key goes back to this once
    // the bar is destroyed.
    EXPECT_EQ(GetFormatDropKey(), DRAWCOLOR_TRANSPARENT);   // no bar
    EXPECT_EQ(GetColorBarBackgroundColor(0), 0u);
    {
        CToolBarColors bar;
        HPALETTE palette = MakeTestPalette();
        // Both outputs start as 0xABCDEF. A failed look-up has to return FALSE and leave them
        // alone, so the failing cases expect that value again.
        struct Case {
            int mode, item;
            BOOL ok;
            DWORD draw, rgb;
        };
        // The valid range follows the mode: items below 2, 16 or 256 for the palettes and below
        // the number of swatches in true colour. The transparent and inverse items lie outside
        // these ranges and are still accepted, with their marker value as both results.
        const Case cases[] = {
            {4, 9, TRUE, RGB(255, 0, 0), RGB(255, 0, 0)},   // mode 4 draws with the entry's RGB
            {4, 16, FALSE, 0xABCDEF, 0xABCDEF},
            {8, 9, TRUE, 0x01000009, RGB(9, 246, 4)},       // mode 8 with the index form
            {8, 255, TRUE, 0x010000FF, RGB(255, 0, 127)},
            {8, 256, FALSE, 0xABCDEF, 0xABCDEF},
            {1, 1, TRUE, 0xFFFFFF, 0xFFFFFF},
            {1, 2, FALSE, 0xABCDEF, 0xABCDEF},
            {1, 0xFFFF, TRUE, DRAWCOLOR_TRANSPARENT, DRAWCOLOR_TRANSPARENT},
            {32, 9, TRUE, RGB(255, 0, 0), RGB(255, 0, 0)},
            {32, 256, FALSE, 0xABCDEF, 0xABCDEF},
            {24, 0xFFFE, TRUE, DRAWCOLOR_INVERSE, DRAWCOLOR_INVERSE},
            {24, -1, FALSE, 0xABCDEF, 0xABCDEF},
        };
        for (const Case& c : cases) {
            bar.SetColorMode(c.mode, palette);
            DWORD draw = 0xABCDEF;
            COLORREF rgb = 0xABCDEF;
            EXPECT_EQ(bar.GetDrawColorOfItem(c.item, &draw), c.ok) << c.mode << "/" << c.item;
            EXPECT_EQ(bar.GetRgbOfItem(c.item, &rgb), c.ok) << c.mode << "/" << c.item;
            EXPECT_EQ(draw, c.draw) << c.mode << "/" << c.item;
            EXPECT_EQ(rgb, c.rgb) << c.mode << "/" << c.item;
        }

        struct Background {
            int depth;
            // Points into the bar above, at the field that holds the saved background item of this
            // depth.
            int* saved;
            int item;
            DWORD expected;
        };
        // Depth 1 gives an RGB value, depths 4 and 8 the index form. Items past the end are
        // limited to the last entry: 20 becomes 15 for depth 4, and 300 becomes 255 for depth 8.
        const Background backgrounds[] = {
            {1, &bar.m_n1bppBk, 1, 0xFFFFFF},
            {1, &bar.m_n1bppBk, 0, 0x000000},
            {1, &bar.m_n1bppBk, 0xFFFF, DRAWCOLOR_TRANSPARENT},
            {4, &bar.m_n4bppBk, 20, 0x0100000F},
            {4, &bar.m_n4bppBk, 0xFFFE, DRAWCOLOR_INVERSE},
            {8, &bar.m_n8bppBk, 300, 0x010000FF},
            {8, &bar.m_n8bppBk, 17, 0x01000011},
        };
        // With the bar in true colour, the answers for depths 1, 4 and 8 have to come from the
        // saved fields and not from the current background.
        bar.SetColorMode(32, nullptr);
        for (const Background& b : backgrounds) {
            *b.saved = b.item;
            EXPECT_EQ(GetColorBarBackgroundColor(b.depth), b.expected) << b.depth << "/" << b.item;
        }
        bar.m_trueBkRgb = RGB(1, 2, 3);
        EXPECT_EQ(GetColorBarBackgroundColor(24), RGB(1, 2, 3));
        EXPECT_EQ(GetColorBarBackgroundColor(32), RGB(1, 2, 3));
        // depth 0 is the current background, which the icon model's drops key with
        bar.SetBackgroundColor(RGB(40, 50, 60), -1);
        EXPECT_EQ(GetColorBarBackgroundColor(0), RGB(40, 50, 60));
        EXPECT_EQ(GetFormatDropKey(), RGB(40, 50, 60));
        bar.SetBackgroundColor(DRAWCOLOR_INVERSE, -1);
        EXPECT_EQ(GetFormatDropKey(), DRAWCOLOR_INVERSE);
        DeleteObject(palette);
    }
    EXPECT_EQ(GetFormatDropKey(), DRAWCOLOR_TRANSPARENT);
}

TEST(ColorBarModel, ColourPickerSettersByMode)
{
    ColorBarEnv env(u"setters");
    CToolBarColors bar;
    // Starts on the background, so that the switch to the foreground made by the setter can be
    // seen.
    bar.m_nSelColor = 1;
    bar.SetForegroundColor(0x00FF00FF, 128);
    EXPECT_EQ(bar.m_nSelColor, 0);
    EXPECT_EQ(bar.m_fgRgb, 0x00FF00FFu);
    EXPECT_EQ(bar.m_fgDraw, 0x00FF00FFu);
    EXPECT_EQ(bar.m_nFgOpacity, 128);
    EXPECT_EQ(bar.m_opacityValue, 128);
    EXPECT_EQ(bar.m_sliderValue[0], 255);
    EXPECT_EQ(bar.m_sliderValue[1], 0);
    bar.SetBackgroundColor(RGB(1, 2, 3), -1);   // -1 keeps the opacity
    EXPECT_EQ(bar.m_nSelColor, 1);
    // Still the starting value: the 128 given above belongs to the foreground only.
    EXPECT_EQ(bar.m_nBkOpacity, 255);
    EXPECT_EQ(bar.m_trueBkRgb, RGB(1, 2, 3));   // the choice is saved for the depth at once

    // Entry 7 is replaced by a colour close to the magenta asked for below. Its squared distance
    // is 3 * 25 = 75, while entry 255, RGB(255, 0, 127), is 128 * 128 = 16384 away.
    HPALETTE palette = MakeTestPalette({{7, RGB(250, 5, 250)}});
    bar.SetColorMode(8, palette);
    bar.SetForegroundColor(0x00FF00FF, 128);
    EXPECT_EQ(bar.m_nFgItem, 7);
    EXPECT_EQ(bar.m_fgDraw, 0x01000007u);
    // The chosen colour is that of the palette entry, not the one asked for; the sliders below
    // still show the 255 that was given.
    EXPECT_EQ(bar.m_fgRgb, RGB(250, 5, 250));
    EXPECT_EQ(bar.m_n8bppFg, 7);
    EXPECT_EQ(bar.m_sliderValue[2], 255);   // the sliders show the colour given
    bar.SetBackgroundColor(DRAWCOLOR_TRANSPARENT, -1);
    EXPECT_EQ(bar.m_nBkItem, 0xFFFF);
    // A transparent background has no components to edit, so the sliders are switched off while it
    // is selected.
    EXPECT_FALSE(bar.m_bSlidersEnabled);
    EXPECT_EQ(bar.NearestPaletteItem(RGB(0, 255, 0)), 0);   // ties go to the first entry
    // Entry 100 of the test palette is exactly RGB(100, 155, 50).
    EXPECT_EQ(bar.NearestPaletteItem(RGB(100, 155, 50)), 100);

    bar.SetColorMode(1, nullptr);
    const int item = bar.m_nFgItem;
    bar.SetForegroundColor(RGB(10, 20, 30), -1);
    EXPECT_EQ(bar.m_fgDraw, RGB(10, 20, 30));
    // In mode 1 the colour is taken over as given and no entry is searched for, so the item from
    // before stays.
    EXPECT_EQ(bar.m_nFgItem, item);
    EXPECT_EQ(bar.NearestPaletteItem(RGB(10, 20, 30)), 0);   // only modes 4 and 8 search
    DeleteObject(palette);
}

TEST(ColorBarModel, SlidersAndReadoutFollowTheEditedColour)
{
    ColorBarEnv env(u"sliders");
    CToolBarColors bar;
    struct Case {
        int mode, model;
        int item;
        COLORREF rgb;
        BOOL enabled;
        WORD v0, v1, v2;
        int kind;
    };
    // Model 1 gives hue, saturation and brightness. For RGB(255, 128, 0) the hue is 60 * 128 /
    // 255, about 30, and the brightness is the mean of the largest and smallest channel, 50
    // percent. Pure red reads 360, not 0. The disabled cases follow ones with other values, so
    // their zeros show that the sliders are cleared.
    const Case cases[] = {
        {32, 0, 3, RGB(10, 20, 30), TRUE, 10, 20, 30, 1},
        {32, 1, 3, RGB(255, 0, 0), TRUE, 360, 100, 50, 1},
        {32, 1, 3, RGB(255, 128, 0), TRUE, 30, 100, 50, 1},
        {32, 0, 0xFFFF, DRAWCOLOR_TRANSPARENT, FALSE, 0, 0, 0, 3},
        {24, 0, 3, RGB(10, 20, 30), TRUE, 10, 20, 30, 0},
        {1, 0, 1, RGB(255, 255, 255), FALSE, 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        // The fields are written directly because SetColorMode would load the saved choice over
        // the item and colour of the case.
        bar.m_nMode = c.mode;
        bar.m_nSliderModel = c.model;
        bar.m_nSelColor = 0;
        bar.m_nFgItem = c.item;
        bar.m_fgRgb = c.rgb;
        bar.UpdateSliders();
        EXPECT_EQ(bar.m_bSlidersEnabled, c.enabled) << c.mode << "/" << c.model;
        EXPECT_EQ(bar.m_sliderValue[0], c.v0) << c.mode << "/" << c.model;
        EXPECT_EQ(bar.m_sliderValue[1], c.v1) << c.mode << "/" << c.model;
        EXPECT_EQ(bar.m_sliderValue[2], c.v2) << c.mode << "/" << c.model;
        EXPECT_EQ(bar.m_nReadoutKind, c.kind) << c.mode << "/" << c.model;
        EXPECT_EQ(bar.m_nReadoutItem, c.item);
    }
}

TEST(ColorBarModel, ScrollingSwatchesIntoView)
{
    ColorBarEnv env(u"scroll");
    CToolBarColors bar;
    while (bar.m_swatches.GetSize() < 300) bar.m_swatches.AddSwatch(new CSwatch(1, 2, 3));
    // A last of -1 means a single swatch. Offsets count rows of 16 swatches, not swatches.
    struct Case {
        int startOffset, first, last, offset;
    };
    // Swatch 250 is in row 250 / 16 = 15. The range 100 to 200 covers rows 6 to 12, which fit into
    // the 14 visible rows, so it starts at row 6. The range 100 to 400 does not fit: its middle,
    // 250, is in row 15 and ends up 7 rows below the top. The range may run past the last swatch.
    const Case cases[] = {
        {0, 250, -1, 15},    // the swatch's row becomes the top row
        {0, 100, 400, 8},    // a long range is centred
        {0, 100, 200, 6},    // a short one starts at its first row
        {0, 200, 100, 6},    // the pair is ordered
        {4, 64, -1, 4},      // already the first visible swatch
        {9, 64, -1, 4},
        {0, 5, -1, 0},
    };
    for (const Case& c : cases) {
        bar.m_nSwatchOffset = c.startOffset;
        bar.ScrollSwatchesToShow(c.first, c.last);
        EXPECT_EQ(bar.m_nSwatchOffset, c.offset) << c.first << ".." << c.last;
    }
    bar.m_nSwatchOffset = 0;
    bar.ScrollSwatchesToShow(250, -1);
    EXPECT_EQ(bar.m_nSwatchOffset, 15);
    // The stored offset may exceed what the list allows and is limited only for drawing. 14 rows
    // show 224 swatches and 209 is 224 - 15, so the division rounds up: the 76 swatches left over
    // need 5 more rows.
    EXPECT_EQ(bar.GetDrawnSwatchOffset(), 5);   // (300 - 209) / 16

    // only true colour with more than 256 swatches scrolls
    bar.SetColorMode(4, nullptr);
    // The list still has 300 swatches here, so it is the mode alone that stops the scrolling.
    bar.m_nSwatchOffset = 0;
    bar.ScrollSwatchesToShow(250, -1);
    EXPECT_EQ(bar.m_nSwatchOffset, 0);
    bar.SetColorMode(32, nullptr);
    // Trimmed to exactly 256, the largest number that fits the grid without scrolling.
    while (bar.m_swatches.GetSize() > 256) {
        delete bar.m_swatches.GetSwatch(bar.m_swatches.GetSize() - 1);
        bar.m_swatches.RemoveAt(bar.m_swatches.GetSize() - 1);
    }
    bar.ScrollSwatchesToShow(250, -1);
    EXPECT_EQ(bar.m_nSwatchOffset, 0);
}

TEST(ColorBarModel, ResetColorsPerMode)
{
    ColorBarEnv env(u"reset");
    CToolBarColors bar;
    struct Case {
        int mode;
        DWORD fgDraw;
        int bkItem;
        DWORD bkDraw;
    };
    // Mode 32 resets the background to item 1, white, while the other modes reset it to
    // transparent. In mode 8 the foreground is entry 0 in index form, hence 0x01000000 and not 0.
    const Case cases[] = {
        {32, 0x000000, 1, 0xFFFFFF},
        {24, 0x000000, 0xFFFF, DRAWCOLOR_TRANSPARENT},
        {8, 0x01000000, 0xFFFF, DRAWCOLOR_TRANSPARENT},
        {4, 0x000000, 0xFFFF, DRAWCOLOR_TRANSPARENT},
        {1, 0x000000, 0xFFFF, DRAWCOLOR_TRANSPARENT},
    };
    HPALETTE palette = MakeTestPalette();
    for (const Case& c : cases) {
        bar.SetColorMode(c.mode, palette);
        // The selection and the item are moved off their reset values first, so that a reset that
        // does nothing fails the checks.
        bar.m_nSelColor = 1;
        bar.m_nFgItem = 5;
        bar.ResetColors();
        EXPECT_EQ(bar.m_nSelColor, 0) << c.mode;
        EXPECT_EQ(bar.m_nFgItem, 0) << c.mode;
        EXPECT_EQ(bar.m_fgDraw, c.fgDraw) << c.mode;
        EXPECT_EQ(bar.m_nBkItem, c.bkItem) << c.mode;
        EXPECT_EQ(bar.m_bkDraw, c.bkDraw) << c.mode;
    }
    bar.SetColorMode(32, nullptr);
    bar.ResetColors();
    // In mode 32 the white background is reset with opacity 0, so it is fully see-through although
    // it is not the transparent marker.
    EXPECT_EQ(bar.m_nBkOpacity, 0);
    EXPECT_EQ(bar.m_nFgOpacity, 255);
    DeleteObject(palette);
}

TEST(ColorBarModel, LengthsFollowTheDisplayScale)
{
    ColorBarEnv env(u"scale");
    CToolBarColors bar;
    // The scale is a global that other tests rely on, so it is put back at the end.
    const double saved = g_dpiScale;
    struct Case {
        double scale;
        int width, height, cell, left, top, bottom, y0, sliderRight;
    };
    // Scaled lengths are cut, not rounded: at 1.5 the cell is 13 (from 13.5) and the height 463
    // (from 463.5). The grid is centred, left = (240 - 16 * 13) / 2 = 16, and its bottom is 48 +
    // 16 * 13 = 256. Then y0 is 256 + 4 + 5 = 265.
    const Case cases[] = {
        {1.0, 160, 309, 9, 8, 32, 176, 184, 148},
        {1.25, 200, 386, 11, 12, 40, 216, 224, 185},
        {1.5, 240, 463, 13, 16, 48, 256, 265, 222},
        {2.0, 320, 618, 18, 16, 64, 352, 363, 296},
    };
    for (const Case& c : cases) {
        g_dpiScale = c.scale;
        // The bar has no window in this test; its size comes from the scale alone, so it can be
        // asked for before the window is created.
        EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), CSize(c.width, c.height)) << c.scale;
        EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE), CSize(32767, c.width)) << c.scale;
        const ColorBarLayout l = ColorBarLayout::ForClientWidth(c.width);
        EXPECT_EQ(l.cell, c.cell) << c.scale;
        EXPECT_EQ(l.left, c.left) << c.scale;
        EXPECT_EQ(l.top, c.top) << c.scale;
        EXPECT_EQ(l.bottom, c.bottom) << c.scale;
        EXPECT_EQ(l.y0, c.y0) << c.scale;   // 3 scaled, 5 not
        EXPECT_EQ(l.ToolRect(kToolSlider1).right, c.sliderRight) << c.scale;
        const RECT cell17 = l.ToolRect(17);   // first cell of the second row
        EXPECT_EQ(cell17.left, c.left);
        EXPECT_EQ(cell17.top, c.top + c.cell);
        // A cell's rectangle is one pixel narrower than the step from cell to cell, which leaves a
        // gap to its neighbour.
        EXPECT_EQ(cell17.right - cell17.left, c.cell - 1);
    }
    g_dpiScale = saved;
}
