// The installer's payload reader, built as the installer is (32-bit) and run in the 32-bit half
// of the test prefix: packages are built here byte by byte and read back.
#include "installer/PayloadReader.h"
#include "tests/support/pe/PeCheck.h"
#include <windows.h>
#include <zlib.h>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// Appends v lowest byte first, the order used by every number field built here: 0x12345678 becomes
// 78 56 34 12.
static void PutU32(Bytes& b, DWORD v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// The length in front counts bytes, not characters, and includes the two-byte terminator. "Red"
// gives 3 * 2 + 2 = 8 and then eight bytes; an empty text still takes six bytes, the length 2 and
// two zeros.
static void PutText(Bytes& b, const std::wstring& t)
{
    PutU32(b, static_cast<DWORD>(t.size() * 2 + 2));
    for (wchar_t c : t) {
        b.push_back(static_cast<unsigned char>(c));
        b.push_back(static_cast<unsigned char>(c >> 8));
    }
    b.push_back(0);
    b.push_back(0);
}

// An ICO file with one 16×16 image of the given depth (1 or 32 bits) and colour.
static Bytes MakeIco(int bits, DWORD bgra)
{
    const int w = 16, h = 16;
    int colours = bits == 1 ? 2 : 0;
    // Rows are padded to whole 32-bit units. At 1 bit, (16 + 31) / 32 * 4 gives 4 bytes; at 32
    // bits, (512 + 31) / 32 * 4 gives 64. The mask has 1 bit per pixel at either depth, so its
    // rows stay at 4.
    DWORD stride = ((w * bits + 31) / 32) * 4, maskStride = 4;
    DWORD imgSize = 40 + colours * 4 + stride * h + maskStride * h;
    Bytes b = {0, 0, 1, 0, 1, 0};
    b.insert(b.end(), {16, 16, static_cast<unsigned char>(colours), 0, 1, 0, static_cast<unsigned char>(bits), 0});
    PutU32(b, imgSize);
    // The image starts at byte 22, after the 6-byte file header and the single 16-byte directory
    // entry.
    PutU32(b, 22);
    PutU32(b, 40);
    PutU32(b, w);
    // An icon's bitmap header counts the colour rows and the mask rows together, so the height is
    // twice that of the picture.
    PutU32(b, h * 2);
    b.insert(b.end(), {1, 0, static_cast<unsigned char>(bits), 0});
    // Six zero fields fill the header up to the 40 bytes it declares: 16 are written before them
    // and 24 here.
    for (int i = 0; i < 6; ++i) PutU32(b, 0);
    if (bits == 1) {
        PutU32(b, 0);
        PutU32(b, bgra);
    }
    for (int y = 0; y < h; ++y)
        for (DWORD x = 0; x < stride; ++x) {
            // The shift picks byte x % 4 of the pixel, so 0xFFFF0000 is stored as 00 00 FF FF:
            // blue, green, red, alpha.
            if (bits == 32)
                b.push_back(static_cast<unsigned char>(bgra >> (8 * (x % 4))));
            else
                b.push_back(0xFF);   // every pixel is colour 1
        }
    for (int y = 0; y < h; ++y) PutU32(b, 0);   // nothing masked
    return b;
}

// An ICO file with one image of width 4 and height 1: the given colour table (blue, green, red
// per entry), one row of colour bytes and the AND byte of the row.
static Bytes MakeIcoRow(int bits, const std::vector<DWORD>& table, const Bytes& row, unsigned char andByte)
{
    Bytes xorRow = row;
    // Pads the row to a multiple of four bytes: 4 bytes at 4 or 8 bits, 12 at 24 bits. A shorter
    // row is filled with zeros, and a longer one would be cut.
    xorRow.resize(((4 * bits + 31) / 32) * 4, 0);
    const DWORD colours = bits <= 8 ? 1u << bits : 0;
    // The directory stores the colour count in one byte, so the 256 colours of an 8-bit image
    // become 0.
    Bytes b = {0, 0, 1, 0, 1, 0, 4, 1, static_cast<unsigned char>(colours & 0xFF), 0, 1, 0, static_cast<unsigned char>(bits), 0};
    PutU32(b, static_cast<DWORD>(40 + colours * 4 + xorRow.size() + 4));
    PutU32(b, 22);
    PutU32(b, 40);
    PutU32(b, 4);
    PutU32(b, 2);
    b.insert(b.end(), {1, 0, static_cast<unsigned char>(bits), 0});
    for (int i = 0; i < 6; ++i) PutU32(b, 0);
    // The header promises the full table for the depth, so entries the caller did not give are
    // written as black. With fewer, the pixel bytes would be read as colours.
    for (DWORD i = 0; i < colours; ++i) PutU32(b, i < table.size() ? table[i] : 0);
    b.insert(b.end(), xorRow.begin(), xorRow.end());
    b.insert(b.end(), {andByte, 0, 0, 0});
    return b;
}

struct Icon {
    std::wstring name;
    // Written as given and not counted from the data: the "Apple" item below says 3 although its
    // data holds one image.
    DWORD images;
    Bytes data;
};

// Builds the uncompressed body: the header's size, the list's size, the header, the list. The
// header is the first text, the reserved fields and the next six texts, so texts must hold at
// least seven entries; the index is not checked.
static Bytes MakeBody(const std::vector<std::wstring>& texts, const std::vector<Icon>& icons)
{
    Bytes header;
    PutText(header, texts[0]);
    PutU32(header, 1);
    for (int i = 0; i < 8; ++i) header.push_back(0xFF);
    for (int i = 1; i < 7; ++i) PutText(header, texts[i]);
    Bytes list;
    PutU32(list, static_cast<DWORD>(icons.size()));
    for (const Icon& ic : icons) {
        PutText(list, ic.name);
        PutU32(list, ic.images);
        PutU32(list, static_cast<DWORD>(ic.data.size()));
        list.insert(list.end(), ic.data.begin(), ic.data.end());
    }
    Bytes body;
    PutU32(body, static_cast<DWORD>(header.size()));
    PutU32(body, static_cast<DWORD>(list.size()));
    body.insert(body.end(), header.begin(), header.end());
    body.insert(body.end(), list.begin(), list.end());
    return body;
}

// installer bytes, L, U, zlib stream, S
static Bytes MakePackage(const Bytes& body, size_t installerSize = 1000)
{
    Bytes pkg(installerSize, 0x90);
    // compress needs room for the worst case and then sets zlen to the length it used. The resize
    // below drops the rest, so that L matches the stream.
    uLongf zlen = compressBound(static_cast<uLong>(body.size()));
    Bytes z(zlen);
    compress(z.data(), &zlen, body.data(), static_cast<uLong>(body.size()));
    z.resize(zlen);
    // L counts the U field as well as the stream. With the default size of 1000, L lies at 1000, U
    // at 1004, the stream from 1008, and S in the last four bytes points back to 1000.
    PutU32(pkg, static_cast<DWORD>(4 + z.size()));
    PutU32(pkg, static_cast<DWORD>(body.size()));
    pkg.insert(pkg.end(), z.begin(), z.end());
    PutU32(pkg, static_cast<DWORD>(installerSize));
    return pkg;
}

static std::wstring g_dir;

// Creates the file anew, replacing one of the same name, and returns its path. g_dir must be set
// first, which wmain does before it runs the tests.
static std::wstring WritePackage(const Bytes& pkg, const wchar_t* name)
{
    std::wstring path = g_dir + L"\\" + name;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    WriteFile(f, pkg.data(), static_cast<DWORD>(pkg.size()), &put, nullptr);
    CloseHandle(f);
    return path;
}

// A null text becomes a visible marker, so a missing field fails its comparison instead of
// building a string from a null pointer.
static std::wstring Text(const WCHAR* t) { return t ? std::wstring(t) : L"<null>"; }

PE_TEST(ReadsTextsNamesAndIconData)
{
    Bytes icoRgba = MakeIco(32, 0xFFFF0000), icoMono = MakeIco(1, 0x00FF00);
    // A Mac item holds the tag, the length of the preview icon file, that file, and then the ICNS
    // data.
    Bytes mac = {'i', 'c', 'n', 's'};
    PutU32(mac, static_cast<DWORD>(icoRgba.size()));
    mac.insert(mac.end(), icoRgba.begin(), icoRgba.end());
    const char icns[] = "icns\0\0\0\x08";
    // Copies eight of the array's nine bytes, leaving out the literal's terminator. They form an
    // ICNS file that is just its own header: the tag and the big-endian length 8.
    mac.insert(mac.end(), icns, icns + 8);
    std::vector<Icon> icons = {{L"Red", 1, icoRgba}, {L"Green", 1, icoMono}, {L"Apple", 3, mac}};
    Bytes body = MakeBody({L"My Icons", L"(c) Me", L"Me", L"https://example.org", L"note", L"readme", L"licence"}, icons);
    PE_CHECK(LoadInstallPayloadFromFile(WritePackage(MakePackage(body), L"a.exe").c_str()) == 1);
    PE_CHECK(Text(g_package.title) == L"My Icons");
    PE_CHECK(Text(g_package.copyright) == L"(c) Me");
    PE_CHECK(Text(g_package.web) == L"https://example.org");
    PE_CHECK(Text(g_package.licence) == L"licence");
    PE_CHECK_EQ(g_package.reserved, 1);
    // The last of the eight reserved bytes; a reader that took too few or too many of them would
    // also misplace the texts that follow.
    PE_CHECK_EQ(g_package.reserved8[7], 0xFF);
    PE_CHECK_EQ(g_package.itemCount, 3);
    int i = 0;
    for (IconItem* it = g_package.items; it; it = it->next, ++i) {
        PE_CHECK(Text(it->name) == icons[i].name);
        PE_CHECK_EQ(it->imageCount, icons[i].images);
        PE_CHECK_EQ(it->dataSize, icons[i].data.size());
        PE_CHECK(it->dataSize == icons[i].data.size() && memcmp(it->data, icons[i].data.data(), it->dataSize) == 0);
        // Items come back in the order they were packed, so index 2 is the Mac item and the other
        // two must not be marked as such.
        PE_CHECK_EQ(it->mac, i == 2);
        PE_CHECK(it->previews && it->previews->width == 16 && it->previews->height == 16);
    }
    // the 32-bit red image draws red; the 1-bit image draws its colour 1 (green)
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, g_package.items->previews->bitmap);
    PE_CHECK_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));
    SelectObject(dc, g_package.items->next->previews->bitmap);
    PE_CHECK_EQ(GetPixel(dc, 3, 3), RGB(0, 255, 0));
    // Takes the preview bitmap out of the context first: GDI does not delete a bitmap while it is
    // selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    FreeInstallState();
}

