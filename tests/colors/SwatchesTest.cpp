// Swatches and colour files: the swatch-file records of every colour space, damaged and cut
// files, the palette, colour-table and image readers chosen by extension, the writer's round
// trip and name limits, and the built-in set.
#include "tests/support/TestSupport.h"
#include "colors/Swatches.h"
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Appends the high byte first, the order the swatch file uses for its numbers.
void U16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<BYTE>(v >> 8));
    b.push_back(static_cast<BYTE>(v));
}

// A record: colour space, four values and, unless nameless, a name with its zero.
Bytes Record(unsigned space, unsigned v1, unsigned v2, unsigned v3, unsigned v4, const char* name)
{
    Bytes b;
    U16(b, space);
    U16(b, v1);
    U16(b, v2);
    U16(b, v3);
    U16(b, v4);
    // Null stands for a version 1 record, which ends after its ten bytes. An empty name still
    // takes two bytes, a count of 1 and the zero.
    if (name) {
        const std::string n(name);
        // The count includes the closing zero, so "Red" is stored with 4. As it is one byte, names
        // given here must stay within 254 characters.
        b.push_back(static_cast<BYTE>(n.size() + 1));
        b.insert(b.end(), n.begin(), n.end());
        b.push_back(0);
    }
    return b;
}

// The count is written as given and not taken from the records, so that a test can announce more
// records than it supplies.
Bytes SwatchFile(unsigned version, unsigned count, const std::vector<Bytes>& records)
{
    Bytes b;
    U16(b, version);
    U16(b, count);
    for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
    return b;
}

struct Expected {
    int r, g, b;
    const char16_t* name;
    int kind;
};

void ExpectSwatches(const CSwatches& list, const std::vector<Expected>& expected, const char* label)
{
    // The sizes must agree before the loop, which would otherwise ask for swatches the list does
    // not have. ASSERT_EQ leaves only this helper; the calling test goes on with its next case.
    ASSERT_EQ(list.GetSize(), static_cast<INT_PTR>(expected.size())) << label;
    for (size_t i = 0; i < expected.size(); ++i) {
        const CSwatch* s = list.GetSwatch(static_cast<INT_PTR>(i));
        EXPECT_EQ(s->red, expected[i].r) << label << " #" << i;
        EXPECT_EQ(s->green, expected[i].g) << label << " #" << i;
        EXPECT_EQ(s->blue, expected[i].b) << label << " #" << i;
        EXPECT_EQ(Narrow(s->name.GetString()), Narrow(expected[i].name)) << label << " #" << i;
        EXPECT_EQ(s->kind, expected[i].kind) << label << " #" << i;
    }
}

}  // namespace

