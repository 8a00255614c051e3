// The native libraries are reachable from Win32 code through handles and memory only.
#include "tests/support/TestSupport.h"
#include "common/HandleIo.h"
#include "native/NativeFreeImage.h"
#include "native/NativeGif.h"
#include "native/NativePng.h"
#include "native/NativeSvg.h"
#include "native/NativeZlib.h"
#include <type_traits>

// Fixes the text type at compile time, then sends small made data through the wrappers for zlib,
// libpng, FreeImage, giflib and librsvg and compares exact bytes. The libraries see only memory, a
// NativeIo made from a Win32 handle or memory block, or an output callback. MakeGradient supplies
// pixels whose values follow from their position, so a swapped channel or a flipped row shows up.
// Several tests chain two wrappers: what the PNG or GIF encoder wrote is read back through
// FreeImage.
static_assert(std::is_same<WCHAR, char16_t>::value, "WCHAR must be UTF-16 char16_t");
static_assert(sizeof(u"é"[0]) == 2, "wide literals are UTF-16");

TEST(WideStrings, AreUtf16)
{
    const WCHAR* s = u"Grüße 😀";
    // Five letters, a space and two surrogates make 8 units; the last one, at index 7, is the low
    // surrogate 0xDE00.
    EXPECT_EQ(lstrlenW(s), 8);   // the emoji is a surrogate pair
    EXPECT_EQ(s[7], 0xDE00);
    WCHAR up[16];
    lstrcpyW(up, u"ärger");
    CharUpperW(up);
    EXPECT_EQ(u16(up), u16(u"ÄRGER"));
}

TEST(NativeLibs, ZlibRoundTrip)
{
    std::vector<uint8_t> src(10000);
    // The pattern repeats every 13 bytes, so 10000 bytes must pack to less than a quarter.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>((i * 7) % 13);
    std::vector<uint8_t> packed;
    ASSERT_TRUE(native::ZlibCompress(src.data(), src.size(), packed));
    EXPECT_LT(packed.size(), src.size() / 4);
    EXPECT_EQ(packed[0], 0x78);
    std::vector<uint8_t> back(src.size());
    // The result is the number of bytes written, or -1 on failure; the target buffer has to be
    // sized beforehand, since the compressed data is passed without its original length.
    EXPECT_EQ(native::ZlibUncompress(packed.data(), packed.size(), back.data(), back.size()), 10000);
    EXPECT_EQ(back, src);
    // a damaged stream fails, it does not produce garbage
    packed[packed.size() / 2] ^= 0xFF;
    EXPECT_EQ(native::ZlibUncompress(packed.data(), packed.size(), back.data(), back.size()), -1);
}

// Builds a top-down RGBA picture without row padding. Red is x * 8, green y * 8, blue fixed and
// alpha (x + y) * 4, so no byte wraps for the sizes used here: 20 x 10 reaches red 152 and alpha
// 112.
static native::RgbaImage MakeGradient(int w, int h)
{
    native::RgbaImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 8);
            p[1] = static_cast<uint8_t>(y * 8);
            p[2] = 0x40;
            p[3] = static_cast<uint8_t>((x + y) * 4);
        }
    return img;
}

TEST(NativeLibs, PngEncodeDecodeThroughMemory)
{
    native::RgbaImage img = MakeGradient(17, 9), back;
    std::vector<uint8_t> png;
    ASSERT_TRUE(native::PngEncodeRgbaToMemory(img, png));
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(0, memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8));
    ASSERT_TRUE(native::PngDecodeRgbaFromMemory(png.data(), png.size(), back));
    EXPECT_EQ(back.width, 17);
    EXPECT_EQ(back.height, 9);
    // Pixel (0, 0) has alpha 0 but blue 0x40. Comparing all bytes therefore also proves that
    // colours under full transparency survive the round trip.
    EXPECT_EQ(back.rgba, img.rgba);
    // cut in the middle: a clean failure
    EXPECT_FALSE(native::PngDecodeRgbaFromMemory(png.data(), png.size() / 2, back));
}

