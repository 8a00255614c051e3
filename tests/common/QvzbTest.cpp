// The "QVZB" container: round trips, what the reader accepts and refuses, and the resource helpers
// over the containers embedded by QvzbTestData.rc.
#include "tests/support/TestSupport.h"
#include "common/Qvzb.h"
#include "fx/File.h"
#include <cstdlib>
#include <cstring>

namespace {

// The payload of the embedded containers (as made by make_qvzb_fixtures.py).
std::vector<BYTE> TestPattern(size_t n)
{
    std::vector<BYTE> v(n);
    // The value is cut to a byte: index 1 gives 31, and index 128 gives 3968 + 1 = 3969, which is
    // 129. The shift adds one more every 128 bytes, so blocks do not repeat exactly. A shorter
    // pattern is always the beginning of a longer one. The formula must stay in step with the
    // script that made the embedded containers.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(i * 31 + (i >> 7));
    return v;
}

std::vector<BYTE> Noise(size_t n)
{
    std::vector<BYTE> v(n);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    DWORD x = 12345;
    for (auto& b : v) {
        x = x * 1103515245 + 12345;
        // The low bits of such a generator repeat after short periods; bits 16 to 23 are irregular
        // enough to resist compression.
        b = static_cast<BYTE>(x >> 16);
    }
    return v;
}

// A container made by CompressToQvzb, as a vector.
std::vector<BYTE> Pack(const std::vector<BYTE>& data)
{
    DWORD total = 0;
    BYTE* c = CompressToQvzb(data.data(), static_cast<DWORD>(data.size()), &total);
    std::vector<BYTE> out;
    // A null result leaves the vector empty, which callers can tell from a container, since even
    // one for no data has a header.
    if (c) out.assign(c, c + total);
    free(c);
    return out;
}

// DecompressQvzb; false when it refuses.
bool Unpack(const std::vector<BYTE>& container, std::vector<BYTE>& out)
{
    // No payload here has this size, so a size that was never written cannot pass for a right one.
    DWORD size = 0xDEADBEEF;
    BYTE* d = DecompressQvzb(container.data(), static_cast<DWORD>(container.size()), &size);
    // Only null means refusal. An empty payload must come back as a non-null block of size 0, or
    // its round trip would fail.
    if (!d) return false;
    out.assign(d, d + size);
    free(d);
    return true;
}

void SetStoredSize(std::vector<BYTE>& c, DWORD size)
{
    // The size stands in bytes 4 to 7, lowest byte first: 70000 is 0x00011170 and is stored as 70
    // 11 01 00.
    for (int i = 0; i < 4; ++i) c[4 + i] = static_cast<BYTE>(size >> (8 * i));
}

u16 TempFile(const char16_t* name) { return TestTempDir() + u"\\" + name; }

bool Exists(const u16& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Files in the folder other than the ones named.
int CountFiles(const u16& folder)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + u"\\*").c_str(), &fd);
    int n = 0;
    // A folder that cannot be searched counts as 0, and FindClose must not be given the invalid
    // handle. Subfolders, "." and ".." are skipped in the loop.
    if (h == INVALID_HANDLE_VALUE) return 0;
    do
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

}  // namespace

TEST(QvzbContainer, RoundTripsAndWritesTheLayout)
{
    // The empty case matters because its data pointer may be null: null with length 0 has to be
    // accepted, while null with a length is refused in a later test.
    const std::vector<BYTE> cases[] = {
        {}, {0x42}, TestPattern(100), TestPattern(70000), Noise(5000), Noise(1),
    };
    for (const auto& data : cases) {
        DWORD total = 0;
        BYTE* c = CompressToQvzb(data.data(), static_cast<DWORD>(data.size()), &total);
        ASSERT_NE(c, nullptr) << data.size();
        // Eight bytes of header and two bytes of zlib header come before any compressed data.
        ASSERT_GT(total, 10u);
        EXPECT_EQ(memcmp(c, "QVZB", 4), 0);
        // The top byte is widened to DWORD first, because shifting an int by 24 could run into its
        // sign bit.
        EXPECT_EQ(c[4] | c[5] << 8 | c[6] << 16 | static_cast<DWORD>(c[7]) << 24, data.size());
        EXPECT_EQ(c[8], 0x78);   // zlib stream at the default level
        EXPECT_EQ(c[9], 0x9C);
        std::vector<BYTE> container(c, c + total), back;
        free(c);
        ASSERT_TRUE(Unpack(container, back)) << data.size();
        EXPECT_EQ(back, data);
    }
    // incompressible data still fits (the stream is a little larger than the data)
    const std::vector<BYTE> noise = Noise(70000);
    // The 8 header bytes are taken off, so this shows that the stream alone outgrows its 70000
    // bytes of input. An output buffer sized by the input would be too small.
    EXPECT_GT(Pack(noise).size(), noise.size() + 8);
}