TEST(SwatchFile, RecordsOfEveryColourSpaceAndHeadersThatAreRefused)
{
    // Swatches lists what must be in the list after reading, also when the result is FALSE. Every
    // case runs twice, from memory and as a file, so both ways have to agree.
    struct Case {
        const char* label;
        Bytes bytes;
        BOOL result;
        std::vector<Expected> swatches;
    };
    // Scales differ by space. Grey runs from 0, white, to 10000, black, and larger values count as
    // black. In CMYK 65535 means no ink, so four of them give white and a first value of 0 gives
    // cyan. In the HSB rows a third value of 32768, half the range, already gives the full red
    // 255. Only HSB records get kind 1.
    const Case cases[] = {
        {"version 2", SwatchFile(2, 1, {Record(0, 0xFF00, 0, 0, 0, "Red")}), FALSE, {}},
        {"count 0", SwatchFile(0, 0, {Record(0, 0xFF00, 0, 0, 0, "Red")}), FALSE, {}},
        {"header only, cut", {0, 0, 0}, FALSE, {}},
        // version 1 records have no names; RGB takes the high byte of each value
        {"version 1 rgb", SwatchFile(1, 2, {Record(0, 0x00FF, 0xFF80, 0x1234, 0, nullptr), Record(0, 0xFF00, 0xFF00, 0xFF00, 0, nullptr)}),
         TRUE, {{0, 255, 0x12, u"", 0}, {255, 255, 255, u"", 0}}},
        {"named rgb", SwatchFile(0, 1, {Record(0, 0x8000, 0x4000, 0x2000, 0, "Brick")}), TRUE, {{128, 64, 32, u"Brick", 0}}},
        // hue 65535 is a full turn: red again
        {"hsb full turn", SwatchFile(0, 1, {Record(1, 65535, 65535, 32768, 0, "")}), TRUE, {{255, 0, 0, u"", 1}}},
        {"hsb black", SwatchFile(0, 1, {Record(1, 12345, 65535, 0, 0, "")}), TRUE, {{0, 0, 0, u"", 1}}},
        {"grey", SwatchFile(0, 3, {Record(8, 10000, 0, 0, 0, "K"), Record(8, 0, 0, 0, 0, "W"), Record(8, 65535, 0, 0, 0, "")}),
         TRUE, {{0, 0, 0, u"K", 0}, {255, 255, 255, u"W", 0}, {0, 0, 0, u"", 0}}},
        {"cmyk", SwatchFile(0, 2, {Record(2, 65535, 65535, 65535, 65535, ""), Record(2, 0, 65535, 65535, 65535, "")}),
         TRUE, {{255, 255, 255, u"", 0}, {0, 255, 255, u"", 0}}},
        // an unknown space is read whole (name included) and gives black; reading goes on
        {"unknown space", SwatchFile(0, 2, {Record(5, 1, 2, 3, 4, "odd"), Record(0, 0x1000, 0, 0, 0, "next")}),
         TRUE, {{0, 0, 0, u"", 0}, {16, 0, 0, u"next", 0}}},
        // a name without its zero ends at its byte count
        {"name without zero", [] {
             // Assembled by hand, because Record closes each name with a zero. The header still
             // has to announce one record, although SwatchFile is given none.
             Bytes b = SwatchFile(0, 1, {});
             Bytes r = Record(0, 0, 0, 0, 0, nullptr);
             r.push_back(3);
             r.insert(r.end(), {'a', 'b', 'c'});
             b.insert(b.end(), r.begin(), r.end());
             return b;
         }(),
         TRUE, {{0, 0, 0, u"abc", 0}}},
        // a file that ends before its count: what was whole stays, the result is FALSE
        {"fewer records than counted", SwatchFile(0, 3, {Record(0, 0x0100, 0, 0, 0, "a"), Record(0, 0x0200, 0, 0, 0, "b")}),
         FALSE, {{1, 0, 0, u"a", 0}, {2, 0, 0, u"b", 0}}},
    };
    for (const Case& c : cases) {
        CSwatches list;
        EXPECT_EQ(list.ReadSwatchBytes(c.bytes.data(), c.bytes.size()), c.result) << c.label;
        ExpectSwatches(list, c.swatches, c.label);
        // the same bytes as a file, chosen by extension and without one
        CSwatches fromFile;
        EXPECT_EQ(fromFile.LoadFromFile(WriteTemp(u"case.qvco", c.bytes).c_str()), c.result) << c.label;
        // The size is enough here, since the contents of the same bytes were compared just above.
        EXPECT_EQ(fromFile.GetSize(), static_cast<INT_PTR>(c.swatches.size())) << c.label;
    }
}

TEST(SwatchFile, EveryCutOfAFileFailsWithoutReadingPastIt)
{
    const Bytes whole = SwatchFile(0, 3, {Record(0, 0x1100, 0x2200, 0x3300, 0, "first"), Record(1, 30000, 40000, 20000, 0, ""),
                                          Record(8, 5000, 0, 0, 0, "third")});
    CSwatches full;
    ASSERT_TRUE(full.ReadSwatchBytes(whole.data(), whole.size()));
    ASSERT_EQ(full.GetSize(), 3);
    // record ends: a cut keeps exactly the records that lie wholly before it
    const size_t ends[3] = {4 + 10 + 1 + 6, 4 + 10 + 1 + 6 + 10 + 1 + 1, whole.size()};
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // A vector of its own, not a shorter length over the whole file, so that a memory checker
        // can notice a read past the cut. The first round passes a length of zero.
        Bytes part(whole.begin(), whole.begin() + cut);   // exactly the bytes present
        CSwatches list;
        EXPECT_FALSE(list.ReadSwatchBytes(part.data(), part.size())) << "cut at " << cut;
        INT_PTR whole_records = 0;
        // Counts the record ends at or before the cut. A cut at 32 keeps one record and a cut at
        // 33 keeps two.
        for (size_t e : ends) whole_records += e <= cut ? 1 : 0;
        EXPECT_EQ(list.GetSize(), whole_records) << "cut at " << cut;
    }
}