TEST(NativeLibs, FreeImageLoadsFromWin32Handle)
{
    native::RgbaImage img = MakeGradient(20, 10);
    std::vector<uint8_t> png;
    ASSERT_TRUE(native::PngEncodeRgbaToMemory(img, png));
    u16 path = TestTempDir() + u"\\gradient.png";
    ASSERT_TRUE(WriteFileBytes(path, png.data(), png.size()));

    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    native::NativeIo io = MakeHandleIo(f);
    native::FiInfo info;
    std::vector<uint8_t> bgra;
    // The result is kept and asserted only after CloseHandle, because a failing ASSERT returns
    // from the test and would leave the file open.
    bool ok = native::FiLoadBgra32(io, info, bgra);
    CloseHandle(f);
    ASSERT_TRUE(ok);
    EXPECT_EQ(info.width, 20);
    EXPECT_EQ(info.height, 10);
    // pixel (3,2) of the gradient, in B,G,R,A order
    const uint8_t* p = &bgra[(2 * 20 + 3) * 4];
    // Red 3 * 8 = 24, green 2 * 8 = 16, alpha (3 + 2) * 4 = 20. The index (2 * 20 + 3) * 4 also
    // requires rows from the top with no padding.
    EXPECT_EQ(p[2], 24);
    EXPECT_EQ(p[1], 16);
    EXPECT_EQ(p[0], 0x40);
    EXPECT_EQ(p[3], 20);
}

// Output callback for the GIF encoder: ctx is the vector that collects the bytes, and returning n
// reports that all of them were taken.
static size_t CollectBytes(void* ctx, const uint8_t* data, size_t n)
{
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), data, data + n);
    return n;
}

TEST(NativeLibs, GiflibWritesThroughOutputFunction)
{
    // Four RGB entries: black, red, green, blue. Indices run 0, 1, 2, 3 along each row, so the
    // second pixel is red, while index 0 is the transparent one.
    const uint8_t palette[4 * 3] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    std::vector<uint8_t> indices(8 * 4);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 4);
    native::GifFrame frame;
    frame.width = 8;
    frame.height = 4;
    frame.indices = indices.data();
    frame.palette = palette;
    frame.colours = 4;
    frame.transparentIndex = 0;
    std::vector<uint8_t> out;
    ASSERT_TRUE(native::GifEncodeSingle(frame, CollectBytes, &out));
    ASSERT_GT(out.size(), 13u);
    EXPECT_EQ(0, memcmp(out.data(), "GIF89a", 6));
    // GIF stores its sizes in little-endian order, low byte first.
    EXPECT_EQ(out[6] | out[7] << 8, 8);   // logical screen width
    EXPECT_EQ(out[8] | out[9] << 8, 4);
    EXPECT_EQ(out.back(), 0x3B);           // trailer
    // and FreeImage reads what giflib wrote
    MemoryIoState mem{out.data(), out.size(), 0};
    native::NativeIo io = MakeMemoryIo(mem);
    native::FiInfo info;
    std::vector<uint8_t> bgra;
    ASSERT_TRUE(native::FiLoadBgra32(io, info, bgra));
    EXPECT_EQ(info.width, 8);
    const uint8_t* px1 = &bgra[1 * 4];   // index 1: red
    EXPECT_EQ(px1[2], 255);
    EXPECT_EQ(px1[1], 0);
}

TEST(NativeLibs, LibrsvgRendersStraightAlpha)
{
    const char svg[] =
        "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='24' viewBox='0 0 48 24'>"
        "<rect x='0' y='0' width='24' height='24' fill='#ffcc00'/>"
        "<rect x='24' y='0' width='24' height='24' fill='#0000ff' fill-opacity='0.5'/></svg>";
    double w = 0, h = 0;
    // sizeof counts the literal's terminating zero, which is not part of the document.
    ASSERT_TRUE(native::SvgIntrinsicSize(reinterpret_cast<const uint8_t*>(svg), sizeof svg - 1, w, h));
    EXPECT_DOUBLE_EQ(w, 48);
    EXPECT_DOUBLE_EQ(h, 24);
    std::vector<uint8_t> bgra;
    ASSERT_TRUE(native::SvgRenderBgra(reinterpret_cast<const uint8_t*>(svg), sizeof svg - 1, 48, 24, bgra));
    const uint8_t* a = &bgra[(10 * 48 + 5) * 4];
    EXPECT_EQ(a[0], 0x00);
    EXPECT_EQ(a[1], 0xCC);
    EXPECT_EQ(a[2], 0xFF);
    EXPECT_EQ(a[3], 0xFF);
    const uint8_t* b = &bgra[(10 * 48 + 40) * 4];   // half-transparent blue, un-premultiplied
    // Premultiplied pixels would show blue near 128 here. The tolerance of 1 allows for rounding
    // when the alpha is divided out again.
    EXPECT_NEAR(b[0], 255, 1);
    EXPECT_NEAR(b[3], 128, 1);
    EXPECT_FALSE(native::SvgRenderBgra(reinterpret_cast<const uint8_t*>("<svg"), 4, 8, 8, bgra));
}
