// Shared pieces of the colour-bar tests: a profile and a data folder of the test's own, a
// stand-in for the icon view, palettes and a frame that hosts the bar.
#pragma once
#include "tests/support/TestProfile.h"
#include "tests/support/TestSupport.h"
#include "colors/ToolBarColors.h"
#include "iconmodel/IconObject.h"
#include <memory>

// A fresh profile and data folder for one test; the bar reads and writes only these.
struct ColorBarEnv {
    TestProfileApp profile{u"ColorBarTest"};
    u16 folder;
    explicit ColorBarEnv(const char16_t* name)
    {
        folder = TestTempDir() + u"\\" + name;
        CreateDirectoryW(folder.c_str(), nullptr);
        SetColorBarDataFolder(folder.c_str());
    }
    ~ColorBarEnv() { SetColorBarDataFolder(nullptr); }
    u16 SwatchFile() const { return folder + u"\\Color Swatches\\OrvantaSwatches"; }
};

// The icon view as the bar sees it: one image format.
class FakeIconView : public IColorBarIconView {
public:
    explicit FakeIconView(int depth) : format(new CIconObject(depth, 16, 16, 0, depth == 32, FALSE)) {}
    CIconObject* GetColorBarFormat() override { return format.get(); }
    std::unique_ptr<CIconObject> format;
};

// A 256-entry palette: entry i is (i, 255 - i, i / 2), with the given entries replaced.
inline HPALETTE MakeTestPalette(std::initializer_list<std::pair<int, COLORREF>> changes = {})
{
    struct {
        WORD version, count;
        PALETTEENTRY entries[256];
    } lp = {0x300, 256, {}};
    for (int i = 0; i < 256; ++i)
        lp.entries[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    for (const auto& c : changes)
        lp.entries[c.first] = {GetRValue(c.second), GetGValue(c.second), GetBValue(c.second), 0};
    return CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
}