TEST(SwatchFile, WrittenListsReadBackWithKindsColoursAndCutNames)
{
    CSwatches list;
    list.AddSwatch(new CSwatch(10, 200, 30, u"Leaf", 1));
    list.AddSwatch(new CSwatch(255, 255, 255, u"", 1));   // grey: hue and saturation unset, written as 0
    list.AddSwatch(new CSwatch(1, 2, 3, u"Grün", 0));
    list.AddSwatch(new CSwatch(7, 8, 9, std::u16string(300, u'x').c_str(), 0));
    list.AddSwatch(new CSwatch(0, 0, 0, std::u16string(200, u'\u00e9').c_str(), 0));
    const u16 path = TestTempDir() + u"\\roundtrip.qvco";
    ASSERT_TRUE(list.SaveToFile(path.c_str()));

    Bytes bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0);   // version 0
    EXPECT_EQ(bytes[1], 0);
    // The count takes bytes 2 and 3, high byte first, so the 5 stands in the second.
    EXPECT_EQ(bytes[3], 5);   // count

    CSwatches back;
    ASSERT_TRUE(back.LoadFromFile(path.c_str()));
    ASSERT_EQ(back.GetSize(), 5);
    const CSwatch* leaf = back.GetSwatch(0);
    EXPECT_EQ(leaf->kind, 1);
    // A swatch of kind 1 is written as hue, saturation and brightness and converted back on
    // reading, which may move a channel by one. Swatches of kind 0 come back exactly.
    EXPECT_NEAR(leaf->red, 10, 1);
    EXPECT_NEAR(leaf->green, 200, 1);
    EXPECT_NEAR(leaf->blue, 30, 1);
    EXPECT_EQ(Narrow(leaf->name.GetString()), "Leaf");
    EXPECT_EQ(back.GetSwatch(1)->kind, 1);
    EXPECT_NEAR(back.GetSwatch(1)->red, 255, 1);
    EXPECT_NEAR(back.GetSwatch(1)->blue, 255, 1);
    EXPECT_EQ(Narrow(back.GetSwatch(2)->name.GetString()), "Grün");
    // a long name is cut to what its one-byte count can hold; the records after it are intact
    EXPECT_EQ(back.GetSwatch(3)->name.GetLength(), 254);
    EXPECT_EQ(back.GetSwatch(3)->red, 7);
    EXPECT_LE(back.GetSwatch(4)->name.GetLength(), 200);
    EXPECT_GT(back.GetSwatch(4)->name.GetLength(), 0);
    // Where the file's encoding needs several bytes for this letter, the limit can fall inside
    // one. The cut has to come before such a letter, so each character that is left must still be
    // whole.
    for (int i = 0; i < back.GetSwatch(4)->name.GetLength(); ++i) EXPECT_EQ(back.GetSwatch(4)->name[i], u'\u00e9');

    // a kind that has no record form is refused and the file already there stays
    CSwatches bad;
    bad.AddSwatch(new CSwatch(1, 1, 1, u"", 5));
    EXPECT_FALSE(bad.SaveToFile(path.c_str()));
    Bytes after;
    ASSERT_TRUE(ReadFileBytes(path, after));
    // The comparison of all bytes shows that the refusal comes before the existing file is opened
    // for writing or emptied.
    EXPECT_EQ(after, bytes);
}

