// Icons of 32-bit program files: the test DLL built from tests/data/pe/testicons.rc, the group
// directory and the icon-library name table as bytes, and files that are no program files.
#include "tests/support/TestSupport.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/PeIcons.h"
#include "tests/iconmodel/IconTestImages.h"
#include "tests/iconmodel/formats/IconFileTestFiles.h"
#include "tests/support/ResourceMeter.h"
#include <algorithm>
#include <string>

namespace {

struct PeIconList {
    CObArray icons;
    ~PeIconList()
    {
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
    }
    int Size() const { return static_cast<int>(icons.GetSize()); }
    CIconGroup* operator[](int i) const { return static_cast<CIconGroup*>(icons.GetAt(i)); }
};

constexpr int kEnglish = 0x409, kGerman = 0x407;

struct ExpectedIcon {
    const char16_t* name;
    const char16_t* resName;   // empty for a numbered group
    int resId;
    int kind;
    int images;
};

}  // namespace

TEST(PeIcons, TestDllGivesItsIconsInEnumerationOrder)
{
    PeIconList list;
    // a .dll goes through the program's dispatcher to the program-file reader
    LoadIconFileGroups(BuildPath(u"pe-i686\\orvtesticons.dll").c_str(), list.icons);
    // groups 9 (type 2) and 13 (no such icon) give no icon, yet keep their names' places
    const ExpectedIcon expected[] = {
        {u"Alpha", u"ALPHA", -1, 0, 2}, {u"Beta", u"BETA", -1, 1, 1}, {u"Five", u"", 5, 0, 2},
        {u"Png", u"", 7, 0, 1},         {u"", u"", 11, 0, 1},          {u"Damaged", u"", 12, 0, 1},
        {u"Gr\u00f6\u00dfe", u"", 15, 0, 1},
    };
    ASSERT_EQ(list.Size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const CIconGroup* icon = list[i];
        EXPECT_EQ(u16(icon->m_strName.GetString()), expected[i].name);
        EXPECT_EQ(u16(icon->m_strResName.GetString()), expected[i].resName);
        EXPECT_EQ(icon->m_nResId, expected[i].resId);
        EXPECT_EQ(icon->m_nResLang, kEnglish);
        EXPECT_EQ(icon->m_nKind, expected[i].kind);
        EXPECT_EQ(icon->GetImageCount(), expected[i].images);
    }
    // Alpha: icons 1 and 2, in the default image order
    EXPECT_EQ(list[0]->GetImage(0)->m_nResId, 1);
    EXPECT_EQ(list[0]->GetImage(0)->GetBitDepth(), 4);
    EXPECT_EQ(list[0]->GetImage(1)->m_nResId, 2);
    EXPECT_EQ(list[0]->GetImage(1)->GetBitDepth(), 8);
    EXPECT_EQ(list[1]->GetImage(0)->GetBitDepth(), 32);
    // group 12: its icon 7 is cut short and gives nothing; its icon 6 and the groups after it stay
    EXPECT_EQ(list[5]->GetImage(0)->m_nResId, 6);
}

TEST(PeIcons, ProgramLoadedByTheProcessGivesTheSameIcons)
{
    // Asked for a file the process already runs (as the program runs its own system DLLs), the
    // loader hands back the running image, whose sections lie in regions of their own: the
    // icons must read as from the file.
    const u16 path = BuildPath(u"pe-x86_64\\orvloadedicons.dll");
    auto describe = [&] {
        PeIconList list;
        ExtractIconsFromExecutable(list.icons, path.c_str());
        std::vector<std::string> out;
        for (int i = 0; i < list.Size(); ++i)
            for (int j = 0; j < list[i]->GetImageCount(); ++j) {
                HGLOBAL dib = DecodeToDib32(*list[i]->GetImage(j));
                out.push_back(std::to_string(list[i]->m_nResId) + ":" + std::to_string(list[i]->GetImage(j)->m_nWidth) +
                              ":" + (dib ? PixelHash(dib) : "none"));
                if (dib) GlobalFree(dib);
            }
        return out;
    };
    const std::vector<std::string> asData = describe();
    ASSERT_EQ(asData.size(), 4u);   // 16, 32 and 48 pixels, and 256 as PNG
    HMODULE running = LoadLibraryW(path.c_str());
    ASSERT_TRUE(running != nullptr);
    EXPECT_EQ(describe(), asData);
    FreeLibrary(running);
}