TEST(QvzbContainer, ReaderAcceptsCaseAndTrailingBytes)
{
    const std::vector<BYTE> data = TestPattern(3000);
    const std::vector<BYTE> good = Pack(data);
    ASSERT_FALSE(good.empty());
    // The stored size is an upper limit, not the exact length. The last row stores 0xFFFFFFF5, the
    // largest value accepted: with 10 bytes of slack it makes 0xFFFFFFFF, and one more would
    // overflow 32 bits.
    struct Case {
        const char* what;
        const char magic[5];
        size_t padding;
        long long storedDelta;   // added to the real size
    } cases[] = {
        {"upper case", "QVZB", 0, 0},
        {"lower case", "qvzb", 0, 0},
        {"mixed case", "QvZb", 0, 0},
        {"padding after the stream", "QVZB", 17, 0},
        {"lower case and padding", "qvzb", 3, 0},
        {"stored size larger", "QVZB", 0, 500},
        {"stored size far beyond what the stream holds", "QVZB", 0, 0xFFFFFFF5ll - 3000},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> v = good;
        memcpy(v.data(), c.magic, 4);
        // The padding follows the end of the zlib stream, where the reader has to stop by itself.
        v.insert(v.end(), c.padding, 0xAB);
        SetStoredSize(v, static_cast<DWORD>(data.size() + c.storedDelta));
        std::vector<BYTE> back;
        ASSERT_TRUE(Unpack(v, back)) << c.what;
        EXPECT_EQ(back, data) << c.what;   // the real length, not the stored one
    }
}

TEST(QvzbContainer, ReaderRefusesBadContainers)
{
    const std::vector<BYTE> data = TestPattern(3000);
    const std::vector<BYTE> good = Pack(data);
    // Builds each bad container from a fresh copy of the good one, so that a row has just the one
    // fault it names.
    auto with = [&](auto change) {
        std::vector<BYTE> v = good;
        change(v);
        return v;
    };
    // A stored size of 2999 is one byte short of the data. 0xFFFFFFF6 plus 10 is exactly 2^32, the
    // first sum that no longer fits. Byte 20 lies inside the stream, behind the 8 header bytes and
    // the 2 of zlib. The lengths 8, 7, 4 and 0 go through the ways a header can be incomplete or
    // have nothing after it.
    struct Case {
        const char* what;
        std::vector<BYTE> container;
    } cases[] = {
        {"wrong magic", with([](std::vector<BYTE>& v) { v[3] = 'X'; })},
        {"magic of another letter", with([](std::vector<BYTE>& v) { v[0] = 'R'; })},
        {"stored size smaller than the data", with([&](std::vector<BYTE>& v) { SetStoredSize(v, 2999); })},
        // the stored size plus 10 bytes of slack must fit 32 bits
        {"stored size 0xFFFFFFFF", with([](std::vector<BYTE>& v) { SetStoredSize(v, 0xFFFFFFFF); })},
        {"stored size 0xFFFFFFF6", with([](std::vector<BYTE>& v) { SetStoredSize(v, 0xFFFFFFF6); })},
        {"stream cut short", with([](std::vector<BYTE>& v) { v.resize(v.size() / 2); })},
        {"stream damaged", with([](std::vector<BYTE>& v) { v[20] ^= 0xFF; })},
        {"header only", with([](std::vector<BYTE>& v) { v.resize(8); })},
        {"shorter than the header", with([](std::vector<BYTE>& v) { v.resize(7); })},
        {"magic only", with([](std::vector<BYTE>& v) { v.resize(4); })},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> back;
        EXPECT_FALSE(Unpack(c.container, back)) << c.what;
    }
    // A null buffer is refused whatever length is claimed, and the size pointer may be null too.
    EXPECT_EQ(DecompressQvzb(nullptr, 100, nullptr), nullptr);
    EXPECT_EQ(CompressToQvzb(nullptr, 10, nullptr), nullptr);
}

