// The built-in swatch set: 32 named colours, then 14 rows of 16 generated colours, one hue per
// row, each row running from dark to light.
#include "colors/Swatches.h"
#include "common/ColorConv.h"

namespace {

// Fills a swatch list with the built-in set: first the fixed table of names and channel values,
// then colours computed from hue and lightness at full saturation. LoadDefaultSwatches empties the
// list beforehand and hands each new swatch to AddSwatch, which takes ownership. The order of
// adding is the order in the list.
struct NamedColor {
    const char16_t* name;
    BYTE r, g, b;
};

const NamedColor kNamedSwatches[32] = {
    {u"Black", 0, 0, 0},           {u"Dark Red", 128, 0, 0},      {u"Dark Green", 0, 128, 0},
    {u"Dark Yellow", 128, 128, 0}, {u"Dark Blue", 0, 0, 128},     {u"Dark Magenta", 128, 0, 128},
    {u"Dark Cyan", 0, 128, 128},   {u"Light Gray", 192, 192, 192}, {u"Dark Gray", 128, 128, 128},
    {u"Pure Red", 255, 0, 0},      {u"Pure Green", 0, 255, 0},    {u"Pure Yellow", 255, 255, 0},
    {u"Pure Blue", 0, 0, 255},     {u"Pure Magenta", 255, 0, 255}, {u"Pure Cyan", 0, 255, 255},
    {u"White", 255, 255, 255},     {u"10% Gray", 25, 25, 25},     {u"20% Gray", 51, 51, 51},
    {u"30% Gray", 76, 76, 76},     {u"35% Gray", 90, 90, 90},     {u"40% Gray", 102, 102, 102},
    {u"45% Gray", 115, 115, 115},  {u"50% Gray", 128, 128, 128},  {u"55% Gray", 141, 141, 141},
    {u"60% Gray", 153, 153, 153},  {u"65% Gray", 166, 166, 166},  {u"70% Gray", 178, 178, 178},
    {u"75% Gray", 192, 192, 192},  {u"80% Gray", 204, 204, 204},  {u"85% Gray", 218, 218, 218},
    {u"90% Gray", 230, 230, 230},  {u"95% Gray", 243, 243, 243},
};

const int kGeneratedSwatches = 224;

}  // namespace

void CSwatches::LoadDefaultSwatches()
{
    RemoveAllSwatches();
    for (const NamedColor& c : kNamedSwatches) AddSwatch(new CSwatch(c.r, c.g, c.b, c.name, 0));
    for (int k = 0; k < kGeneratedSwatches; ++k) {
        // Integer division keeps the hue constant for 16 swatches; the 14 rows run from 0 to
        // 0.8125.
        const double hue = (k / 16) * 0.0625;
        // Runs from 0.125 to about 0.958, so no row reaches black or white. For k = 17 the hue is
        // 0.0625 and the lightness about 0.181.
        const double lightness = (k % 16) / 18.0 + 0.125;
        double r = 0, g = 0, b = 0;
        HslToRgb(hue, 1.0, lightness, r, g, b);
        // Channels are truncated, not rounded: 0.25 gives 63. With no name passed, FormatHtmlColor
        // shows these as hexadecimal.
        AddSwatch(new CSwatch(static_cast<int>(r * 255) & 0xFF, static_cast<int>(g * 255) & 0xFF,
                              static_cast<int>(b * 255) & 0xFF));
    }
}
