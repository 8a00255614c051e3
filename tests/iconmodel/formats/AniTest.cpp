// Animated cursors for the viewer: steps, rates, sequences and hotspots, the order and padding
// of chunks, damaged files and the corpus.
#include "tests/support/TestSupport.h"
#include "iconmodel/formats/Ani.h"
#include "tests/iconmodel/IconTestImages.h"
#include "tests/support/ResourceMeter.h"
#include <string>

namespace {

// LoadAniFile fills frames with bare pointers that the array does not delete, so the destructor
// does, also when an ASSERT leaves a test early.
struct AniList {
    CObArray frames;
    ~AniList()
    {
        for (INT_PTR i = 0; i < frames.GetSize(); ++i) delete static_cast<CAniObject*>(frames.GetAt(i));
    }
    int Size() const { return static_cast<int>(frames.GetSize()); }
    CAniObject* operator[](int i) const { return static_cast<CAniObject*>(frames.GetAt(i)); }
};

// The size field counts the data alone, neither the 8-byte header nor the pad byte: three bytes of
// data give size 3 and a chunk of 12 bytes.
Bytes Chunk(const char* id, const Bytes& data)
{
    Bytes c(8, 0);
    memcpy(c.data(), id, 4);
    PutLE(c, 4, static_cast<uint32_t>(data.size()), 4);
    c.insert(c.end(), data.begin(), data.end());
    if (data.size() & 1) c.push_back(0);   // pad byte
    return c;
}

Bytes Join(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The type's four letters are part of the list's data and count in its size: a list of one 12-byte
// chunk has size 16.
Bytes List(const char* type, const std::vector<Bytes>& subChunks)
{
    Bytes body(type, type + 4);
    const Bytes rest = Join(subChunks);
    body.insert(body.end(), rest.begin(), rest.end());
    return Chunk("LIST", body);
}

Bytes Riff(const std::vector<Bytes>& chunks)
{
    Bytes f = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'C', 'O', 'N'};
    const Bytes rest = Join(chunks);
    f.insert(f.end(), rest.begin(), rest.end());
    // The size can be written only once all chunks are in. It leaves out the first 8 bytes, so a
    // file without chunks would say 4.
    PutLE(f, 4, static_cast<uint32_t>(f.size() - 8), 4);
    return f;
}

Bytes Words(const std::vector<uint32_t>& values)
{
    Bytes b(4 * values.size());
    for (size_t i = 0; i < values.size(); ++i) PutLE(b, 4 * i, values[i], 4);
    return b;
}

// Nine words, 36 bytes, the first giving that length. rate is the default for files without a
// "rate" chunk, and flags = 1 sets the icon flag the reader insists on.
Bytes Anih(uint32_t frames, uint32_t steps, uint32_t rate, uint32_t flags = 1)
{
    return Chunk("anih", Words({36, frames, steps, 0, 0, 0, 0, rate, flags}));
}

// A cursor file holding one 4-bit image of the side, with its hotspot in the entry.
Bytes CursorFrame(int side, WORD hotspotX, WORD hotspotY)
{
    // A cursor's directory entry keeps the hotspot where an icon's entry has planes and bit count,
    // so these two are overwritten after the entry is built for the image.
    IcoEntrySpec entry = RecordEntry(MakePatternRecord(side, side, 4), side, side, 4);
    entry.planes = hotspotX;
    entry.bitCount = hotspotY;
    return MakeIcoFile(2, {entry});
}

// Frames 16, 32 and 48 pixels wide, hotspots (1, 2), (3, 4), (5, 6).
Bytes Frames() { return List("fram", {Chunk("icon", CursorFrame(16, 1, 2)), Chunk("icon", CursorFrame(32, 3, 4)), Chunk("icon", CursorFrame(48, 5, 6))}); }

u16 WriteAni(const Bytes& bytes)
{
    static int n = 0;
    // n is shared by all tests of the run and the letters come round again after 26 calls, so the
    // 27th file replaces the first. A path is good only for use soon after the call.
    const u16 path = TestTempDir() + u"\\anim" + std::u16string(1, char16_t(u'a' + n++ % 26)) + u".ani";
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
}

std::vector<int> Widths(const AniList& list)
{
    std::vector<int> w;
    for (int i = 0; i < list.Size(); ++i) w.push_back(list[i]->m_nWidth);
    return w;
}

}  // namespace

