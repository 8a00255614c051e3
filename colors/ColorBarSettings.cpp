// Reading and writing the colour bar's settings through the application's profile, one table
// row per value.
#include "colors/ColorBarSettings.h"
#include "fx/FxString.h"
#include "fx/WinApp.h"
#include <cstdlib>
#include <string>

namespace {

// Copies the settings between a ColorBarSettings object and the application's profile. Two tables
// pair each value name with a pointer to the member that holds it, and Read and Write walk the
// same tables, so a name cannot differ between the two directions. Integers go through the
// profile's integer calls, while colours travel as decimal text that ParseColorText turns back.
const WCHAR kSection[] = u"colors";

struct IntKey {
    const char16_t* name;
    int ColorBarSettings::*member;
};

const IntKey kIntKeys[] = {
    {u"SavedFgIndex", &ColorBarSettings::trueFgIndex},
    {u"SavedBkIndex", &ColorBarSettings::trueBkIndex},
    {u"1bppSavedFgIndex", &ColorBarSettings::fg1bpp},
    {u"1bppSavedBkIndex", &ColorBarSettings::bk1bpp},
    {u"8bppSavedFgIndex", &ColorBarSettings::fg8bpp},
    {u"8bppSavedBkIndex", &ColorBarSettings::bk8bpp},
    {u"4bppSavedFgIndex", &ColorBarSettings::fg4bpp},
    {u"4bppSavedBkIndex", &ColorBarSettings::bk4bpp},
    {u"BkOpacity", &ColorBarSettings::bkOpacity},
    {u"FgOpacity", &ColorBarSettings::fgOpacity},
    {u"OffsetSwatchesDisplay", &ColorBarSettings::swatchOffset},
    {u"OffsetPaletteDisplay", &ColorBarSettings::paletteOffset},
    {u"SelColor", &ColorBarSettings::selColor},
    {u"SliderHsb", &ColorBarSettings::sliderHsb},
};

struct ColorKey {
    const char16_t* name;
    COLORREF ColorBarSettings::*member;
};

const ColorKey kColorKeys[] = {
    {u"SavedFgRGBColor", &ColorBarSettings::trueFgRgb},
    {u"SavedBkRGBColor", &ColorBarSettings::trueBkRgb},
};

// A colour stored as the decimal text of its signed 32-bit value; empty or unreadable text keeps
// the default.
COLORREF ParseColorText(const CString& text, COLORREF fallback)
{
    std::string narrow;
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR c = text[i];
        // Checked before the narrowing cast, which would otherwise turn a wide character into an
        // unrelated byte.
        if (c > 0x7F) return fallback;
        narrow.push_back(static_cast<char>(c));
    }
    const char* begin = narrow.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    if (!*begin) return fallback;
    char* end = nullptr;
    const long long v = std::strtoll(begin, &end, 10);
    // No digits were consumed. Text after a number is ignored, so "12x" gives 12.
    if (end == begin) return fallback;
    // Keeping the low 32 bits accepts signed and unsigned spellings alike: -251658240 and
    // 4043309056 both give 0xF1000000.
    return static_cast<COLORREF>(static_cast<int>(static_cast<long long>(static_cast<unsigned long long>(v) & 0xFFFFFFFFu)));
}

}  // namespace

void ColorBarSettings::Read()
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // The member's present value serves as the default, so reading into an object already changed
    // keeps those changes where the profile has no value.
    for (const IntKey& k : kIntKeys)
        this->*k.member = static_cast<int>(app->GetProfileInt(kSection, k.name, this->*k.member));
    for (const ColorKey& k : kColorKeys)
        this->*k.member = ParseColorText(app->GetProfileString(kSection, k.name, u""), this->*k.member);
}

void ColorBarSettings::Write() const
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (const IntKey& k : kIntKeys) app->WriteProfileInt(kSection, k.name, this->*k.member);
    for (const ColorKey& k : kColorKeys) {
        CString text;
        // The signed form is what ParseColorText reverses: 0xF1000000 is written as -251658240.
        text.Format(u"%d", static_cast<int>(this->*k.member));
        app->WriteProfileString(kSection, k.name, text);
    }
}