TEST(QvzbContainer, WriteToFileReplacesOnlyWhenComplete)
{
    const std::vector<BYTE> data = TestPattern(70000);
    const std::vector<BYTE> container = Pack(data);
    // The folder is used by this test alone, so the file count below sees nothing but what
    // WriteQvzbToFile left there.
    const u16 folder = TestTempDir() + u"\\qvzbwrite";
    CreateDirectoryW(folder.c_str(), nullptr);
    const u16 path = folder + u"\\out.bin";
    ASSERT_TRUE(WriteQvzbToFile(path.c_str(), container.data(), static_cast<DWORD>(container.size())));
    std::vector<BYTE> onDisk;
    ASSERT_TRUE(ReadFileBytes(path, onDisk));
    EXPECT_EQ(onDisk, data);

    // a container that does not unpack leaves the existing file as it was and nothing beside it
    std::vector<BYTE> bad = container;
    // Byte 30 is in the compressed data; the magic and the stored size stay valid, so the failure
    // comes while unpacking.
    bad[30] ^= 0xFF;
    EXPECT_FALSE(WriteQvzbToFile(path.c_str(), bad.data(), static_cast<DWORD>(bad.size())));
    ASSERT_TRUE(ReadFileBytes(path, onDisk));
    EXPECT_EQ(onDisk, data);
    // A temporary file left behind by the failed call would make this 2.
    EXPECT_EQ(CountFiles(folder), 1);

    // a target in a missing folder fails
    EXPECT_FALSE(WriteQvzbToFile((folder + u"\\missing\\x.bin").c_str(), container.data(),
                                 static_cast<DWORD>(container.size())));
}

TEST(QvzbResources, ExtractUnpacksEmbeddedContainers)
{
    const std::vector<BYTE> payload = TestPattern(70000);
    struct Case {
        const char16_t* name;
        bool ok;
        size_t size;
    } cases[] = {
        {u"TESTQVZB_PAYLOAD", true, 70000},
        {u"TESTQVZB_PADDED", true, 70000},   // lower-case magic and padding after the stream
        {u"TESTQVZB_EMPTY", true, 0},
        {u"TESTQVZB_DAMAGED", false, 0},
        {u"TESTQVZB_MISSING", false, 0},
    };
    for (const Case& c : cases) {
        // The path contains the resource name, so no row can find the file of another when it
        // checks that nothing was written.
        const u16 path = TempFile((u16(u"extract_") + c.name).c_str());
        // BOOL is an int, so it is compared with FALSE to get a bool that can be matched with ok.
        EXPECT_EQ(ExtractCompressedResource(c.name, path.c_str()) != FALSE, c.ok) << Narrow(c.name);
        std::vector<BYTE> onDisk;
        if (c.ok) {
            ASSERT_TRUE(ReadFileBytes(path, onDisk)) << Narrow(c.name);
            // The expected bytes are the first size bytes of the payload. For TESTQVZB_EMPTY that
            // is none, but the file must still exist to be read.
            EXPECT_EQ(onDisk, std::vector<BYTE>(payload.begin(), payload.begin() + c.size)) << Narrow(c.name);
        } else {
            EXPECT_FALSE(Exists(path)) << Narrow(c.name) << ": no file for a failed extraction";
        }
    }
    // a damaged resource does not touch a file already there
    const u16 existing = TempFile(u"existing.bin");
    ASSERT_TRUE(WriteFileBytes(existing, "keep", 4));
    EXPECT_FALSE(ExtractCompressedResource(u"TESTQVZB_DAMAGED", existing.c_str()));
    std::vector<BYTE> kept;
    ASSERT_TRUE(ReadFileBytes(existing, kept));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep");
}