TEST(PeIcons, OneIconIdInTwoLanguagesGivesTwoImages)
{
    PeIconList list;
    ExtractIconsFromExecutable(list.icons, BuildPath(u"pe-i686\\orvtesticons.dll").c_str());
    ASSERT_EQ(list.Size(), 7);
    const CIconGroup* icon = list[2];
    ASSERT_EQ(icon->GetImageCount(), 2);
    std::vector<int> languages;
    std::vector<uint32_t> firstPixels;
    for (int i = 0; i < 2; ++i) {
        const CQvIcon* image = icon->GetImage(i);
        EXPECT_EQ(image->m_nResId, 4);
        languages.push_back(image->m_nResLang);
        HGLOBAL dib = DecodeToDib32(*image);
        ASSERT_TRUE(dib);
        firstPixels.push_back(Dib32Pixel(dib, 0, 0));
        GlobalFree(dib);
    }
    std::sort(languages.begin(), languages.end());
    EXPECT_EQ(languages, (std::vector<int>{kGerman, kEnglish}));
    // the two languages hold different pictures: both are read, neither replaces the other
    EXPECT_NE(firstPixels[0], firstPixels[1]);
}

TEST(PeIcons, PngIconResourceIsDecodedAtTheEntryDepth)
{
    PeIconList list;
    ExtractIconsFromExecutable(list.icons, BuildPath(u"pe-i686\\orvtesticons.dll").c_str());
    ASSERT_EQ(list.Size(), 7);
    const CQvIcon* image = list[3]->GetImage(0);
    EXPECT_TRUE(image->m_bPngCompressed);
    EXPECT_EQ(image->m_nWidth, 48);
    EXPECT_EQ(image->m_nHeight, 48);
    EXPECT_EQ(image->GetBitDepth(), 32);
    EXPECT_EQ(image->m_nResId, 5);
    HGLOBAL dib = DecodeToDib32(*image);
    ASSERT_TRUE(dib);
    EXPECT_EQ(Dib32Pixel(dib, 0, 0) >> 24, 0u);      // a transparent corner
    EXPECT_EQ(Dib32Pixel(dib, 24, 24) >> 24, 255u);  // an opaque centre
    GlobalFree(dib);
}

TEST(PeIcons, GroupDirectoryIsBoundedByItsSize)
{
    // one 16x16 entry (id 7, 296 bytes, reserved 1) after the header
    Bytes one = {0, 0, 1, 0, 1, 0, 16, 16, 16, 1, 1, 0, 4, 0, 0x28, 1, 0, 0, 7, 0};
    struct Case {
        const char* what;
        Bytes data;
        BOOL ok;
        size_t entries;
    } cases[] = {
        {"whole", one, TRUE, 1},
        {"count larger than the data", one, TRUE, 1},
        {"last entry cut short", Bytes(one.begin(), one.end() - 1), TRUE, 0},
        {"header only", Bytes(one.begin(), one.begin() + 6), TRUE, 0},
        {"header cut short", Bytes(one.begin(), one.begin() + 5), FALSE, 0},
        {"cursor group", one, FALSE, 0},
    };
    cases[1].data[4] = 0xFF;
    cases[1].data[5] = 0xFF;
    cases[3].data[4] = 3;
    cases[5].data[2] = 2;
    for (const Case& c : cases) {
        std::vector<IconGroupEntry> entries;
        EXPECT_EQ(ParseIconGroupDirectory(c.data.data(), static_cast<DWORD>(c.data.size()), entries), c.ok) << c.what;
        EXPECT_EQ(entries.size(), c.entries) << c.what;
    }
    std::vector<IconGroupEntry> entries;
    ASSERT_TRUE(ParseIconGroupDirectory(one.data(), static_cast<DWORD>(one.size()), entries));
    EXPECT_EQ(entries[0].width, 16);
    EXPECT_EQ(entries[0].reserved, 1);
    EXPECT_EQ(entries[0].bitCount, 4);
    EXPECT_EQ(entries[0].bytes, 296u);
    EXPECT_EQ(entries[0].id, 7);
}

TEST(PeIcons, LibraryNameTable)
{
    auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    struct Case {
        const char* what;
        Bytes data;
        BOOL ok;
        std::vector<u16> names;
    } cases[] = {
        {"names in order", bytes("\3ICL\1A\2Bc"), TRUE, {u"A", u"Bc"}},
        {"marker in any case", bytes("\3icL\1A"), TRUE, {u"A"}},
        {"byte 3 is an empty name, length 0 is skipped", bytes(std::string("\3ICL\1\3\0\1Z", 9)), TRUE, {u"", u"Z"}},
        {"UTF-8", bytes("\3ICL\2\xc3\xa9"), TRUE, {u"\u00e9"}},
        {"a name past the end ends the list", bytes("\3ICL\1A\x09" "Bc"), TRUE, {u"A"}},
        {"too short", bytes("\3ICL"), FALSE, {}},
        {"no marker", bytes("\4ICL\1A"), FALSE, {}},
    };
    for (const Case& c : cases) {
        CStringArray names;
        EXPECT_EQ(ParseIconLibraryNames(c.data.data(), static_cast<DWORD>(c.data.size()), names), c.ok) << c.what;
        std::vector<u16> got;
        for (INT_PTR i = 0; i < names.GetSize(); ++i) got.push_back(names[i].GetString());
        EXPECT_EQ(got, c.names) << c.what;
    }
}

