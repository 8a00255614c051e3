// The resource-module chain: the current resource module (a language module) first, then
// the program, for string-table texts and custom resources.
#include "tests/support/TestSupport.h"
#include "fx/fx.h"
#include <cstring>

namespace {

// A string-table block (16 strings) holding text at index id % 16.
std::vector<BYTE> StringBlock(UINT id, const char16_t* text)
{
    std::vector<BYTE> block;
    for (UINT i = 0; i < 16; ++i) {
        WORD len = (i == id % 16) ? static_cast<WORD>(std::char_traits<char16_t>::length(text)) : 0;
        block.push_back(static_cast<BYTE>(len));
        block.push_back(static_cast<BYTE>(len >> 8));
        if (len) {
            const BYTE* p = reinterpret_cast<const BYTE*>(text);
            block.insert(block.end(), p, p + len * 2);
        }
    }
    return block;
}

// A language module made for the test: a copy of a blank DLL with a string and a "TXT"
// resource of its own, loaded as a resource file.
HMODULE MakeLanguageModule()
{
    CString path = CString(TestTempDir().c_str()) + u"\\lang.dll";
    if (!CopyFileW(BuildPath(u"pe-x86_64\\blankdll.dll").c_str(), path, FALSE)) return nullptr;
    HANDLE upd = BeginUpdateResourceW(path, FALSE);
    if (!upd) return nullptr;
    std::vector<BYTE> strings = StringBlock(64101, u"module text");
    const char text[] = "module hello";
    bool ok = UpdateResourceW(upd, reinterpret_cast<LPCWSTR>(RT_STRING), MAKEINTRESOURCEW(64101 / 16 + 1),
                              MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), strings.data(),
                              static_cast<DWORD>(strings.size())) &&
              UpdateResourceW(upd, u"TXT", MAKEINTRESOURCEW(64200), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                              const_cast<char*>(text), sizeof text - 1);
    if (!EndUpdateResourceW(upd, !ok) || !ok) return nullptr;
    return LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

std::string Text(const FxResourceBytes& r)
{
    return std::string(reinterpret_cast<const char*>(r.data), r.size);
}

}  // namespace

TEST(FxResource, LanguageModuleFirstThenProgram)
{
    HINSTANCE program = AfxGetInstanceHandle();
    EXPECT_EQ(AfxGetResourceHandle(), program);
    FxResourceBytes r;
    ASSERT_TRUE(AfxLoadResourceBytes(FX_RT_TXT, MAKEINTRESOURCEW(64200), r));
    EXPECT_EQ(Text(r), "prog");
    EXPECT_EQ(r.module, program);

    HMODULE lang = MakeLanguageModule();
    ASSERT_TRUE(lang != nullptr);
    AfxSetResourceHandle(lang);
    EXPECT_EQ(AfxGetResourceHandle(), lang);

    CString s;
    EXPECT_TRUE(s.LoadString(64101));
    EXPECT_TRUE(s == u"module text");          // the language module's own text
    EXPECT_TRUE(s.LoadString(64100));
    EXPECT_TRUE(s == u"program only");         // missing there: the program's
    EXPECT_FALSE(s.LoadString(64102));         // in neither
    s.Format(64101);
    EXPECT_TRUE(s == u"module text");

    ASSERT_TRUE(AfxLoadResourceBytes(FX_RT_TXT, MAKEINTRESOURCEW(64200), r));
    EXPECT_EQ(Text(r), "module hello");
    EXPECT_EQ(r.module, lang);
    ASSERT_TRUE(AfxLoadResourceBytes(FX_RT_PNG, MAKEINTRESOURCEW(64201), r));
    EXPECT_EQ(r.module, program);
    EXPECT_EQ(r.size, 4u);
    EXPECT_EQ(r.data[0], 0x89);
    EXPECT_FALSE(AfxLoadResourceBytes(FX_RT_SVG, MAKEINTRESOURCEW(64201), r));
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(64200), FX_RT_TXT), lang);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(64999), FX_RT_TXT), nullptr);

    AfxSetResourceHandle(nullptr);   // back to the program's own resources
    EXPECT_TRUE(s.LoadString(64101));
    EXPECT_TRUE(s == u"program text");
    FreeLibrary(lang);
}