PE_TEST(PreviewsComeOutPixelForPixel)
{
    // Masked pixels over black are expected in the window colour, which depends on the system's
    // settings and so is asked for here.
    const COLORREF back = GetSysColor(COLOR_WINDOW);
    const DWORD red = 0xFF0000, blue = 0x0000FF, white = 0xFFFFFF;   // table entries: 0x00RRGGBB
    std::vector<DWORD> table8(256, 0);
    table8[7] = 0x102030;
    table8[200] = 0x00FF00;
    // Each case is a picture four pixels wide and one high. In the mask case 0xA0 is 1010 in its
    // upper half, so pixels 0 and 2 are masked: the white one turns black, the black one shows the
    // background, and pixels 1 and 3 keep their colours.
    struct Case {
        const wchar_t* what;
        int bits;
        std::vector<DWORD> table;
        Bytes row;
        unsigned char andByte;
        // Table entries hold red in the high byte, while COLORREF holds it in the low one, so
        // expectations are built with RGB and not copied from the table.
        COLORREF expect[4];
    } cases[] = {
        // the first pixel of a pair is the high nibble
        {L"4 bits", 4, {0, red, blue}, {0x12, 0x12}, 0, {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255)}},
        {L"8 bits", 8, table8, {200, 7, 0, 200}, 0, {RGB(0, 255, 0), RGB(0x10, 0x20, 0x30), RGB(0, 0, 0), RGB(0, 255, 0)}},
        // blue, green, red per pixel
        {L"24 bits", 24, {}, {0x33, 0x22, 0x11, 0, 0, 0xFF, 0xFF, 0, 0, 1, 2, 3}, 0,
         {RGB(0x11, 0x22, 0x33), RGB(255, 0, 0), RGB(0, 0, 255), RGB(3, 2, 1)}},
        // a mask bit over white draws black, over black the background
        {L"mask", 4, {0, white}, {0x11, 0x00}, 0xA0, {RGB(0, 0, 0), RGB(255, 255, 255), back, RGB(0, 0, 0)}},
    };
    std::vector<Icon> icons;
    for (const Case& c : cases) icons.push_back({c.what, 1, MakeIcoRow(c.bits, c.table, c.row, c.andByte)});
    Bytes body = MakeBody({L"t", L"", L"", L"", L"", L"", L""}, icons);
    PE_CHECK(LoadInstallPayloadFromFile(WritePackage(MakePackage(body), L"previews.exe").c_str()) == 1);
    PE_CHECK_EQ(g_package.itemCount, 4);
    HDC dc = CreateCompatibleDC(nullptr);
    int i = 0;
    // The bound on i keeps cases from being read past its end if the list comes back longer than
    // it was packed.
    for (IconItem* it = g_package.items; it && i < 4; it = it->next, ++i) {
        PE_CHECK(it->previews && it->previews->width == 4 && it->previews->height == 1);
        // continue still runs the loop's step, so the item and its case stay paired after a
        // missing preview.
        if (!it->previews) continue;
        HGDIOBJ before = SelectObject(dc, it->previews->bitmap);
        for (int x = 0; x < 4; ++x) {
            const COLORREF got = GetPixel(dc, x, 0);
            if (got != cases[i].expect[x])
                std::printf("%ls pixel %d: %06lx, expected %06lx\n", cases[i].what, x, got, cases[i].expect[x]);
            PE_CHECK(got == cases[i].expect[x]);
        }
        SelectObject(dc, before);
    }
    DeleteDC(dc);
    FreeInstallState();
}