TEST(PeIcons, FilesThatAreNoProgramFilesGiveNothing)
{
    Bytes mzOnly(64, 0);
    mzOnly[0] = 'M';
    mzOnly[1] = 'Z';
    Bytes pastEnd = mzOnly;
    pastEnd[60] = 0xF0;   // new header far past the end
    Bytes otherSignature = mzOnly;
    otherSignature[60] = 64;
    otherSignature.push_back('L');
    otherSignature.push_back('E');
    Bytes fakePe = otherSignature;   // says PE but is no loadable image
    fakePe[64] = 'P';
    const Bytes files[] = {Bytes(), Bytes(10, 'x'), mzOnly, pastEnd, otherSignature, fakePe};
    int n = 0;
    for (const Bytes& f : files) {
        const u16 path = TestTempDir() + u"\\notaprogram" + char16_t(u'0' + n++) + u".dll";
        ASSERT_TRUE(WriteFileBytes(path, f.data(), f.size()));
        PeIconList list;
        ExtractIconsFromExecutable(list.icons, path.c_str());
        EXPECT_EQ(list.Size(), 0) << n;
    }
    PeIconList missing;
    ExtractIconsFromExecutable(missing.icons, (TestTempDir() + u"\\missing.exe").c_str());
    EXPECT_EQ(missing.Size(), 0);
}

TEST(PeIcons, GroupsNamingOneLargeIconOverAndOverCostLittle)
{
    // the test DLL with icon 500 (256x256 at 32 bits), a group naming it 20000 times and 400
    // groups naming it once each
    const u16 path = TestTempDir() + u"\\many-groups.dll";
    ASSERT_TRUE(CopyFileW(BuildPath(u"pe-i686\\orvtesticons.dll").c_str(), path.c_str(), FALSE));
    const Bytes icon = MakePatternRecord(256, 256, 32);
    auto group = [](size_t entries) {
        Bytes g(6 + 14 * entries, 0);
        PutLE(g, 2, 1, 2);
        PutLE(g, 4, static_cast<uint32_t>(entries), 2);
        for (size_t i = 0; i < entries; ++i) {
            PutLE(g, 6 + 14 * i + 4, 1, 2);
            PutLE(g, 6 + 14 * i + 6, 32, 2);
            PutLE(g, 6 + 14 * i + 8, 256 * 256 * 4 + 40 + 256 * 32, 4);
            PutLE(g, 6 + 14 * i + 12, 500, 2);
        }
        return g;
    };
    HANDLE update = BeginUpdateResourceW(path.c_str(), FALSE);
    ASSERT_TRUE(update != nullptr);
    const Bytes many = group(20000), one = group(1);
    BOOL ok = UpdateResourceW(update, RT_ICON, MAKEINTRESOURCEW(500), kEnglish, const_cast<BYTE*>(icon.data()),
                              static_cast<DWORD>(icon.size()));
    ok = ok && UpdateResourceW(update, RT_GROUP_ICON, MAKEINTRESOURCEW(900), kEnglish, const_cast<BYTE*>(many.data()),
                               static_cast<DWORD>(many.size()));
    for (WORD id = 1000; ok && id < 1400; ++id)
        ok = UpdateResourceW(update, RT_GROUP_ICON, MAKEINTRESOURCEW(id), kEnglish, const_cast<BYTE*>(one.data()),
                             static_cast<DWORD>(one.size()));
    ASSERT_TRUE(EndUpdateResourceW(update, !ok) && ok);
    ExpectBoundedWork("401 groups naming one 256x256 icon", [&] {
        PeIconList list;
        LoadIconFileGroups(path.c_str(), list.icons);
        ASSERT_GT(list.Size(), 6);
        int named = 0;
        for (int i = 0; i < list.Size(); ++i) {
            const CIconGroup* g = list[i];
            if (g->m_nResId == 900) {
                EXPECT_EQ(g->GetImageCount(), 1);   // named once, read once
            }
            if (g->m_nResId >= 1000) ++named;
        }
        EXPECT_GT(named, 0);
        EXPECT_LT(named, 400);   // the copies stop where the file's budget ends
    });
}

TEST(PeIcons, LibraryOfWellCompressedIconsReadsWhole)
{
    // 600 groups of four images each (16, 32 and 48 pixels, and 256 as a PNG of 1.4 KB that
    // decodes to 190 times its size): the whole 8 MB file holds 170 MB of pictures, all of
    // which the file's budget allows, while copies of one icon named by many groups stay
    // refused (above)
    PeIconList list;
    ExtractIconsFromExecutable(list.icons, BuildPath(u"pe-i686\\benchicons.dll").c_str());
    ASSERT_EQ(list.Size(), 600);
    int pngs = 0;
    for (int i = 0; i < list.Size(); ++i) {
        ASSERT_EQ(list[i]->GetImageCount(), 4) << i;
        for (int j = 0; j < 4; ++j) pngs += list[i]->GetImage(j)->m_bPngCompressed ? 1 : 0;
    }
    EXPECT_EQ(pngs, 600);
}
