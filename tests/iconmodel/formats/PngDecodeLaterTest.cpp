// PNG images read from icon files and program files are checked when read and decoded into their
// record only when it is first asked for: the record, the files written from the image and the
// images refused must be exactly those of decoding at once, copies decode on their own, and
// several threads asking at once get one record.
#include "tests/support/TestSupport.h"
#include "fx/File.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/PeIcons.h"
#include "image/codecs/PngFile.h"
#include "tests/iconmodel/IconTestImages.h"
#include "tests/iconmodel/formats/IconFileTestFiles.h"
#include "tests/iconmodel/formats/PngTestChunks.h"
#include <functional>
#include <string>
#include <vector>

// a namespace of its own: the test files of a folder are compiled together
namespace png_decode_later {
namespace {

constexpr int kSide = 64;

// A picture with half-transparent and fully transparent pixels; colour under the fully
// transparent ones when colourUnderClear (the record clears it).
Bytes PngPicture(bool colourUnderClear, int side = kSide)
{
    HGLOBAL dib = MakeDib32(side, side, [colourUnderClear](int x, int y) -> uint32_t {
        const uint32_t alpha = (x * 5 + y) % 9 == 0 ? 0 : (y % 4 == 0 ? 90 : 255);
        const uint32_t colour = static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 3) << 8 | ((x ^ y) & 0xFF);
        return alpha == 0 && !colourUnderClear ? 0 : alpha << 24 | colour;
    });
    Bytes png;
    EXPECT_TRUE(WritePngToMemory(dib, 0, png));
    GlobalFree(dib);
    return png;
}

// The picture's rows decompressed (a filter byte before each), changed, and compressed again
// into one IDAT chunk.
Bytes WithRows(const Bytes& png, const std::function<void(Bytes&)>& change)
{
    std::vector<PngChunk> chunks = PngChunksOf(png);
    Bytes z;
    for (const PngChunk& c : chunks)
        if (c.type == "IDAT") z.insert(z.end(), c.body.begin(), c.body.end());
    const uint32_t width = GetBE(chunks[0].body, 0), height = GetBE(chunks[0].body, 4);
    Bytes raw(static_cast<size_t>(height) * (width * 4 + 1));
    EXPECT_EQ(native::ZlibUncompress(z.data(), z.size(), raw.data(), raw.size()), static_cast<long long>(raw.size()));
    change(raw);
    std::vector<uint8_t> again;
    EXPECT_TRUE(native::ZlibCompress(raw.data(), raw.size(), again));
    std::vector<PngChunk> out;
    for (const PngChunk& c : chunks)
        if (c.type != "IDAT" && c.type != "IEND") out.push_back(c);
    out.push_back({"IDAT", Bytes(again.begin(), again.end())});
    out.push_back({"IEND", {}});
    return PngFromChunks(out);
}

// The picture with its chunks changed, every CRC made good.
Bytes WithChunks(const Bytes& png, const std::function<void(std::vector<PngChunk>&)>& change)
{
    std::vector<PngChunk> chunks = PngChunksOf(png);
    change(chunks);
    return PngFromChunks(chunks);
}

Bytes IcoBytes(const CQvIcon& image)
{
    CMemFile file;
    const CQvIcon* images[] = {&image};
    EXPECT_TRUE(WriteIcoImages(file, images, 1));
    const ULONGLONG length = file.GetLength();
    BYTE* bytes = file.Detach();
    Bytes out(bytes, bytes + length);
    free(bytes);
    return out;
}

Bytes IconPng(const CQvIcon& image)
{
    std::vector<BYTE> png;
    EXPECT_TRUE(GetIconImagePng(image, png));
    return Bytes(png.begin(), png.end());
}

bool ReadPng(CQvIcon& image, const Bytes& png, WORD depth, bool decodeLater)
{
    return image.ReadFromMemory(png.data(), static_cast<DWORD>(png.size()), depth, decodeLater) != FALSE;
}

void FlipRecordByte(const CQvIcon& image, size_t at)
{
    BYTE* record = static_cast<BYTE*>(GlobalLock(image.GetRecord()));
    ASSERT_TRUE(record != nullptr);
    record[at] ^= 0x21;
    GlobalUnlock(image.GetRecord());
}

struct DamagedCase {
    const char* what;
    Bytes data;
};

// PNG data damaged in the ways a file can be: each is refused when decoded at once.
std::vector<DamagedCase> DamagedPngs()
{
    const Bytes good = PngPicture(false);
    Bytes badCrc = good;
    badCrc[good.size() - 20] ^= 0x40;   // inside the IDAT chunk's data
    Bytes cutIdat = WithChunks(good, [](std::vector<PngChunk>& c) {
        for (PngChunk& chunk : c)
            if (chunk.type == "IDAT") chunk.body.resize(chunk.body.size() / 2);
    });
    return {
        {"a damaged IDAT chunk", badCrc},
        {"compressed rows cut in half", cutIdat},
        {"a row with an unknown filter", WithRows(good, [](Bytes& raw) { raw[(kSide * 4 + 1) * 7] = 9; })},
        {"no IDAT chunk", WithChunks(good, [](std::vector<PngChunk>& c) { c.erase(c.begin() + 1, c.end() - 1); })},
        {"an image header of zero width", WithChunks(good, [](std::vector<PngChunk>& c) { c[0].body[3] = 0; })},
    };
}

// Makes a copy of the test DLL with the RT_ICON resources and one group naming all of them;
// the group entries say 256 x 256 at 32 bits.
u16 DllWithIcons(const char16_t* name, const std::vector<std::pair<WORD, Bytes>>& icons, WORD groupId)
{
    const u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(CopyFileW(BuildPath(u"pe-i686\\orvtesticons.dll").c_str(), path.c_str(), FALSE));
    Bytes group(6 + 14 * icons.size(), 0);
    PutLE(group, 2, 1, 2);
    PutLE(group, 4, static_cast<uint32_t>(icons.size()), 2);
    for (size_t i = 0; i < icons.size(); ++i) {
        PutLE(group, 6 + 14 * i + 4, 1, 2);
        PutLE(group, 6 + 14 * i + 6, 32, 2);
        PutLE(group, 6 + 14 * i + 8, static_cast<uint32_t>(icons[i].second.size()), 4);
        PutLE(group, 6 + 14 * i + 12, icons[i].first, 2);
    }
    HANDLE update = BeginUpdateResourceW(path.c_str(), FALSE);
    EXPECT_TRUE(update != nullptr);
    BOOL ok = update != nullptr;
    for (const auto& icon : icons)
        ok = ok && UpdateResourceW(update, RT_ICON, MAKEINTRESOURCEW(icon.first), 0x409,
                                   const_cast<BYTE*>(icon.second.data()), static_cast<DWORD>(icon.second.size()));
    ok = ok && UpdateResourceW(update, RT_GROUP_ICON, MAKEINTRESOURCEW(groupId), 0x409, group.data(),
                               static_cast<DWORD>(group.size()));
    EXPECT_TRUE(update && EndUpdateResourceW(update, !ok) && ok);
    return path;
}

const CIconGroup* GroupWithId(const IconList& list, int id)
{
    for (int i = 0; i < list.Size(); ++i)
        if (list[i]->m_nResId == id) return list[i];
    return nullptr;
}

struct RecordRace {
    const CQvIcon* image;
    HGLOBAL got[8];
};

DWORD WINAPI AskForRecord(LPVOID param)
{
    auto* race = static_cast<std::pair<RecordRace*, int>*>(param);
    race->first->got[race->second] = race->first->image->GetRecord();
    return 0;
}

// Threads started together on one image waiting to be decoded: the askers take its record, the
// watchers ask whether it has one until it is decoded and count every "no".
struct HasRecordRace {
    const CQvIcon* image = nullptr;
    HANDLE start = nullptr;
    HGLOBAL got[4] = {};
    LONG noes = 0;
};

DWORD WINAPI TakeRecordAtStart(LPVOID param)
{
    auto* at = static_cast<std::pair<HasRecordRace*, int>*>(param);
    WaitForSingleObject(at->first->start, INFINITE);
    at->first->got[at->second] = at->first->image->GetRecord();
    return 0;
}

DWORD WINAPI WatchHasRecord(LPVOID param)
{
    auto* race = static_cast<HasRecordRace*>(param);
    WaitForSingleObject(race->start, INFINITE);
    bool decoded = false;
    while (!decoded) {
        decoded = !race->image->IsDecodePending();
        if (!race->image->HasRecord()) InterlockedIncrement(&race->noes);
    }
    return 0;
}

}  // namespace