TEST(ColorFiles, ReadersChosenByExtension)
{
    auto colours = [](const char* magic, int count) {
        // Six bytes from a five-letter text take its closing zero along, which is part of the mark
        // the readers look for. Each colour after it has four bytes, red first and the last one
        // unused.
        Bytes b(magic, magic + 6);
        for (int i = 0; i < count; ++i) b.insert(b.end(), {static_cast<BYTE>(i), 0x40, 0x80, 0});
        return b;
    };
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // 772 bytes are 256 colours of three bytes and four bytes more. 300 bytes hold only 100
    // colours, which are kept although the result is FALSE.
    Bytes act(772), qvct(300);
    for (size_t i = 0; i < act.size(); ++i) act[i] = static_cast<BYTE>(i);
    for (size_t i = 0; i < qvct.size(); ++i) qvct[i] = static_cast<BYTE>(i);
    struct Case {
        const char16_t* name;
        Bytes bytes;
        BOOL result;
        int count;
    };
    // The readers differ in strictness. A text palette may be empty, short or no palette at all
    // and still give TRUE. The binary and table forms give FALSE when colours are missing but keep
    // those they read, and PA8 stops at 256. The extension is matched without regard to case.
    const Case cases[] = {
        {u"neither.pal", text("just some text"), TRUE, 0},
        {u"zero.pal", text("JASC-PAL\r\n0100\r\n0\r\n"), TRUE, 0},
        {u"three.pal", text("JASC-PAL\r\n0100\r\n3\r\n255 0 0\r\n0 128 0\r\n1 2 3\r\n"), TRUE, 3},
        // the end of the file ends a list that promises more
        {u"short.pal", text("JASC-PAL\r\n0100\r\n9\r\n9 9 9\r\n"), TRUE, 1},
        {u"UPPER.PAL", text("JASC-PAL\r\n0100\r\n2\r\n10 20 30\r\n40 50 60\r\n"), TRUE, 2},
        {u"binary.pal", colours("QVPAL", 48), TRUE, 48},
        {u"binshort.pal", colours("QVPAL", 10), FALSE, 10},
        {u"table.act", act, TRUE, 256},
        {u"table.qvct", qvct, FALSE, 100},
        {u"sixteen.pa8", colours("QVPA8", 16), FALSE, 16},
        {u"full.pa8", colours("QVPA8", 300), TRUE, 256},
        {u"wrong.pa8", colours("QVPAL", 16), FALSE, 0},
        {u"empty.act", {}, FALSE, 0},
    };
    for (const Case& c : cases) {
        CSwatches list;
        // WriteTemp leaves each file behind under its name. The checks after the loop load
        // three.pal, binary.pal and table.act again from the same folder, so they need this loop
        // to have run.
        EXPECT_EQ(list.LoadFromFile(WriteTemp(c.name, c.bytes).c_str()), c.result) << Narrow(c.name);
        EXPECT_EQ(list.GetSize(), c.count) << Narrow(c.name);
    }
    CSwatches jasc;
    jasc.LoadFromFile((TestTempDir() + u"\\three.pal").c_str());
    ASSERT_EQ(jasc.GetSize(), 3);
    EXPECT_EQ(jasc.GetSwatch(0)->GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(jasc.GetSwatch(2)->GetColor(), RGB(1, 2, 3));
    CSwatches binary;
    binary.LoadFromFile((TestTempDir() + u"\\binary.pal").c_str());
    EXPECT_EQ(binary.GetSwatch(5)->GetColor(), RGB(5, 0x40, 0x80));   // 0x00BBGGRR, red lowest
    CSwatches table;
    table.LoadFromFile((TestTempDir() + u"\\table.act").c_str());
    // The bytes of the table count upward from 0, so colour n starts with the value 3n and colour
    // 1 is 3, 4, 5.
    EXPECT_EQ(table.GetSwatch(1)->GetColor(), RGB(3, 4, 5));

    CSwatches missing;
    EXPECT_FALSE(missing.LoadFromFile((TestTempDir() + u"\\absent.qvco").c_str()));
}

TEST(ColorFiles, ImagePalettesComeFromIndexedImagesOnly)
{
    // a 1 x 1 24-bit BMP: no colour table
    const Bytes bmp24 = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
                         0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x20, 0x30, 0};
    CSwatches none;
    // A 24-bit image stores its colours in the pixels. With no table to take them from, loading
    // fails and the list stays empty.
    EXPECT_FALSE(none.LoadFromFile(WriteTemp(u"true.bmp", bmp24).c_str()));
    EXPECT_EQ(none.GetSize(), 0);

    // a 1 x 1 GIF with a four-colour table
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x81, 0, 0,
                       0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0x12, 0x34, 0x56,
                       0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
    CSwatches palette;
    EXPECT_TRUE(palette.LoadFromFile(WriteTemp(u"four.gif", gif).c_str()));
    // The flags byte 0x81 announces a global table of 2 to the power of 1 + 1, that is 4 colours.
    // Only these are fixed; a decoder may report a longer palette, but not more than 256 entries.
    ASSERT_GE(palette.GetSize(), 4);
    EXPECT_LE(palette.GetSize(), 256);
    EXPECT_EQ(palette.GetSwatch(0)->GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(palette.GetSwatch(1)->GetColor(), RGB(0, 255, 0));
    EXPECT_EQ(palette.GetSwatch(2)->GetColor(), RGB(0, 0, 255));
    EXPECT_EQ(palette.GetSwatch(3)->GetColor(), RGB(0x12, 0x34, 0x56));

    CSwatches broken;
    // A GIF has a 6-byte signature and a 7-byte screen descriptor. Twelve bytes end inside the
    // descriptor, before the colour table begins.
    EXPECT_FALSE(broken.LoadFromFile(WriteTemp(u"broken.gif", Bytes(gif.begin(), gif.begin() + 12)).c_str()));
}

TEST(Swatches, BuiltInSetListLimitAndCopies)
{
    CSwatches set;
    set.LoadDefaultSwatches();
    ASSERT_EQ(set.GetSize(), 256);
    // The rows sample the first and last of the 32 greys and then the start and end of coloured
    // runs. The greys give their names as text, the others their six hex digits.
    const struct {
        int index, r, g, b;
        const char* text;
    } rows[] = {{0, 0, 0, 0, "Black"},        {31, 243, 243, 243, "95% Gray"}, {32, 63, 0, 0, "3F0000"},
                {47, 255, 233, 233, "FFE9E9"}, {48, 63, 23, 0, "3F1700"},      {255, 252, 233, 255, "FCE9FF"}};
    for (const auto& row : rows) {
        const CSwatch* s = set.GetSwatch(row.index);
        EXPECT_EQ(s->GetColor(), RGB(row.r, row.g, row.b)) << row.index;
        EXPECT_EQ(Narrow(FormatHtmlColor(*s).GetString()), row.text) << row.index;
        EXPECT_EQ(s->kind, 0);
    }

    // the list stops at 65535 swatches, for readers and copies alike
    CSwatches big;
    // Two places are left free, while the palette below offers four colours. The reader has to
    // take two, stop and still report success.
    for (int i = 0; i < CSwatches::kMaxSwatches - 2; ++i) big.AddSwatch(new CSwatch());
    const Bytes jasc = {'J', 'A', 'S', 'C', '-', 'P', 'A', 'L', '\r', '\n', '1', '\r', '\n', '5', '\r', '\n',
                        '1', ' ', '1', ' ', '1', '\r', '\n', '2', ' ', '2', ' ', '2', '\r', '\n',
                        '3', ' ', '3', ' ', '3', '\r', '\n', '4', ' ', '4', ' ', '4', '\r', '\n'};
    EXPECT_TRUE(big.ReadPalBytes(jasc.data(), jasc.size()));
    EXPECT_EQ(big.GetSize(), CSwatches::kMaxSwatches);
    EXPECT_TRUE(big.AppendCopies(&set));
    EXPECT_EQ(big.GetSize(), CSwatches::kMaxSwatches);
    Bytes written;
    ASSERT_TRUE(big.WriteSwatchBytes(written));
    // The count field has two bytes, and 65535 is the most it can hold. This is why the list has
    // the same limit.
    EXPECT_EQ((written[2] << 8) | written[3], 0xFFFF);

    CSwatches copy;
    EXPECT_FALSE(copy.AppendCopies(nullptr));
    EXPECT_TRUE(copy.AppendCopies(&set));
    // The number of swatches has to be taken before copying starts. A loop that looked at the
    // growing size would run on until the limit.
    EXPECT_TRUE(copy.AppendCopies(&copy));   // a list copied onto its own end doubles once
    ASSERT_EQ(copy.GetSize(), 512);
    // Index 256 is the first copy, so it must carry the name of swatch 0.
    EXPECT_EQ(Narrow(copy.GetSwatch(256)->name.GetString()), "Black");
    copy.RemoveAllSwatches();
    EXPECT_EQ(copy.GetSize(), 0);
}