// The header's default rate 9 shows up in no step, as the "rate" chunk gives each step its own.
// Step 3, for example, has rate 40 and shows frame 1, which is 32 pixels wide with hotspot (3, 4).
TEST(AniFile, StepsFollowTheSequenceWithTheirOwnRates)
{
    const u16 path = WriteAni(Riff({Anih(3, 5, 9), Chunk("rate", Words({10, 20, 30, 40, 50})),
                                    Chunk("seq ", Words({0, 1, 2, 1, 0})), Frames()}));
    AniList list;
    ASSERT_EQ(LoadAniFile(path.c_str(), list.frames), 5);
    EXPECT_EQ(Widths(list), (std::vector<int>{16, 32, 48, 32, 16}));
    const int rates[] = {10, 20, 30, 40, 50};
    const int hotspots[][2] = {{1, 2}, {3, 4}, {5, 6}, {3, 4}, {1, 2}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i]->m_nRate, rates[i]) << i;
        EXPECT_EQ(list[i]->m_dib.m_nFrameDelay, rates[i]) << i;
        EXPECT_EQ(list[i]->m_nHotspotX, hotspots[i][0]) << i;
        EXPECT_EQ(list[i]->m_nHotspotY, hotspots[i][1]) << i;
        EXPECT_EQ(list[i]->m_nBitCount, 4) << i;
        EXPECT_EQ(list[i]->m_dib.GetBitCount(), 32) << i;
    }
    // steps 1 and 3 show the same frame, each in a picture of its own
    EXPECT_NE(list[1]->m_dib.m_hDib, list[3]->m_dib.m_hDib);
    EXPECT_EQ(Dib32Pixels(list[1]->m_dib.m_hDib), Dib32Pixels(list[3]->m_dib.m_hDib));
    // Frames stored in the file are counted, not steps, hence 3 and not 5.
    EXPECT_EQ(CountAniFrames(path.c_str()), 3);
}

TEST(AniFile, WithoutRateAndSequenceStepsShowTheirFramesAtTheDefaultRate)
{
    AniList list;
    // With no "seq " chunk step i shows frame i, and with no "rate" chunk each step takes the
    // header's 7.
    ASSERT_EQ(LoadAniFile(WriteAni(Riff({Anih(3, 3, 7), Frames()})).c_str(), list.frames), 3);
    EXPECT_EQ(Widths(list), (std::vector<int>{16, 32, 48}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i]->m_nRate, 7) << i;
}

TEST(AniFile, SequenceAfterTheFramesStillDecides)
{
    AniList list;
    // All frames have gone by before the order is known, so steps can be matched to frames only
    // after the last chunk.
    ASSERT_EQ(LoadAniFile(WriteAni(Riff({Anih(3, 3, 7), Frames(), Chunk("seq ", Words({2, 1, 0}))})).c_str(), list.frames), 3);
    EXPECT_EQ(Widths(list), (std::vector<int>{48, 32, 16}));
}

TEST(AniFile, TitleAndArtistKeepAtMostEightyBytes)
{
    const std::string title(100, 'T');
    const Bytes info = List("INFO", {Chunk("INAM", Bytes(title.begin(), title.end())), Chunk("IART", {'M', 'e', 0})});
    AniList list;
    // the list comes before "anih": it is read, and so is every chunk after it
    ASSERT_EQ(LoadAniFile(WriteAni(Riff({info, Anih(3, 3, 7), Frames()})).c_str(), list.frames), 3);
    EXPECT_EQ(u16(g_strAniTitle.GetString()), u16(80, u'T'));
    EXPECT_EQ(u16(g_strAniArtist.GetString()), u"Me");
}

