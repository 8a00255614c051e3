// The plug-in files as their hosts see them before running them: DLLs of their architecture
// exporting PluginMain, the raster module's property list and terminology, and the dialogs.
#include "tests/plugins/PluginHostFixture.h"
#include "plugins/sdk/PluginProperties.h"
#include <algorithm>
#include <cstring>

namespace {

// Reads little-endian fields and texts of a resource, failing on anything past its end.
class Cursor {
public:
    Cursor(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
    bool Ok() const { return m_ok; }
    size_t Offset() const { return m_pos; }
    uint32_t U32() { return static_cast<uint32_t>(Take(4, 0)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2, 0)); }
    // The four bytes in stored order, so a code compares directly with its spelling, blanks
    // included.
    std::string Code()
    {
        std::string s = Bytes(4);
        return s;
    }
    std::string Bytes(size_t n)
    {
        if (!Need(n)) return "";
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }
    // NUL-terminated, then padded to an even offset.
    std::string EvenText()
    {
        // Each step asks Need(1) first, so a text without its NUL stops at the last byte and
        // clears m_ok. The padding follows the offset from the start of the resource, not the
        // text's length: "in" at offset 20 ends with its NUL at 23, and one pad byte brings the
        // position to 24.
        std::string s;
        while (Need(1) && m_data[m_pos]) s += static_cast<char>(m_data[m_pos++]);
        if (Need(1)) ++m_pos;
        if (m_pos % 2 && Need(1)) ++m_pos;
        return s;
    }
    void Skip(size_t n)
    {
        if (Need(n)) m_pos += n;
    }

private:
    bool Need(size_t n)
    {
        // The failure sticks: after one request past the end every later read comes back empty,
        // even one that would fit, so a single Ok() at the end covers a whole run of reads.
        if (m_pos + n > m_size) m_ok = false;
        return m_ok;
    }
    uint64_t Take(size_t n, uint64_t v)
    {
        if (!Need(n)) return 0;
        // The lowest byte comes first: 10 27 00 00 gives 0x2710.
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(m_data[m_pos + i]) << (8 * i);
        m_pos += n;
        return v;
    }
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

// Copies the resource out, so the bytes stay valid after the module is freed. A missing resource
// gives an empty vector, which the tests rule out before parsing.
std::vector<BYTE> LoadResourceBytes(HMODULE module, const char16_t* type, int id)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const BYTE* p = static_cast<const BYTE*>(LockResource(loaded));
    return p ? std::vector<BYTE>(p, p + SizeofResource(module, found)) : std::vector<BYTE>();
}

// Maps a 64-bit plug-in as data for the length of a scope: its entry point does not run and its
// imports are not loaded, so the resources can be read without a host. Get() is null when the load
// failed.
class DataModule {
public:
    explicit DataModule(const char16_t* file)
        : m_module(LoadLibraryExW(BuildPath(u16(u"pe-x86_64\\") + file).c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~DataModule()
    {
        if (m_module) FreeLibrary(m_module);
    }
    HMODULE Get() const { return m_module; }

private:
    HMODULE m_module;
};

// The caller makes sure that o + 3 lies inside b. The top byte is widened to unsigned first,
// because as an int a value from 0x80 up would be shifted into the sign bit.
uint32_t U32At(const std::vector<BYTE>& b, size_t o)
{
    return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | static_cast<uint32_t>(b[o + 3]) << 24;
}

}  // namespace

TEST(PluginFiles, AreDllsOfTheirArchitectureExportingPluginMain)
{
    // the 64-bit builds are the ones the program carries; the 32-bit builds run in the tests
    const struct {
        const char16_t* pe;
        WORD machine, magic;
    } builds[] = {{kPe64, IMAGE_FILE_MACHINE_AMD64, IMAGE_NT_OPTIONAL_HDR64_MAGIC},
                  {kPe32, IMAGE_FILE_MACHINE_I386, IMAGE_NT_OPTIONAL_HDR32_MAGIC}};
    for (const auto& build : builds)
    for (const char16_t* file : {u"TransferToOrvanta.aip", u"Zodavevo_cc2023.8be", u"Zodavevo_cc2020.8be"}) {
        SCOPED_TRACE(Narrow(build.pe) + "\\" + Narrow(file));
        std::vector<BYTE> b;
        ASSERT_TRUE(ReadFileBytes(BuildPath(u16(build.pe) + u"\\" + file), b));
        ASSERT_GT(b.size(), 0x40u);
        const uint32_t pe = U32At(b, 0x3C);
        // The furthest byte read below is pe + 25. Counted from the PE signature, the machine is
        // at 4, the characteristics at 22, and the optional header starts at 24 with its magic.
        ASSERT_LT(pe + 26, b.size());
        EXPECT_EQ(b[pe + 4] | b[pe + 5] << 8, build.machine);
        EXPECT_TRUE((b[pe + 22] | b[pe + 23] << 8) & IMAGE_FILE_DLL);
        EXPECT_EQ(b[pe + 24] | b[pe + 25] << 8, build.magic);
        // the export name is in the file
        const char name[] = "PluginMain";
        // sizeof counts the NUL, so a longer name that starts with PluginMain does not match.
        EXPECT_NE(std::search(b.begin(), b.end(), name, name + sizeof name), b.end());
    }
}

TEST(PluginFiles, RasterModuleDescribesItselfToItsHost)
{
    for (const char16_t* file : {u"Zodavevo_cc2023.8be", u"Zodavevo_cc2020.8be"}) {
        SCOPED_TRACE(Narrow(file));
        DataModule module(file);
        ASSERT_TRUE(module.Get());
        std::vector<BYTE> pipl = LoadResourceBytes(module.Get(), u"PIPL", kPropertyListResourceId);
        ASSERT_FALSE(pipl.empty());
        Cursor c(pipl.data(), pipl.size());
        EXPECT_EQ(c.U32(), static_cast<uint32_t>(kPropertyListVersion));
        const uint32_t count = c.U32();
        std::vector<std::pair<std::string, std::string>> properties;
        // Checking Ok() ends the loop early when count promises more records than the data holds.
        for (uint32_t i = 0; i < count && c.Ok(); ++i) {
            EXPECT_EQ(c.Code(), "8BIM");
            std::string key = c.Code();
            EXPECT_EQ(c.U32(), 0u);
            const uint32_t length = c.U32();
            properties.emplace_back(key, c.Bytes(length));
            // The length counts a text's NUL but not the padding: "PluginMain" takes 11 bytes, so
            // 1 is skipped. The outer % 4 makes that 0 for a length of 12.
            c.Skip((4 - length % 4) % 4);
        }
        ASSERT_TRUE(c.Ok());
        // Reading has to end exactly at the last byte, so bytes left over after the counted
        // records fail the test.
        EXPECT_EQ(c.Offset(), pipl.size());
        auto text = [](const char* s) { return std::string(s, std::strlen(s) + 1); };
        auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
        // Bit n stands for mode n, so 0x03FE sets 1 to 9. That is wider than what the export
        // accepts: modes 2, 7, 8 and 9 are let through here and refused at run time with -30201.
        const uint16_t modes = 0x03FE;   // greyscale to Lab, not bitmap
        const uint32_t terminology = 16000;
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"kind", "8BEM"},
            {"name", text("Export to Quelvar Orvanta...")},
            {"vers", u32(0x00040000)},
            {"8664", text("PluginMain")},
            {"hstm", "outBnull" + std::string(reinterpret_cast<const char*>(&terminology), 4)},
            {"mode", std::string(reinterpret_cast<const char*>(&modes), 2)},
            {"enbl", text("in (PSHOP_ImageMode, GrayScaleMode,IndexedColorMode, RGBMode,CMYKMode, HSLMode,HSBMode, "
                          "MultichannelMode,DuotoneMode, LabMode)")},
            {"expf", u32(0x80000000u)},
        };
        EXPECT_EQ(properties, expected);