PE_TEST(EmptyTitleAndNoIcons)
{
    Bytes body = MakeBody({L"", L"", L"", L"", L"", L"", L""}, {});
    // Seven empty texts of 6 bytes make 42, the reserved number adds 4 and the reserved bytes 8:
    // 54.
    PE_CHECK_EQ(body[0] | body[1] << 8, 54);   // seven empty texts and the reserved fields
    PE_CHECK_EQ(body[4] | body[5] << 8, 4);    // F = 4: only the count
    PE_CHECK(LoadInstallPayloadFromFile(WritePackage(MakePackage(body), L"b.exe").c_str()) == 1);
    // An empty title is replaced by the default one and not left blank.
    PE_CHECK(Text(g_package.title) == L"Icon Library Installation");
    PE_CHECK_EQ(g_package.itemCount, 0);
    PE_CHECK_EQ(g_package.fileListSize, 4);
    FreeInstallState();
}

PE_TEST(ItemsWithoutPreviewAreDropped)
{
    Bytes png = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
    // The directory entry promises a 16 x 16 image of 32 bits, but offset 22 holds a PNG signature
    // where a bitmap header would stand. No preview comes of it.
    Bytes ico = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    PutU32(ico, static_cast<DWORD>(png.size()));
    PutU32(ico, 22);
    ico.insert(ico.end(), png.begin(), png.end());
    Bytes body = MakeBody({L"t", L"", L"", L"", L"", L"", L""}, {{L"png only", 1, ico}, {L"ok", 1, MakeIco(32, 0xFF00FF00)}});
    PE_CHECK(LoadInstallPayloadFromFile(WritePackage(MakePackage(body), L"c.exe").c_str()) == 1);
    // The list announced two items; the count kept is that of the items that stayed.
    PE_CHECK_EQ(g_package.itemCount, 1);
    PE_CHECK(g_package.items && Text(g_package.items->name) == L"ok");
    FreeInstallState();
}