// A damaged file gives no steps at all, even where good frames come before the damage, as with the
// second "anih".
TEST(AniFile, ChunkOrderPaddingAndDamage)
{
    const Bytes anih = Anih(3, 3, 7), frames = Frames();
    Bytes truncated = Riff({anih, frames});
    truncated.resize(truncated.size() - 10);
    Bytes notAcon = Riff({anih, frames});
    notAcon[8] = 'X';
    Bytes longInam = List("INFO", {Chunk("INAM", {'a', 'b'})});
    // Byte 16 is INAM's size: "LIST", the list's own size, "INFO" and "INAM" take four bytes each
    // before it.
    PutLE(longInam, 16, 50, 4);   // INAM claims more than its list holds
    struct Case {
        const char* what;
        Bytes file;
        int steps;
    } cases[] = {
        {"odd-sized chunk before anih, then its pad byte", Riff({Chunk("junk", {1, 2, 3}), anih, frames}), 3},
        {"unknown list type", Riff({List("abcd", {Chunk("xxxx", {1})}), anih, frames}), 3},
        {"missing pad byte at the very end", [&] { Bytes f = Riff({anih, frames, Chunk("tail", {9})}); f.pop_back(); return f; }(), 3},
        {"rate before anih", Riff({Chunk("rate", Words({1, 2, 3})), anih, frames}), 0},
        {"seq before anih", Riff({Chunk("seq ", Words({0, 1, 2})), anih, frames}), 0},
        {"fram before anih", Riff({frames, anih}), 0},
        {"second anih", Riff({anih, frames, anih}), 0},
        {"anih without the icon flag", Riff({Anih(3, 3, 7, 0), frames}), 0},
        {"anih without frames", Riff({Anih(0, 3, 7), frames}), 0},
        {"anih shorter than its nine words", Riff({Chunk("anih", Words({36, 3, 3})), frames}), 0},
        {"chunk reaching past the end", truncated, 0},
        {"not an animated cursor", notAcon, 0},
        {"INAM larger than its list", Riff({longInam, anih, frames}), 0},
        {"frame that is no icon file", Riff({anih, List("fram", {Chunk("icon", {1, 2, 3, 4})})}), 0},
    };
    for (const Case& c : cases) {
        const u16 path = WriteAni(c.file);
        AniList list;
        EXPECT_EQ(LoadAniFile(path.c_str(), list.frames), c.steps) << c.what;
        // A refused file must also leave the array empty, not just return 0 after adding some
        // steps.
        EXPECT_EQ(list.Size(), c.steps) << c.what;
    }
    // counting reads the chunks alone: a frame's content is not looked at
    EXPECT_EQ(CountAniFrames(WriteAni(cases[3].file).c_str()), 0);
    EXPECT_EQ(CountAniFrames(WriteAni(cases[0].file).c_str()), 3);
}

TEST(AniFile, CountsLargerThanTheFileAreBounded)
{
    // the header claims four billion frames and steps; the file holds one frame
    const Bytes file = Riff({Anih(0xFFFFFFFF, 0xFFFFFFFF, 5), List("fram", {Chunk("icon", CursorFrame(16, 0, 0))})});
    AniList list;
    // Only step 0 finds a frame; the others have none and are left out. Memory sized by the
    // header's counts would run to gigabytes.
    EXPECT_EQ(LoadAniFile(WriteAni(file).c_str(), list.frames), 1);
    EXPECT_EQ(CountAniFrames(WriteAni(file).c_str()), 1);
    // more frames than the header gives are ignored
    AniList two;
    EXPECT_EQ(LoadAniFile(WriteAni(Riff({Anih(2, 2, 5), Frames()})).c_str(), two.frames), 2);
}

TEST(AniFile, CorpusFilesLoadOrFailCleanly)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((CorpusPath(u"ani") + u"\\*.ani").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    int files = 0;
    do {
        const u16 path = CorpusPath(u"ani\\" + u16(found.cFileName));
        AniList list;
        const int steps = LoadAniFile(path.c_str(), list.frames);
        EXPECT_EQ(steps, list.Size()) << Narrow(path);
        for (int i = 0; i < list.Size(); ++i) EXPECT_EQ(list[i]->m_dib.GetWidth(), list[i]->m_nWidth);
        ++files;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    EXPECT_GT(files, 0);
    // six cursor frames, six steps
    const u16 rgb = CorpusPath(u"ani\\libsdl-org_SDL_image__rgbrgb.ani");
    AniList list;
    EXPECT_EQ(LoadAniFile(rgb.c_str(), list.frames), 6);
    EXPECT_EQ(CountAniFrames(rgb.c_str()), 6);
}

// Searching the frames anew for each step could take 100,000 x 250,000, or 25 billion,
// comparisons.
TEST(AniFile, ManyFramesAndStepsAreMatchedInOnePass)
{
    // 100,000 frames (one real, the others empty) and 250,000 steps in a 1.8 MB file: step 0
    // shows the real frame, every other step a frame the file does not have
    const uint32_t frames = 100000, steps = 250000;
    std::vector<Bytes> icons(frames, Chunk("icon", Bytes()));
    icons[0] = Chunk("icon", CursorFrame(16, 1, 2));
    // 4000000 lies far beyond the 100,000 frames, so the number has to be checked against the
    // frame count before it serves as an index.
    std::vector<uint32_t> sequence(steps, 4000000);
    sequence[0] = 0;
    const u16 path = WriteAni(Riff({Anih(frames, steps, 5), Chunk("seq ", Words(sequence)), List("fram", icons)}));
    ExpectBoundedWork("100,000 frames and 250,000 steps", [&] {
        AniList list;
        // A step without a frame is dropped and the load goes on, which leaves step 0 alone.
        EXPECT_EQ(LoadAniFile(path.c_str(), list.frames), 1);
    });
}