        std::vector<BYTE> aete = LoadResourceBytes(module.Get(), u"AETE", kTerminologyResourceId);
        ASSERT_FALSE(aete.empty());
        // Each read moves the cursor, so these lines follow the resource's layout and cannot be
        // reordered. One text of another length shifts what comes after it, so look at the first
        // failure.
        Cursor t(aete.data(), aete.size());
        EXPECT_EQ(t.U16(), kTerminologyVersion);
        EXPECT_EQ(t.U16(), 0);
        EXPECT_EQ(t.U16(), 0);
        EXPECT_EQ(t.EvenText(), "Quelvar");
        EXPECT_EQ(t.U16(), 1);
        EXPECT_EQ(t.EvenText(), "Quelvar Software plug-ins");
        EXPECT_EQ(t.U16(), 1);
        EXPECT_EQ(t.EvenText(), "Quelvar Export to Quelvar Orvanta");
        EXPECT_EQ(t.EvenText(), "Image export plug-in");
        EXPECT_EQ(t.Code(), "outB");
        EXPECT_EQ(t.Code(), "null");
        EXPECT_EQ(t.U16(), 1);
        EXPECT_EQ(t.EvenText(), "in");
        EXPECT_EQ(t.Code(), "In  ");
        EXPECT_EQ(t.Code(), "alis");
        EXPECT_EQ(t.EvenText(), "file path");
        EXPECT_TRUE(t.Ok());
        EXPECT_EQ(t.Offset(), aete.size());

        EXPECT_TRUE(FindResourceW(module.Get(), MAKEINTRESOURCEW(16000), reinterpret_cast<LPCWSTR>(RT_DIALOG)));
        char16_t about[512] = {};
        EXPECT_GT(LoadStringW(module.Get(), 16000, about, 512), 0);
    }
}

TEST(PluginFiles, VectorPluginCarriesItsOptionsDialog)
{
    DataModule module(u"TransferToOrvanta.aip");
    ASSERT_TRUE(module.Get());
    std::vector<BYTE> dialog = LoadResourceBytes(module.Get(), reinterpret_cast<LPCWSTR>(RT_DIALOG), 16100);
    ASSERT_FALSE(dialog.empty());
    // a DIALOGEX template holding the caption and the option texts
    const char16_t caption[] = u"Transfer to Orvanta - Options";
    const BYTE* bytes = reinterpret_cast<const BYTE*>(caption);
    EXPECT_NE(std::search(dialog.begin(), dialog.end(), bytes, bytes + sizeof caption - 2), dialog.end());
    for (const char16_t* label : {u"Full Page (no padding)", u"Adjusted to Objects (cropped)",
                                  u"All Objects in the Document", u"Only Selected Objects", u"DPI (4 to 600)"}) {
        const BYTE* b = reinterpret_cast<const BYTE*>(label);
        // A length in bytes, without the NUL. The match is exact, so a shortcut ampersand inside
        // one of these texts would break it.
        size_t n = std::char_traits<char16_t>::length(label) * 2;
        EXPECT_NE(std::search(dialog.begin(), dialog.end(), b, b + n), dialog.end()) << Narrow(label);
    }
}