PE_TEST(DamagedPackagesFailCleanly)
{
    Bytes body = MakeBody({L"t", L"", L"", L"", L"", L"", L""}, {{L"ok", 1, MakeIco(32, 0xFF00FF00)}});
    Bytes good = MakePackage(body);
    struct Case { const wchar_t* name; Bytes bytes; int expect; } cases[] = {
        {L"offset_outside.exe", good, 0},
        {L"not_zlib.exe", good, 0},
        {L"huge_size.exe", good, 0},
        {L"short.exe", Bytes(good.begin(), good.begin() + 6), 0},
    };
    // S points past the end of the file
    Bytes& o = cases[0].bytes;
    // Changes the top byte of S, so 1000 (0x000003E8) becomes 0x7F0003E8.
    o[o.size() - 1] = 0x7F;
    // the stream is damaged
    Bytes& z = cases[1].bytes;
    // Starts after the two-byte zlib header at 1008 and stops before the stream's four checksum
    // bytes and S, so the stream begins plausibly and fails while it is being unpacked.
    for (size_t i = 1010; i < z.size() - 8; ++i) z[i] ^= 0x5A;
    // U claims more than any payload may hold
    Bytes& hs = cases[2].bytes;
    // The top byte of U, which lies at 1004 to 1007.
    hs[1004 + 3] = 0xF0;
    for (auto& c : cases) PE_CHECK_EQ(LoadInstallPayloadFromFile(WritePackage(c.bytes, c.name).c_str()), c.expect);
    // Failed loads must leave no half-read package behind.
    PE_CHECK(g_package.items == nullptr && g_package.title == nullptr);

    // a list whose record claims more data than the body holds ends there
    Bytes list;
    PutU32(list, 2);
    PutText(list, L"x");
    PutU32(list, 1);
    PutU32(list, 0x7FFFFFF0);
    PE_CHECK(ReadPayloadFileList(list.data(), static_cast<DWORD>(list.size())) == nullptr);
}

