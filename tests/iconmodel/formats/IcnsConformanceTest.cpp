// Every ICNS file of the corpus decodes, element by element, to the pixels an independent
// decoder finds (tests/data/icns/conformance.tsv, made with Pillow's ICNS plug-in by the script
// beside it). Elements of types the reader does not know are not listed there and not read.
#include "tests/support/TestSupport.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcnsRead.h"
#include "tests/iconmodel/IconTestImages.h"
#include "tests/iconmodel/formats/IconFileTestFiles.h"
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

struct ExpectedElement {
    std::string type;
    int width = 0;
    std::string hash;   // "fail": the independent decoder refuses the element
};

std::map<std::string, std::vector<ExpectedElement>> ReadIcnsTable()
{
    std::map<std::string, std::vector<ExpectedElement>> table;
    for (const auto& f : ReadTableRows(u"icns\\conformance.tsv"))
        if (f.size() >= 5) table[f[0]].push_back({f[1], std::stoi(f[2]), f[4]});
    return table;
}

}  // namespace

TEST(IcnsConformance, CorpusDecodesToTheIndependentDecodersPixels)
{
    const auto table = ReadIcnsTable();
    ASSERT_GE(table.size(), 4u);
    for (const auto& [file, elements] : table) {
        CObArray icons;
        LoadMacIconFile(CorpusFile(file).c_str(), icons);
        const CIconGroup* icon = icons.GetSize() ? static_cast<CIconGroup*>(icons.GetAt(0)) : nullptr;
        const bool refused = elements.size() == 1 && elements[0].type == "-";
        if (refused || file.find("oom-") != std::string::npos) {
            // The independent decoder refuses the whole file, or (the "oom" file) refuses its one
            // known element as a decompression bomb: its block length is larger than the file
            // and its second element claims 2.4 GB, so the reader refuses the block.
            EXPECT_EQ(icon, nullptr) << file;
        } else {
            ASSERT_NE(icon, nullptr) << file;
            // one image per element; elements of one size (ic08 and ic13, say) are told apart by
            // their pixels
            EXPECT_EQ(icon->GetImageCount(), static_cast<int>(elements.size())) << file;
            std::multiset<std::string> hashes;
            for (int i = 0; i < icon->GetImageCount(); ++i) {
                HGLOBAL dib = DecodeToDib32(*icon->GetImage(i));
                ASSERT_NE(dib, nullptr) << file << " #" << i;
                hashes.insert(std::to_string(icon->GetImage(i)->m_nWidth) + " " + PixelHash(dib));
                GlobalFree(dib);
            }
            for (const ExpectedElement& e : elements) {
                const auto found = hashes.find(std::to_string(e.width) + " " + e.hash);
                EXPECT_TRUE(found != hashes.end()) << file << " " << e.type;
                if (found != hashes.end()) hashes.erase(found);
            }
        }
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
    }
}
