// How a library looks: screenshots of the four display sizes and the four colour filters in the
// light and the dark scheme, and the dimmed look of a disabled list.
#include "tests/iconlib/LibraryViewSupport.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconlib/IconLibraryFile.h"

namespace {

// A library of a full Windows icon (4-, 8- and 32-bit images, a PNG-compressed 256 x 256 one),
// a Mac icon, a one-image icon and an icon of 1-bit images.
u16 ShowcaseLibrary()
{
    OwnedIcons icons;
    icons.icons.Add(MakeIcon(u"Application", 0,
                             {{MakePatternRecord(16, 16, 4), false}, {MakePatternRecord(32, 32, 8), false},
                              {MakePatternRecord(48, 48, 32), false}, {MakePatternRecord(256, 256, 32), true}}));
    icons.icons.Add(MakeIcon(u"Finder", 1, {{MakePatternRecord(32, 32, 32), false}, {MakePatternRecord(128, 128, 32), false}}));
    icons.icons.Add(MakeIcon(u"Single", 0, {{MakePatternRecord(32, 32, 32), false}}));
    icons.icons.Add(MakeIcon(u"Mono", 0, {{MakePatternRecord(16, 16, 1), false}, {MakePatternRecord(32, 32, 1), false}}));
    const u16 path = Temp(u"showcase.icl");
    WriteIconLibraryFile(path.c_str(), icons.icons, TRUE);
    return path;
}

// The library window as the screen shows it.
void SaveLibraryShot(CFileIclView* view, const std::string& name)
{
    RECT r;
    view->GetParentFrame()->GetWindowRect(&r);
    SaveScreenScreenshot(r, name.c_str());
}

std::vector<DWORD> ListPixels(CIconListBox& list)
{
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    int w = 0, h = 0;
    std::vector<DWORD> pixels;
    CaptureWindowPixels(list.m_hWnd, w, h, pixels);
    return pixels;
}

}  // namespace

TEST(LibraryLook, DisplaySizesAndColourFiltersInBothSchemes)
{
    const u16 path = ShowcaseLibrary();
    const int savedSize = AppSettings.iclDisplaySize, savedColor = AppSettings.iclDisplayColor;
    for (bool dark : {false, true}) {
        g_darkMode = dark;
        if (dark)
            SetDarkThemeColors();
        else
            SetLightThemeColors();
        LibraryFixture f;
        CFileIclDoc* doc = f.Open(&path);
        ASSERT_TRUE(doc);
        CFileIclView* view = f.ViewOf(doc);
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) frame->MDIMaximize();
        SelectOnly(view->GetList(), {0});
        // a library file makes every icon a Windows one; the second shows the Mac mark
        view->GetList().GetGroup(1)->m_nKind = 1;
        const struct {
            UINT id;
            const char* name;
        } shots[] = {
            {33163, "size0_16"}, {33169, "size1_32"}, {33171, "size2_48"}, {33372, "size3_raw"},
            {33171, "filter_before"}, {33165, "filter0_mono"}, {33173, "filter1_16"}, {33175, "filter2_256"}, {33167, "filter3_true"},
        };
        std::vector<DWORD> previous;
        for (const auto& s : shots) {
            view->SendMessage(WM_COMMAND, s.id);
            PumpMessages(50);
            const std::vector<DWORD> pixels = ListPixels(view->GetList());
            EXPECT_FALSE(pixels.empty());
            // each size looks different; a filter may pick the same images as the one before
            if (std::string(s.name).rfind("size", 0) == 0 && !previous.empty()) {
                EXPECT_NE(pixels, previous) << s.name;
            }
            previous = pixels;
            const std::string shot = std::string("library_") + (dark ? "dark_" : "light_") + s.name;
            SaveLibraryShot(view, shot);
        }
        // a disabled list draws its icons dimmed and its captions grey
        view->SendMessage(WM_COMMAND, 33169);
        const std::vector<DWORD> enabled = ListPixels(view->GetList());
        view->GetList().EnableWindow(FALSE);
        const std::vector<DWORD> disabled = ListPixels(view->GetList());
        EXPECT_NE(enabled, disabled);
        SaveLibraryShot(view, dark ? "library_dark_disabled" : "library_light_disabled");
        view->GetList().EnableWindow(TRUE);
    }
    g_darkMode = FALSE;
    SetLightThemeColors();
    AppSettings.iclDisplaySize = savedSize;
    AppSettings.iclDisplayColor = savedColor;
}