PE_TEST(LanguageBlocks)
{
    // Codes 1, 2 and 5 select the English, French and German blocks. The last case shows that
    // blocks do not nest: "#iffrench" ends the English block, and a single "#endif" closes what is
    // open, so "c" is common text again.
    struct Case { int lang; const wchar_t* in; const wchar_t* out; } cases[] = {
        {1, L"common\r\n#ifenglish\r\nwelcome\r\n#endif\r\n#iffrench\r\nbonjour\r\n#endif\r\n", L"common\r\nwelcome\r\n"},
        {2, L"common\r\n#ifenglish\r\nwelcome\r\n#endif\r\n#iffrench\r\nbonjour\r\n#endif\r\n", L"common\r\nbonjour\r\n"},
        {1, L"#IFDEF  English\nyes\n#ENDIF\n", L"yes\n"},
        {1, L"#ifitalian\nciao\n#endif\nafter", L"after"},
        {1, L"#1 first\n", L"1 first\n"},
        {1, L"#ifgerman\nnur deutsch\n#endif", L""},
        {5, L"#ifgerman\nnur deutsch\n#endif", L"nur deutsch\n"},
        {1, L"#ifenglish\na\n#iffrench\nb\n#endif\nc", L"a\nc"},
    };
    for (auto& c : cases) {
        SetUserLanguageCodeForTesting(c.lang);
        std::wstring buf = c.in;
        FilterLanguageBlocks(&buf[0]);
        // The filter works in place and ends the shorter text with a terminator, while buf keeps
        // its old size; going through c_str() cuts it at that terminator.
        std::wstring got = buf.c_str();
        if (got != c.out) std::printf("filter of case lang %d gave [%ls]\n", c.lang, got.c_str());
        PE_CHECK(got == c.out);
    }
    // The language code outlives the test, so the one from the last case is not left set.
    SetUserLanguageCodeForTesting(0);
}

int wmain(int argc, wchar_t** argv)
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    // The folder can be given as the first argument; otherwise the packages go to the temporary
    // folder.
    g_dir = argc > 1 ? argv[1] : std::wstring(tmp);
    PE_RUN(ReadsTextsNamesAndIconData);
    PE_RUN(PreviewsComeOutPixelForPixel);
    PE_RUN(EmptyTitleAndNoIcons);
    PE_RUN(ItemsWithoutPreviewAreDropped);
    PE_RUN(DamagedPackagesFailCleanly);
    PE_RUN(LanguageBlocks);
    std::printf("%d failures\n", PeCheckFailures());
    return PeCheckFailures() ? 1 : 0;
}
