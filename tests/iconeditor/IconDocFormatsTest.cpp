// The format list of an icon document: lookup by size and depth indexes, proposals of missing
// formats, the best source of a new format, adding and display order.
#include "tests/iconeditor/IconDocTestSupport.h"

namespace {

void AddBlank(CIconDoc& doc, int size, int depth)
{
    doc.m_formats.Add(new CIconObject(depth, size, size, 0, depth == 32, doc.m_macIcon));
}

}  // namespace

TEST(IconDocFormats, FindFormatLooksUpTheSizeAndDepthTheIndexesName)
{
    TestIconDoc doc;
    ClearFormats(doc);
    AddBlank(doc, 72, 32);
    AddBlank(doc, 80, 32);
    AddBlank(doc, 768, 24);
    struct Case {
        BOOL mac;
        int sizeIndex, depthIndex, expected;
    } cases[] = {
        {FALSE, 12, 0, 1},   // 80
        {FALSE, 13, 0, 0},   // 72
        {FALSE, 20, 0, 0},   // beyond the list: the last size, 72
        {FALSE, -3, 1, 2},   // below: the first size, 768, at 24 bits
        {FALSE, 12, 1, -1},  // 80 at 24 bits is missing
        {TRUE, 0, 0, -1},    // Mac lists: 128 at 32 bits
    };
    for (const Case& c : cases) {
        doc.m_macIcon = c.mac;
        EXPECT_EQ(doc.FindFormat(c.sizeIndex, c.depthIndex), c.expected) << c.sizeIndex << "/" << c.depthIndex;
    }
}

TEST(IconDocFormats, MissingProposalIsTheFirstRowTheProjectLacks)
{
    TestIconDoc doc;
    ClearFormats(doc);
    for (int row = 0; row <= 8; ++row) AddBlank(doc, proposedFormatsWindows[row].size, proposedFormatsWindows[row].depth);
    int sizeIndex = -1, depthIndex = -1, size = 0, depth = 0;
    ASSERT_TRUE(doc.FindMissingProposedFormat(sizeIndex, depthIndex));
    EXPECT_EQ(sizeIndex, 3);
    EXPECT_EQ(depthIndex, 2);
    ASSERT_TRUE(doc.FindMissingMenuFormat(size, depth));
    EXPECT_EQ(size, 48);
    EXPECT_EQ(depth, 8);

    // a project holding every proposed Mac format has nothing to propose
    TestIconDoc mac;
    ClearFormats(mac);
    mac.m_macIcon = TRUE;
    for (const IconFormatRow& row : proposedFormatsMac) AddBlank(mac, row.size, row.depth);
    EXPECT_FALSE(mac.FindMissingProposedFormat(sizeIndex, depthIndex));
    EXPECT_FALSE(mac.FindMissingMenuFormat(size, depth));
}

TEST(IconDocFormats, BestSourceFormat)
{
    struct Case {
        std::vector<std::pair<int, int>> formats;   // size, depth in list order
        int sizeIndex, depthIndex, expected;
    } cases[] = {
        {{{16, 8}, {32, 32}}, 8, 3, 0},              // 16/4: the same size, deeper
        {{{16, 4}, {16, 8}, {16, 32}}, 8, 3, 2},     // the deepest of the same size
        {{{48, 4}, {32, 32}, {64, 32}}, 8, 2, 2},    // nothing at 16 deeper than 8: the widest 32-bit
        {{{48, 4}, {24, 1}}, 8, 0, 1},               // no 32-bit: the nearest (16 is nearer 24)
        {{}, 8, 0, -1},
    };
    for (const Case& c : cases) {
        TestIconDoc doc;
        ClearFormats(doc);
        for (const auto& f : c.formats) AddBlank(doc, f.first, f.second);
        EXPECT_EQ(doc.FindBestSourceFormat(c.sizeIndex, c.depthIndex), c.expected);
    }
}

TEST(IconDocFormats, DisplayOrderIsDepthThenWidthDescending)
{
    TestIconDoc doc;
    ClearFormats(doc);
    AddBlank(doc, 16, 32);
    AddBlank(doc, 48, 8);
    AddBlank(doc, 32, 32);
    doc.SortFormats();
    EXPECT_EQ(FormatList(doc), (std::vector<std::string>{"32x32/32", "16x16/32", "48x48/8"}));
    // a new format goes to its place in that order, converted from its source
    ASSERT_TRUE(doc.AddFormat(24, 24, 8, 0, 0));
    EXPECT_EQ(FormatList(doc), (std::vector<std::string>{"32x32/32", "16x16/32", "48x48/8", "24x24/8"}));
}

TEST(IconDocFormats, NewDocumentHoldsOneBlankFormat)
{
    TestIconDoc doc;
    EXPECT_EQ(FormatList(doc), (std::vector<std::string>{"32x32/4"}));
    EXPECT_EQ(doc.m_imageTransparentColor, static_cast<COLORREF>(-1));
}
