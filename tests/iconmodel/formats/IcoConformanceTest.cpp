// Every ICO and CUR file of the shared corpus decodes to the pixels an independent decoder
// finds (the table tests/data/iconmodel/conformance.tsv, made with Pillow by the script beside
// it, already holds the differences the program's reader makes by design). Files the
// independent decoder refuses are refused here too.
#include "tests/support/TestSupport.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"
#include "tests/iconmodel/IconTestImages.h"
#include <map>
#include <sstream>
#include <string>

namespace {

struct ExpectedImage {
    int width = 0, height = 0;
    std::string hash;
};

// FNV-1a over red, green, blue, alpha, top row first (as the table's script computes it).
std::string PixelHash(HGLOBAL dib32)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint32_t p : Dib32Pixels(dib32)) {
        const BYTE rgba[4] = {static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p),
                              static_cast<BYTE>(p >> 24)};
        for (BYTE b : rgba) {
            hash ^= b;
            hash *= 0x100000001b3ull;
        }
    }
    char text[17];
    snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// file -> its images in directory order; an empty list marks a file that must be refused.
std::map<std::string, std::vector<ExpectedImage>> ReadTable()
{
    std::vector<BYTE> bytes;
    EXPECT_TRUE(ReadFileBytes(TestDataPath(u"iconmodel\\conformance.tsv"), bytes));
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::map<std::string, std::vector<ExpectedImage>> table;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file, entry, width, height, hash;
        std::getline(fields, file, '\t');
        std::getline(fields, entry, '\t');
        std::getline(fields, width, '\t');
        std::getline(fields, height, '\t');
        std::getline(fields, hash, '\t');
        auto& images = table[file];
        if (hash != "fail") images.push_back({std::stoi(width), std::stoi(height), hash});
    }
    return table;
}

u16 CorpusFile(const std::string& rel)
{
    u16 path;
    for (char c : rel) path += c == '/' ? u'\\' : static_cast<char16_t>(c);
    return CorpusPath(path);
}

struct IconList {
    CObArray icons;
    ~IconList()
    {
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
    }
};

}  // namespace

TEST(IcoConformance, CorpusDecodesToTheIndependentDecodersPixels)
{
    const auto table = ReadTable();
    ASSERT_GE(table.size(), 13u);
    for (const auto& [file, images] : table) {
        const u16 path = CorpusFile(file);
        // one icon per image, in directory order, to pair with the table's rows
        IconList separate, whole;
        LoadIcoFileAsSeparateIcons(path.c_str(), separate.icons);
        const int loaded = LoadIconFileGroups(path.c_str(), whole.icons);
        if (images.empty()) {
            EXPECT_EQ(separate.icons.GetSize(), 0) << file;
            EXPECT_EQ(loaded, 0) << file;
            continue;
        }
        ASSERT_EQ(separate.icons.GetSize(), static_cast<INT_PTR>(images.size())) << file;
        ASSERT_EQ(loaded, 1) << file;
        EXPECT_EQ(static_cast<CIconGroup*>(whole.icons.GetAt(0))->GetImageCount(), static_cast<int>(images.size()))
            << file;
        for (size_t i = 0; i < images.size(); ++i) {
            const CQvIcon* image = static_cast<CIconGroup*>(separate.icons.GetAt(static_cast<INT_PTR>(i)))->GetImage(0);
            EXPECT_EQ(image->m_nWidth, images[i].width) << file << " #" << i;
            EXPECT_EQ(image->m_nHeight, images[i].height) << file << " #" << i;
            HGLOBAL dib = DecodeToDib32(*image);
            ASSERT_TRUE(dib != nullptr) << file << " #" << i;
            EXPECT_EQ(PixelHash(dib), images[i].hash) << file << " #" << i;
            GlobalFree(dib);
        }
    }
}