TEST(QvzbResources, WriteResourceToFileKeepsTheStoredBytes)
{
    struct Case {
        const char16_t* resource;
        const char16_t* fixture;
    } cases[] = {{u"TESTQVZB_PAYLOAD", u"payload.qvzb"}, {u"TESTQVZB_PADDED", u"padded.qvzb"}};
    for (const Case& c : cases) {
        const u16 path = TempFile(c.fixture);
        ASSERT_TRUE(WriteResourceToFile(c.resource, path.c_str())) << Narrow(c.resource);
        std::vector<BYTE> written, fixture;
        ASSERT_TRUE(ReadFileBytes(path, written));
        // The resource is copied as it is, without unpacking, so it must equal the file it was
        // embedded from byte for byte.
        ASSERT_TRUE(ReadFileBytes(TestDataPath(u"qvzb\\" + u16(c.fixture)), fixture));
        EXPECT_EQ(written, fixture) << Narrow(c.resource);   // padding included
    }
    const u16 missing = TempFile(u"missing.qvzb");
    EXPECT_FALSE(WriteResourceToFile(u"TESTQVZB_MISSING", missing.c_str()));
    EXPECT_FALSE(Exists(missing));
}

TEST(QvzbResources, ExtractIntoAnOpenFile)
{
    const u16 path = TempFile(u"open.bin");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    // This moves the file position to 4. The data must go in at the current position, so HEAD has
    // to survive in front of it.
    file.Write("HEAD", 4);
    DWORD size = 0;
    EXPECT_TRUE(ExtractCompressedResourceToFile(u"TESTQVZB_PADDED", &file, &size));
    EXPECT_EQ(size, 70000u);
    // The failing calls must add nothing to the file; any byte they wrote would show in the
    // comparison after Close.
    EXPECT_FALSE(ExtractCompressedResourceToFile(u"TESTQVZB_MISSING", &file, &size));
    EXPECT_FALSE(ExtractCompressedResourceToFile(u"TESTQVZB_DAMAGED", &file, &size));
    EXPECT_FALSE(ExtractCompressedResourceToFile(u"TESTQVZB_PAYLOAD", nullptr, &size));
    file.Close();
    std::vector<BYTE> onDisk, want = {'H', 'E', 'A', 'D'};
    const std::vector<BYTE> payload = TestPattern(70000);
    want.insert(want.end(), payload.begin(), payload.end());
    ASSERT_TRUE(ReadFileBytes(path, onDisk));
    EXPECT_EQ(onDisk, want);

    // a file open for reading only cannot take the data: failure, not an exception
    CFile readOnly;
    ASSERT_TRUE(readOnly.Open(path.c_str(), CFile::modeRead));
    EXPECT_FALSE(ExtractCompressedResourceToFile(u"TESTQVZB_PAYLOAD", &readOnly, &size));
}

TEST(QvzbResources, LoadTextResource)
{
    const CString eula = LoadTextResource(u"DEFAULTEULA");
    ASSERT_GT(eula.GetLength(), 100);
    EXPECT_EQ(eula[0], 0xFEFF);   // the byte-order mark stays as the first character
    // one block per language, English first
    EXPECT_EQ(eula.Find(u"#if ENGLISH\r\nEND-USER LICENCE AGREEMENT"), 1);
    for (LPCWSTR block : {u"\r\n#if FRENCH\r\n", u"\r\n#if GERMAN\r\n", u"\r\n#if SERBIAN\r\n", u"\r\n#if DUTCH\r\n",
                          u"\r\n#if RUSSIAN\r\n", u"\r\n#if CHINESE\r\n", u"\r\n#endif\r\n"})
        EXPECT_GT(eula.Find(block), 1) << CString(block).ToUtf8();
    EXPECT_GE(eula.Find(u"\r\n"), 0);
    // A missing text gives an empty string and no other sign of failure.
    EXPECT_TRUE(LoadTextResource(u"NO_SUCH_TEXT").IsEmpty());
}
