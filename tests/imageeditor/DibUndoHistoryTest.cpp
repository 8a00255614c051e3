// The bitmap view's undo history: every step gives back exactly the image it was pushed with
// (pixels, header, colour table, GIF fields), whatever changed between steps (nothing, one
// pixel, an area, bytes scattered over the rows, the depth, the size), whether the changed area
// was kept compressed or not, and after the newer steps or the oldest one were dropped; its
// memory stays near two pictures when every change covers the whole picture.
#include "tests/support/TestSupport.h"
#include "image/PackedDib.h"
#include "imageeditor/DibUndoHistory.h"
#include <utility>
#include <vector>

namespace {

std::vector<BYTE> Bytes(const CDIB& image)
{
    std::vector<BYTE> bytes;
    if (const BYTE* p = static_cast<const BYTE*>(GlobalLock(image.m_hDib))) {
        bytes.assign(p, p + GlobalSize(image.m_hDib));
        GlobalUnlock(image.m_hDib);
    }
    return bytes;
}

// A picture of the size and depth whose pixel bytes follow the seed; noise makes them
// incompressible.
CDIB Picture(int width, int height, int bits, int seed, bool noise = false)
{
    CDIB image;
    image.SetDib(CreateDib(width, height, bits));
    BYTE* header = static_cast<BYTE*>(GlobalLock(image.m_hDib));
    BYTE* pixels = DibPixels(header);
    const SIZE_T count = GlobalSize(image.m_hDib) - (pixels - header);
    unsigned state = 12345u + seed;
    for (SIZE_T i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        pixels[i] = noise ? static_cast<BYTE>(state >> 16) : static_cast<BYTE>((i / 7 + seed) & 0xF0);
    }
    GlobalUnlock(image.m_hDib);
    return image;
}

// The image with the bytes of the rectangle (byte columns, rows from the block's first row) set.
CDIB Changed(const CDIB& from, int left, int top, int right, int bottom, BYTE value, bool noise = false)
{
    CDIB image(from);
    BYTE* header = static_cast<BYTE*>(GlobalLock(image.m_hDib));
    const DWORD stride = DibStride(DibWidth(header), DibBitCount(header));
    unsigned state = 99u;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            state = state * 1103515245u + 12345u;
            DibPixels(header)[y * stride + x] = noise ? static_cast<BYTE>(state >> 16) : value;
        }
    GlobalUnlock(image.m_hDib);
    return image;
}

struct Kept {
    std::vector<BYTE> bytes;
    int frameDelay, transparentIndex, colorTableBits;
    std::vector<BYTE> colorTable;
};

Kept KeptOf(const CDIB& image)
{
    Kept k{Bytes(image), image.m_nFrameDelay, image.m_nTransparentIndex, image.m_nColorTableBits, {}};
    if (image.m_pColorTable) k.colorTable.assign(image.m_pColorTable, image.m_pColorTable + (3 << image.m_nColorTableBits));
    return k;
}

void ExpectRestores(const CDibUndoHistory& history, int index, const Kept& kept, const char* what)
{
    CDIB restored;
    ASSERT_TRUE(history.Restore(index, restored)) << what;
    const Kept got = KeptOf(restored);
    EXPECT_TRUE(got.bytes == kept.bytes) << what << " (step " << index << ")";
    EXPECT_EQ(got.frameDelay, kept.frameDelay) << what;
    EXPECT_EQ(got.transparentIndex, kept.transparentIndex) << what;
    EXPECT_EQ(got.colorTableBits, kept.colorTableBits) << what;
    EXPECT_TRUE(got.colorTable == kept.colorTable) << what;
}

}  // namespace

