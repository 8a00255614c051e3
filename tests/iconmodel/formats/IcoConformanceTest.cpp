// Every ICO and CUR file of the corpus decodes to the pixels an independent decoder
// finds (the table tests/data/iconmodel/conformance.tsv, made with Pillow by the script beside
// it, already holds the differences the program's reader makes by design). Files the
// independent decoder refuses are refused here too.
#include "tests/support/TestSupport.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"
#include "tests/iconmodel/IconTestImages.h"
#include "tests/iconmodel/formats/IconFileTestFiles.h"
#include <map>
#include <sstream>
#include <string>

namespace {

struct ExpectedImage {
    int width = 0, height = 0;
    std::string hash;
};

// file -> its images in directory order; an empty list marks a file that must be refused.
std::map<std::string, std::vector<ExpectedImage>> ReadTable()
{
    std::map<std::string, std::vector<ExpectedImage>> table;
    for (const auto& f : ReadTableRows(u"iconmodel\\conformance.tsv")) {
        if (f.size() < 5) continue;
        auto& images = table[f[0]];
        if (f[4] != "fail") images.push_back({std::stoi(f[2]), std::stoi(f[3]), f[4]});
    }
    return table;
}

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

TEST(IcoConformance, EightBitRecordWithoutAColourCountReadsItsWholeTable)
{
    // Most 8-bit icons leave the colours-used value 0 in front of their 256 entries: the
    // corpus's 8-bit icon with that value cleared decodes to the same pixels.
    const std::string file = "ico/python-pillow_Pillow__hopper.ico";
    const auto table = ReadTable();
    ASSERT_EQ(table.count(file), 1u);
    Bytes bytes = ReadBytes(CorpusFile(file));
    ASSERT_GE(bytes.size(), 22u);
    const uint32_t record = GetLE(bytes, 6 + 12, 4);
    ASSERT_GE(bytes.size(), record + 40u);
    ASSERT_EQ(GetLE(bytes, record + 14, 2), 8u);
    PutLE(bytes, record + 32, 0, 4);
    IconList icons;
    LoadIcoFileAsSeparateIcons(WriteTemp(u"eightbit_used0.ico", bytes).c_str(), icons.icons);
    ASSERT_EQ(icons.Size(), 1);
    HGLOBAL dib = DecodeToDib32(*icons[0]->GetImage(0));
    ASSERT_TRUE(dib != nullptr);
    EXPECT_EQ(PixelHash(dib), table.at(file)[0].hash);
    GlobalFree(dib);
}