TEST(PngDecodeLater, RecordsAndWrittenFilesAreThoseOfDecodingAtOnce)
{
    const Bytes plain = PngPicture(false), colourUnderClear = PngPicture(true);
    const Bytes otherGamma = WithChunks(plain, [](std::vector<PngChunk>& c) {
        c.insert(c.begin() + 1, {"gAMA", Bytes{0, 1, 0x86, 0xA0}});
    });
    HGLOBAL rgb = CreateDib(5, 3, 24);
    Bytes opaque;
    EXPECT_TRUE(WritePngToMemory(rgb, 0, opaque));
    GlobalFree(rgb);
    const struct Case {
        const char* what;
        Bytes png;
        WORD depth;
        bool waits;   // whether the record waits to be decoded
    } cases[] = {
        {"no colour under transparent pixels", plain, 32, true},
        {"colour under transparent pixels", colourUnderClear, 32, true},
        {"an entry depth of 0", plain, 0, true},
        {"a gamma this program applies", otherGamma, 32, true},
        {"held at 8 bits", plain, 8, false},
        {"held at 24 bits", colourUnderClear, 24, false},
        {"a picture without alpha", opaque, 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQvIcon now, later;
        ASSERT_TRUE(ReadPng(now, c.png, c.depth, false));
        ASSERT_TRUE(ReadPng(later, c.png, c.depth, true));
        EXPECT_FALSE(now.IsDecodePending());
        EXPECT_EQ(later.IsDecodePending(), c.waits);
        EXPECT_EQ(later.m_nWidth, now.m_nWidth);
        EXPECT_EQ(later.m_nHeight, now.m_nHeight);
        EXPECT_EQ(later.m_nColors, now.m_nColors);
        EXPECT_EQ(later.m_b32Bit, now.m_b32Bit);
        EXPECT_EQ(later.m_bPngCompressed, now.m_bPngCompressed);
        EXPECT_EQ(later.m_nRecordSize, now.m_nRecordSize);
        EXPECT_EQ(later.GetRecordBytes(), GlobalSize(now.GetRecord()));
        EXPECT_TRUE(later.HasRecord());
        // written as an ICO file and as PNG without being decoded, and exactly as at once
        EXPECT_EQ(IcoBytes(later), IcoBytes(now));
        std::vector<BYTE> stored;
        EXPECT_TRUE(later.GetStoredPng(stored));
        EXPECT_EQ(Bytes(stored.begin(), stored.end()), c.png);
        EXPECT_EQ(later.IsDecodePending(), c.waits);
        EXPECT_EQ(IconPng(later), IconPng(now));
        // decoded: the same bytes in a block of the same size
        ASSERT_TRUE(later.GetRecord() != nullptr);
        EXPECT_FALSE(later.IsDecodePending());
        EXPECT_EQ(RecordBytes(later), RecordBytes(now));
        EXPECT_EQ(GlobalSize(later.GetRecord()), GlobalSize(now.GetRecord()));
        EXPECT_EQ(IcoBytes(later), IcoBytes(now));
        // a changed record no longer passes the data read on, in either
        FlipRecordByte(now, kIconHeaderSize + 1);
        FlipRecordByte(later, kIconHeaderSize + 1);
        EXPECT_FALSE(later.GetStoredPng(stored));
        EXPECT_FALSE(now.GetStoredPng(stored));
        EXPECT_EQ(IcoBytes(later), IcoBytes(now));
        EXPECT_EQ(IconPng(later), IconPng(now));
    }
}

TEST(PngDecodeLater, DamagedPngIsRefusedWhenReadAsBefore)
{
    const std::vector<DamagedCase> damaged = DamagedPngs();
    for (const DamagedCase& c : damaged) {
        SCOPED_TRACE(c.what);
        CQvIcon now, later;
        EXPECT_FALSE(ReadPng(now, c.data, 32, false));
        EXPECT_FALSE(ReadPng(later, c.data, 32, true));
        EXPECT_FALSE(later.HasRecord());
        EXPECT_TRUE(later.GetRecord() == nullptr);
    }
    // in an ICO file a damaged image drops the whole icon, as it always has (one icon per image:
    // those before it stay); the file with only good images reads, its PNG image waiting
    const Bytes good = PngPicture(false, 48);
    IcoEntrySpec fine;
    fine.data = good;
    fine.width = fine.height = 48;
    fine.bitCount = 32;
    const IcoEntrySpec sixteen = RecordEntry(MakePatternRecord(16, 16, 4), 16, 16, 4);
    for (const DamagedCase& c : damaged) {
        SCOPED_TRACE(c.what);
        IcoEntrySpec bad;
        bad.data = c.data;
        bad.bitCount = 32;
        const u16 path = WriteTemp(u"decode-later-damaged.ico", MakeIcoFile(1, {sixteen, bad, fine}));
        IconList whole, separate;
        LoadIcoFile(path.c_str(), whole.icons);
        EXPECT_EQ(whole.Size(), 0);
        LoadIcoFileAsSeparateIcons(path.c_str(), separate.icons);
        EXPECT_EQ(separate.Size(), 1);
    }
    {
        const u16 path = WriteTemp(u"decode-later-good.ico", MakeIcoFile(1, {sixteen, fine}));
        IconList list;
        LoadIcoFile(path.c_str(), list.icons);
        ASSERT_EQ(list.Size(), 1);
        ASSERT_EQ(list[0]->GetImageCount(), 2);
        const CQvIcon* png = FindImage(list[0], 48, 32);
        ASSERT_TRUE(png != nullptr);
        EXPECT_TRUE(png->IsDecodePending());
        CQvIcon now;
        ASSERT_TRUE(ReadPng(now, good, 32, false));
        EXPECT_EQ(RecordBytes(*png), RecordBytes(now));
    }
    // in a program file likewise: a group of only damaged images is no icon at all
    std::vector<std::pair<WORD, Bytes>> icons;
    for (size_t i = 0; i < damaged.size(); ++i) icons.emplace_back(static_cast<WORD>(600 + i), damaged[i].data);
    const u16 onlyBad = DllWithIcons(u"decode-later-bad.dll", icons, 950);
    icons.emplace_back(static_cast<WORD>(699), good);
    const u16 mixed = DllWithIcons(u"decode-later-mixed.dll", icons, 951);
    {
        IconList list;
        ExtractIconsFromExecutable(list.icons, onlyBad.c_str());
        EXPECT_EQ(list.Size(), 7);   // the test DLL's own icons
        EXPECT_TRUE(GroupWithId(list, 950) == nullptr);
    }
    IconList list;
    ExtractIconsFromExecutable(list.icons, mixed.c_str());
    const CIconGroup* group = GroupWithId(list, 951);
    ASSERT_TRUE(group != nullptr);
    ASSERT_EQ(group->GetImageCount(), 1);
    const CQvIcon* image = group->GetImage(0);
    EXPECT_EQ(image->m_nResId, 699);
    EXPECT_TRUE(image->IsDecodePending());
    CQvIcon now;
    ASSERT_TRUE(ReadPng(now, good, 32, false));
    EXPECT_EQ(IcoBytes(*image), IcoBytes(now));
    EXPECT_EQ(RecordBytes(*image), RecordBytes(now));
}

TEST(PngDecodeLater, CopiesDecodeOnTheirOwnAndOneRecordServesEveryThread)
{
    const Bytes png = PngPicture(true);
    CQvIcon now;
    ASSERT_TRUE(ReadPng(now, png, 32, false));
    const Bytes want = RecordBytes(now);

    CQvIcon image, copy, copyOfCopy;
    ASSERT_TRUE(ReadPng(image, png, 32, true));
    ASSERT_TRUE(copy.Copy(image));
    ASSERT_TRUE(copyOfCopy.Copy(copy));
    EXPECT_TRUE(copy.IsDecodePending());
    EXPECT_TRUE(copyOfCopy.IsDecodePending());
    // an edit of one copy's record is its own: the others decode the data as it was read
    FlipRecordByte(copy, kIconHeaderSize + 9);
    EXPECT_TRUE(image.IsDecodePending());
    EXPECT_TRUE(copyOfCopy.IsDecodePending());
    std::vector<BYTE> stored;
    EXPECT_FALSE(copy.GetStoredPng(stored));
    EXPECT_TRUE(image.GetStoredPng(stored));
    EXPECT_EQ(RecordBytes(copyOfCopy), want);
    EXPECT_NE(RecordBytes(copy), want);
    EXPECT_TRUE(copyOfCopy.GetRecord() != image.GetRecord());
    EXPECT_EQ(RecordBytes(image), want);
    EXPECT_EQ(IcoBytes(copyOfCopy), IcoBytes(now));

    // a decoded image is copied as its record
    CQvIcon late;
    ASSERT_TRUE(late.Copy(copy));
    EXPECT_FALSE(late.IsDecodePending());
    EXPECT_EQ(RecordBytes(late), RecordBytes(copy));

    // threads asking for one waiting record at once all get the one record, decoded once
    CQvIcon shared;
    ASSERT_TRUE(ReadPng(shared, png, 32, true));
    RecordRace race{&shared, {}};
    std::pair<RecordRace*, int> params[8];
    HANDLE threads[8];
    for (int i = 0; i < 8; ++i) {
        params[i] = {&race, i};
        threads[i] = CreateThread(nullptr, 0, AskForRecord, &params[i], 0, nullptr);
        ASSERT_TRUE(threads[i] != nullptr);
    }
    WaitForMultipleObjects(8, threads, TRUE, INFINITE);
    for (HANDLE thread : threads) CloseHandle(thread);
    for (HGLOBAL got : race.got) EXPECT_TRUE(got == race.got[0] && got != nullptr);
    EXPECT_TRUE(shared.GetRecord() == race.got[0]);
    EXPECT_EQ(RecordBytes(shared), want);

    // a record handed over is decoded first; the image keeps none
    CQvIcon handed;
    ASSERT_TRUE(ReadPng(handed, png, 32, true));
    HGLOBAL record = handed.DetachRecord();
    ASSERT_TRUE(record != nullptr);
    EXPECT_EQ(GlobalSize(record), want.size());
    EXPECT_EQ(0, memcmp(GlobalLock(record), want.data(), want.size()));
    GlobalUnlock(record);
    GlobalFree(record);
    EXPECT_FALSE(handed.HasRecord());
    EXPECT_FALSE(handed.GetStoredPng(stored));
}

TEST(PngDecodeLater, AnImageBeingDecodedHasARecordForEveryThreadAsking)
{
    // HasRecord must read the decoded flag before the record: a decode finishing between the two
    // reads would otherwise answer "no record" for an image that has one. The window is short, so
    // many images are raced.
    const Bytes png = PngPicture(true, 32);
    for (int round = 0; round < 150; ++round) {
        CQvIcon image;
        ASSERT_TRUE(ReadPng(image, png, 32, true));
        ASSERT_TRUE(image.IsDecodePending());
        HasRecordRace race;
        race.image = &image;
        race.start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ASSERT_TRUE(race.start != nullptr);
        std::pair<HasRecordRace*, int> askers[4];
        HANDLE threads[8];
        for (int i = 0; i < 4; ++i) {
            askers[i] = {&race, i};
            threads[i] = CreateThread(nullptr, 0, TakeRecordAtStart, &askers[i], 0, nullptr);
            threads[4 + i] = CreateThread(nullptr, 0, WatchHasRecord, &race, 0, nullptr);
        }
        for (HANDLE thread : threads) ASSERT_TRUE(thread != nullptr);
        SetEvent(race.start);
        WaitForMultipleObjects(8, threads, TRUE, INFINITE);
        for (HANDLE thread : threads) CloseHandle(thread);
        CloseHandle(race.start);
        EXPECT_EQ(race.noes, 0) << "round " << round;
        for (HGLOBAL got : race.got) EXPECT_TRUE(got != nullptr && got == race.got[0]);
        EXPECT_TRUE(image.HasRecord());
        if (HasFailure()) return;
    }
}

TEST(PngDecodeLater, AnImageShownSoonAfterItWasReadIsDecodedOnce)
{
    // An ICO file whose 48-pixel image is PNG data: reading it decodes the data once to check
    // it, and drawing the image afterwards makes its record from the rows of that check.
    const Bytes good = PngPicture(true, 48);
    IcoEntrySpec png;
    png.data = good;
    png.width = png.height = 48;
    png.bitCount = 32;
    const u16 path = WriteTemp(u"decode-once.ico", MakeIcoFile(1, {RecordEntry(MakePatternRecord(16, 16, 4), 16, 16, 4), png}));
    CQvIcon now;
    ASSERT_TRUE(ReadPng(now, good, 32, false));
    const Bytes want = RecordBytes(now);

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
    HGDIOBJ old = SelectObject(memory, bitmap);
    CDC dc;
    dc.Attach(memory);
    const uint64_t before = IconPngDecodeCount();
    IconList list;
    LoadIcoFile(path.c_str(), list.icons);
    ASSERT_EQ(list.Size(), 1);
    const CQvIcon* image = FindImage(list[0], 48, 32);
    ASSERT_TRUE(image != nullptr);
    ASSERT_TRUE(image->IsDecodePending());
    EXPECT_EQ(IconPngDecodeCount() - before, 1u);
    const_cast<CQvIcon*>(image)->Draw(&dc, 0, 0, 48, 48, FALSE, FALSE);
    EXPECT_FALSE(image->IsDecodePending());
    EXPECT_EQ(IconPngDecodeCount() - before, 1u);
    EXPECT_EQ(RecordBytes(*image), want);

    // an image shown after many others were read since is decoded again, into the same record
    IconList first;
    LoadIcoFile(path.c_str(), first.icons);
    ASSERT_EQ(first.Size(), 1);
    const int kOthers = 40;
    std::unique_ptr<CQvIcon[]> others(new CQvIcon[kOthers]);
    for (int i = 0; i < kOthers; ++i) ASSERT_TRUE(ReadPng(others[i], good, 32, true));
    const uint64_t beforeShown = IconPngDecodeCount();
    const CQvIcon* late = FindImage(first[0], 48, 32);
    ASSERT_TRUE(late != nullptr && late->IsDecodePending());
    const_cast<CQvIcon*>(late)->Draw(&dc, 0, 0, 48, 48, TRUE, FALSE);
    EXPECT_EQ(IconPngDecodeCount() - beforeShown, 1u);
    EXPECT_EQ(RecordBytes(*late), want);
    // of the others, the one read last is made from the rows of its check, the first is not
    const uint64_t beforeOthers = IconPngDecodeCount();
    EXPECT_EQ(RecordBytes(others[kOthers - 1]), want);
    EXPECT_EQ(IconPngDecodeCount() - beforeOthers, 0u);
    EXPECT_EQ(RecordBytes(others[0]), want);
    EXPECT_EQ(IconPngDecodeCount() - beforeOthers, 1u);

    dc.Detach();
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

}  // namespace png_decode_later
