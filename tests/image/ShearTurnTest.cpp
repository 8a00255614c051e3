// The turn by shears against the image library's own turn of the same 32-bit pictures: sizes,
// every pixel of the whole turned picture and of parts of it, for angles in every eighth of a
// turn and at their borders, on different backgrounds.
#include "tests/support/TestSupport.h"
#include "image/ShearTurn.h"
#include "native/NativeFreeImage.h"
#include <cstring>
#include <vector>

namespace {

// Pixels of every value with flat patches.
Surface32 Noise(int width, int height, unsigned seed)
{
    Surface32 s;
    s.Allocate(width, height);
    for (size_t i = 0; i < s.pixels.size(); ++i) {
        unsigned v = static_cast<unsigned>(i / 4 / 3 + seed) * 2654435761u + static_cast<unsigned>(i % 4) * 40503u;
        v ^= v >> 15;
        s.pixels[i] = v % 3 == 0 ? 255 : v % 5 == 0 ? 0 : static_cast<BYTE>(v >> 7);
    }
    return s;
}

// The library's turn of the picture: its rows bottom-up, as the library holds them.
Surface32 LibraryTurn(const Surface32& source, double degrees, const BYTE background[4])
{
    Surface32 result;
    native::FiBitmap* image = native::FiFromPixels32(source.pixels.data(), source.width, source.height);
    uint32_t bgra = 0;
    memcpy(&bgra, background, 4);
    native::FiBitmap* turned = native::FiRotate(image, degrees, bgra);
    native::FiUnload(image);
    size_t stride = 0;
    const uint8_t* rows = native::FiPixels32(turned, stride);
    if (rows && result.Allocate(native::FiWidth(turned), native::FiHeight(turned)))
        for (int y = 0; y < result.height; ++y) memcpy(result.Row(y), rows + stride * y, static_cast<size_t>(result.width) * 4);
    native::FiUnload(turned);
    return result;
}

// The differing pixels of part (at left, bottom of whole), three of them reported.
int Differences(const Surface32& whole, const Surface32& part, int left, int bottom)
{
    int wrong = 0;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            if (memcmp(part.At(x, y), whole.At(left + x, bottom + y), 4) && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << left + x << "," << bottom + y;
    return wrong;
}

}  // namespace

TEST(ShearTurn, TurnsAsTheImageLibraryDoesToTheBit)
{
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 7}, {3, 2}, {16, 16}, {31, 17}, {20, 45}, {128, 96}};
    const double angles[] = {0.5, 1, 15, 30, 44.9, 45, 45.1, 60, 89, 90, 90.5, 120, 135, 150, 179, 180, 180.5,
                             200, 225, 250, 270, 271, 300, 315, 330, 359, -30, -100, 400};
    const BYTE backgrounds[][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {0x12, 0x34, 0x56, 0x78}};
    unsigned seed = 7;
    for (const auto& size : sizes)
        for (double angle : angles)
            for (const BYTE* background : backgrounds) {
                SCOPED_TRACE(testing::Message() << size.w << " x " << size.h << " by " << angle << " on " << int{background[1]});
                const Surface32 source = Noise(size.w, size.h, seed++);
                const Surface32 expected = LibraryTurn(source, angle, background);
                ASSERT_GT(expected.width, 0);
                int w = 0, h = 0;
                ShearTurnSize(size.w, size.h, angle, w, h);
                ASSERT_EQ(w, expected.width);
                ASSERT_EQ(h, expected.height);
                // the whole turned picture, then a part away from every edge
                Surface32 whole;
                ASSERT_TRUE(whole.Allocate(w, h));
                ASSERT_TRUE(ShearTurnPart(source, angle, background, 0, 0, whole));
                EXPECT_EQ(Differences(expected, whole, 0, 0), 0);
                Surface32 part;
                ASSERT_TRUE(part.Allocate((w + 1) / 2, (h + 2) / 3));
                ASSERT_TRUE(ShearTurnPart(source, angle, background, w / 3, h / 2, part));
                EXPECT_EQ(Differences(expected, part, w / 3, h / 2), 0);
            }
}

TEST(ShearTurn, RefusesAPartOutsideTheTurnedPictureAndAnEmptySource)
{
    const BYTE background[4] = {0, 0, 0, 255};
    const Surface32 source = Noise(10, 6, 1);
    int w = 0, h = 0;
    ShearTurnSize(10, 6, 30, w, h);
    Surface32 part;
    ASSERT_TRUE(part.Allocate(4, 4));
    EXPECT_TRUE(ShearTurnPart(source, 30, background, w - 4, h - 4, part));
    EXPECT_FALSE(ShearTurnPart(source, 30, background, w - 3, 0, part));
    EXPECT_FALSE(ShearTurnPart(source, 30, background, 0, -1, part));
    EXPECT_FALSE(ShearTurnPart(Surface32{}, 30, background, 0, 0, part));
}
