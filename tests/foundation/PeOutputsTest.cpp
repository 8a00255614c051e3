// The real PE files come out of the cross build for the machine they are meant for.
#include "tests/support/TestSupport.h"

namespace {

// One expected result: a built file, the machine in its file header and the magic that tells a
// 32-bit optional header from a 64-bit one. The tests read these values from the file's bytes
// through ReadPeMachine, and separately map the 32-bit template to look for an icon group.
struct PeCase {
    const char16_t* path;   // below the build folder
    WORD machine;
    WORD optionalMagic;
};

bool ReadPeMachine(const u16& path, WORD& machine, WORD& magic, WORD& characteristics)
{
    std::vector<BYTE> b;
    // At least 0x40 bytes are needed to read the header offset at 0x3C, and they also keep the
    // subtraction of 26 below from wrapping.
    if (!ReadFileBytes(path, b) || b.size() < 0x40 || b[0] != 'M' || b[1] != 'Z') return false;
    DWORD pe = b[0x3C] | b[0x3D] << 8 | b[0x3E] << 16 | static_cast<DWORD>(b[0x3F]) << 24;
    // The last byte read is pe + 25, so 26 bytes must follow: with pe = 0x80 the file needs 0x9A
    // bytes.
    if (pe > b.size() - 26 || memcmp(&b[pe], "PE\0\0", 4) != 0) return false;
    machine = b[pe + 4] | b[pe + 5] << 8;
    characteristics = b[pe + 22] | b[pe + 23] << 8;
    magic = b[pe + 24] | b[pe + 25] << 8;
    return true;
}

}  // namespace

TEST(PeOutputs, HeadersMatchTheirMachine)
{
    const PeCase cases[] = {
        {u"pe-i686\\blankdll.dll", IMAGE_FILE_MACHINE_I386, IMAGE_NT_OPTIONAL_HDR32_MAGIC},
        {u"pe-x86_64\\blankdll.dll", IMAGE_FILE_MACHINE_AMD64, IMAGE_NT_OPTIONAL_HDR64_MAGIC},
    };
    for (const auto& c : cases) {
        WORD machine = 0, magic = 0, chars = 0;
        u16 path = BuildPath(c.path);
        ASSERT_TRUE(ReadPeMachine(path, machine, magic, chars)) << Narrow(path);
        EXPECT_EQ(machine, c.machine) << Narrow(path);
        EXPECT_EQ(magic, c.optionalMagic) << Narrow(path);
        EXPECT_TRUE(chars & IMAGE_FILE_DLL) << Narrow(path);
    }
}

TEST(PeOutputs, TemplateHasNoResources)
{
    // Mapped as data, the file runs no code and need not match the machine of the test process.
    HMODULE m = LoadLibraryExW(BuildPath(u"pe-i686\\blankdll.dll").c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(m != nullptr) << GetLastError();
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
    FreeLibrary(m);
}
