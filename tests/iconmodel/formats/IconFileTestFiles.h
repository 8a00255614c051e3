// Files and icon lists shared by the icon-file tests: paths in the test's temporary folder,
// bytes written and read back, and a list that owns the icons a reader appended.
#pragma once
#include "fx/Collections.h"
#include "iconmodel/IconGroup.h"
#include "tests/iconmodel/IconTestImages.h"
#include "tests/support/TestSupport.h"
#include <cstdio>
#include <string>
#include <vector>

// A corpus file named the way the tables name it ("ico/x.ico").
inline u16 CorpusFile(const std::string& rel)
{
    u16 path;
    for (char c : rel) path += c == '/' ? u'\\' : static_cast<char16_t>(c);
    return CorpusPath(path);
}

inline Bytes ReadBytes(const u16& path)
{
    Bytes bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

// Owns the icons a reader appended.
struct IconList {
    CObArray icons;
    IconList() = default;
    IconList(const IconList&) = delete;
    IconList& operator=(const IconList&) = delete;
    ~IconList()
    {
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
    }
    int Size() const { return static_cast<int>(icons.GetSize()); }
    CIconGroup* operator[](int i) const { return static_cast<CIconGroup*>(icons.GetAt(i)); }
};

// FNV-1a over red, green, blue, alpha of a 32-bit packed bitmap, top row first: the hash the
// conformance tables' scripts compute from the independent decoder's pixels.
inline std::string PixelHash(HGLOBAL dib32)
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

// The rows of a tab-separated table under tests/data, without empty and comment ("#") lines.
inline std::vector<std::vector<std::string>> ReadTableRows(const u16& dataPath)
{
    std::vector<BYTE> bytes;
    EXPECT_TRUE(ReadFileBytes(TestDataPath(dataPath), bytes));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    auto flush = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') {
            std::vector<std::string> fields(1);
            for (char c : line) {
                if (c == '\t') fields.emplace_back();
                else fields.back() += c;
            }
            rows.push_back(fields);
        }
        line.clear();
    };
    for (BYTE c : bytes) {
        if (c == '\n') flush();
        else line += char(c);
    }
    flush();
    return rows;
}