TEST(DibUndoHistory, EveryStepGivesBackItsImageAfterAnyKindOfChange)
{
    std::vector<std::pair<const char*, CDIB>> images;
    const CDIB base = Picture(301, 257, 32, 1);
    images.emplace_back("the first image", base);
    images.emplace_back("unchanged", base);
    // single bytes added group by group, each group's outermost columns at the first or last
    // byte of the eight-byte words a row is compared in (the row of 1204 bytes is no multiple of
    // eight) or at an end of the row, reached in the group's first row or in a later one
    CDIB scattered = base;
    const std::vector<std::vector<std::pair<int, int>>> groups = {
        {{40, 707}, {41, 8}}, {{50, 100}, {51, 7}, {52, 700}}, {{60, 300}, {61, 1203}, {62, 0}}, {{70, 1202}}};
    for (const auto& group : groups) {
        for (const auto& [row, column] : group) scattered = Changed(scattered, column, row, column + 1, row + 1, 7);
        images.emplace_back("single bytes at scattered columns", scattered);
    }
    images.emplace_back("one byte", Changed(base, 600, 100, 601, 101, 7));
    images.emplace_back("an area kept compressed", Changed(base, 0, 20, 1204, 200, 3));
    images.emplace_back("an area of noise kept as it is", Changed(base, 8, 10, 1100, 250, 0, true));
    images.emplace_back("the first and the last row", Changed(Changed(base, 0, 0, 4, 1, 9), 1200, 256, 1204, 257, 9));
    images.emplace_back("24 bits, an odd row length", Picture(301, 257, 24, 2));
    images.emplace_back("24 bits, the padding of one row", Changed(images.back().second, 902, 5, 904, 6, 1));
    CDIB gif = Picture(64, 48, 8, 3);
    gif.m_nFrameDelay = 70;
    gif.m_nTransparentIndex = 4;
    gif.m_nColorTableBits = 2;
    gif.m_pColorTable = new BYTE[12]{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    images.emplace_back("8 bits with GIF fields", gif);
    images.emplace_back("a smaller size", Picture(10, 3, 32, 4));
    images.emplace_back("a large picture of noise", Picture(300, 300, 32, 5, true));

    CDibUndoHistory history;
    std::vector<Kept> kept;
    for (const auto& [what, image] : images) {
        ASSERT_TRUE(history.Push(image)) << what;
        kept.push_back(KeptOf(image));
    }
    ASSERT_EQ(history.GetCount(), static_cast<int>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) ExpectRestores(history, static_cast<int>(i), kept[i], images[i].first);
    CDIB none;
    EXPECT_FALSE(history.Restore(static_cast<int>(images.size()), none));
    EXPECT_FALSE(history.Push(none));

    // the newer steps go: the history goes on from the step that is now the newest
    history.TruncateTo(5);
    ASSERT_EQ(history.GetCount(), 5);
    for (int i = 0; i < 5; ++i) ExpectRestores(history, i, kept[i], images[i].first);
    const CDIB next = Changed(base, 40, 40, 80, 80, 1);
    ASSERT_TRUE(history.Push(next));
    ExpectRestores(history, 5, KeptOf(next), "pushed after dropping the newer steps");
    ExpectRestores(history, 4, kept[4], images[4].first);

    // the oldest steps go: the others move down
    history.DropOldest();
    history.DropOldest();
    ASSERT_EQ(history.GetCount(), 4);
    for (int i = 0; i < 3; ++i) ExpectRestores(history, i, kept[i + 2], images[i + 2].first);
    ExpectRestores(history, 3, KeptOf(next), "the newest after dropping the oldest");

    history.TruncateTo(0);
    EXPECT_EQ(history.GetCount(), 0);
    ASSERT_TRUE(history.Push(gif));
    ExpectRestores(history, 0, KeptOf(gif), "the first step of an emptied history");
}

TEST(DibUndoHistory, ChangesOfTheWholePictureKeepTheHistoryNearTwoPictures)
{
    // each step sets every pixel byte to another value: changes as large as the picture, which
    // the history cannot all keep as they are
    const CDIB base = Picture(256, 256, 32, 1);
    const SIZE_T picture = GlobalSize(base.m_hDib);
    CDibUndoHistory history;
    std::vector<Kept> kept;
    for (int i = 0; i < 12; ++i) {
        const CDIB image = Changed(base, 0, 0, 1024, 256, static_cast<BYTE>(16 * i + 1));
        ASSERT_TRUE(history.Push(image));
        kept.push_back(KeptOf(image));
    }
    EXPECT_LE(history.HeldBytes(), picture * 2 + picture / 4);
    for (int i = 0; i < 12; ++i) ExpectRestores(history, i, kept[i], "a change of the whole picture");
    history.TruncateTo(3);
    for (int i = 0; i < 3; ++i) ExpectRestores(history, i, kept[i], "a change of the whole picture, newer steps dropped");
}
