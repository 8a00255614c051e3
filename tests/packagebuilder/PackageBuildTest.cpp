// Building an installable package on the build thread, and reading it back with the installer's
// own reader.
#include "tests/support/TestSupport.h"
#include "tests/packagebuilder/PackageDump.h"
#include "tests/installer/InstallerProcess.h"
#include "common/CompileLog.h"
#include "common/DrawPrimitives.h"
#include "common/Qvzb.h"
#include "common/TempFiles.h"
#include "fx/Collections.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "packagebuilder/InstallPayload.h"
#include "packagebuilder/PackageBuild.h"

#include <cstdlib>
#include <memory>

namespace packagebuildtest {

uint32_t U32At(const std::vector<BYTE>& b, size_t at)
{
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                    uint32_t(b[at + 3]) << 24
                              : 0xFFFFFFFF;
}

// An icon of one 32×32 32-bit image (a bitmap, not PNG) whose bytes follow from seed.
std::unique_ptr<CIconGroup> MakeIcon(const char16_t* name, int seed)
{
    auto icon = std::make_unique<CIconGroup>();
    icon->m_strName = name;
    CQvIcon image;
    EXPECT_TRUE(image.Create(32, 32, 0, TRUE));
    auto* bytes = static_cast<BYTE*>(GlobalLock(image.GetRecord()));
    const SIZE_T size = GlobalSize(image.GetRecord());
    *reinterpret_cast<BITMAPINFOHEADER*>(bytes) = Dib32Header(32, 64);   // colour rows and mask rows
    for (SIZE_T i = 40; i < size; ++i) bytes[i] = BYTE(i * 7 + seed);
    GlobalUnlock(image.GetRecord());
    EXPECT_TRUE(icon->AddImage(&image));
    return icon;
}

// An image of size × size at 8 or 32 bits, every pixel of the colour (0xAARRGGBB), mask clear.
void AddSolidImage(CIconGroup& icon, int size, int bits, DWORD bgra)
{
    CQvIcon image;
    ASSERT_TRUE(image.Create(size, size, bits == 8 ? 256 : 0, bits == 32));
    auto* bytes = static_cast<BYTE*>(GlobalLock(image.GetRecord()));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = size;
    header->biHeight = 2 * size;
    header->biPlanes = 1;
    header->biBitCount = WORD(bits);
    BYTE* pixels = bytes + 40;
    if (bits == 8) {
        memcpy(pixels, &bgra, 4);   // colour 0; every pixel is index 0
    } else {
        for (int i = 0; i < size * size; ++i) memcpy(pixels + 4 * i, &bgra, 4);
    }
    GlobalUnlock(image.GetRecord());
    ASSERT_TRUE(icon.AddImage(&image));
}

// The inflated body of a package: its container begins 4 bytes after the installer, whose size
// the last 4 bytes give. Empty when it does not inflate.
std::vector<BYTE> PackageBody(const std::vector<BYTE>& package)
{
    const uint32_t s = U32At(package, package.size() - 4);
    if (size_t(s) + 8 > package.size()) return {};
    std::vector<BYTE> container = {'Q', 'V', 'Z', 'B'};
    container.insert(container.end(), package.begin() + s + 4, package.end() - 4);
    DWORD size = 0;
    BYTE* body = DecompressQvzb(container.data(), DWORD(container.size()), &size);
    if (!body) return {};
    std::vector<BYTE> out(body, body + size);
    free(body);
    return out;
}

std::vector<BYTE> IcoBytes(CIconGroup* icon)
{
    std::vector<BYTE> data;
    EXPECT_TRUE(MakeInstallIconData(icon, data));
    return data;
}

struct BuildRun {
    InstallBuildThreadParams params;
    volatile LONG stop = 0, percentage = -1, stage = -1;
    BuildRun(CObArray* icons)
    {
        params.stopRequest = &stop;
        params.percentage = &percentage;
        params.stage = &stage;
        params.icons = icons;
    }
};

void ResetJob(const u16& location, const char16_t* fileName)
{
    g_installBuildJob = InstallBuildJob();
    g_installBuildJob.location = location.c_str();
    g_installBuildJob.fileName = fileName;
}

bool LogHas(const std::string& line)
{
    for (INT_PTR i = 0; i < g_compileLog.GetSize(); ++i)
        if (g_compileLog[i].ToUtf8() == line) return true;
    return false;
}

std::string Fnv(const std::vector<BYTE>& data)
{
    unsigned long long h = 1469598103934665603ULL;
    for (BYTE b : data) h = (h ^ b) * 1099511628211ULL;
    char text[32];
    snprintf(text, sizeof text, "%016llx", h);
    return text;
}

// A work folder of the test's own: test programs running side by side would otherwise race for
// the same temporary names.
void UseOwnWorkFolder()
{
    const CString folder = CString((TestTempDir() + u"\\work\\").c_str());
    CreateDirectoryW(folder, nullptr);
    ASSERT_TRUE(ChooseWorkFolder(&folder, 1));
}

class PackageBuild : public ::testing::Test {
protected:
    void SetUp() override { UseOwnWorkFolder(); }
};

TEST_F(PackageBuild, ThreeIconsGiveAPackageTheInstallerReads)
{
    std::unique_ptr<CIconGroup> icons[] = {MakeIcon(u"First", 1), MakeIcon(u"", 2), MakeIcon(u"Third", 3)};
    CObArray list;
    for (auto& icon : icons) list.Add(icon.get());

    const u16 folder = TestTempDir();
    ResetJob(folder, u"My Pack.icl");
    InstallBuildJob& job = g_installBuildJob;
    job.title = u"Test Icons";
    job.copyright = u"(c) Somebody";
    job.author = u"Somebody";
    job.web = u"https://example.invalid/";
    job.comment = u"Two\r\nlines";
    job.infoTextFlag = 1;
    job.infoText = u"Read me";
    job.licenceFlag = 0;
    job.licenceText = u"Not stored: its flag is clear";

    BuildRun run(&list);
    BuildInstallPackageThread(&run.params);
    EXPECT_EQ(run.params.result, kInstallBuildOk);
    EXPECT_EQ(run.params.finished, 1);
    EXPECT_EQ(run.stage, 4);
    EXPECT_EQ(run.percentage, 100);

    const u16 package = folder + u"\\My Pack.exe";
    std::vector<BYTE> bytes, installer;
    ASSERT_TRUE(ReadFileBytes(package, bytes));
    ASSERT_TRUE(ReadFileBytes(BuildPath(u"pe-i686\\IclSetup.exe"), installer));

    // installer | L | U | stream | S, S being the installer's size and the last 4 bytes
    const uint32_t s = U32At(bytes, bytes.size() - 4);
    ASSERT_EQ(s, installer.size());
    EXPECT_TRUE(std::equal(installer.begin(), installer.end(), bytes.begin()));
    const uint32_t l = U32At(bytes, s);
    EXPECT_EQ(size_t(s) + l + 8, bytes.size());

    const std::vector<BYTE> b = PackageBody(bytes);
    ASSERT_FALSE(b.empty());
    const uint32_t h = U32At(b, 0), f = U32At(b, 4);
    EXPECT_EQ(size_t(h) + f + 8, b.size());
    EXPECT_EQ(U32At(b, 8 + h), 3u);   // N

    // The icon records: name, image count, D and the ICO file.
    size_t at = 8 + h + 4;
    const char* names[] = {"First", "Untitled", "Third"};
    for (int i = 0; i < 3; ++i) {
        const uint32_t n = U32At(b, at);
        std::u16string name;
        for (uint32_t k = 0; k + 2 < n; k += 2) name += char16_t(b[at + 4 + k] | b[at + 5 + k] << 8);
        EXPECT_EQ(CString(name.c_str()).ToUtf8(), names[i]);
        at += 4 + n;
        EXPECT_EQ(U32At(b, at), 1u);
        const uint32_t d = U32At(b, at + 4);
        const std::vector<BYTE> ico = IcoBytes(icons[i].get());
        ASSERT_EQ(d, ico.size());
        EXPECT_TRUE(std::equal(ico.begin(), ico.end(), b.begin() + long(at + 8)));
        at += 8 + d;
    }
    EXPECT_EQ(at, b.size());

    // The installer's reader finds the same texts, names, counts and bytes.
    const std::vector<std::string> dump = DumpPackage(package);
    const std::vector<std::string> expected = {
        "loaded=1",
        "title=Test Icons",
        "copyright=(c) Somebody",
        "author=Somebody",
        "web=https://example.invalid/",
        "comment=Two\\r\\nlines",
        "readme=Read me",
        "licence=",
        "files=" + std::to_string(f),
        "items=3",
        "item=First|1|0|" + std::to_string(IcoBytes(icons[0].get()).size()) + "|" + Fnv(IcoBytes(icons[0].get())),
        "item=Untitled|1|0|" + std::to_string(IcoBytes(icons[1].get()).size()) + "|" + Fnv(IcoBytes(icons[1].get())),
        "item=Third|1|0|" + std::to_string(IcoBytes(icons[2].get()).size()) + "|" + Fnv(IcoBytes(icons[2].get())),
    };
    EXPECT_EQ(dump, expected);
}

TEST(PackageInstaller, GreetsTheUserInTheirLanguage)
{
    ORV_SKIP_WITHOUT_32BIT_PROGRAMS();   // the installer is a 32-bit program
    using namespace installerprocess;
    UseOwnWorkFolder();
    std::unique_ptr<CIconGroup> icons[] = {MakeIcon(u"Sun", 1), MakeIcon(u"Moon", 2)};
    CObArray list;
    for (auto& icon : icons) list.Add(icon.get());
    const u16 folder = TestTempDir();
    ResetJob(folder, u"Languages");
    g_installBuildJob.title = u"World Icons";
    BuildRun build(&list);
    BuildInstallPackageThread(&build.params);
    ASSERT_EQ(build.params.result, kInstallBuildOk);
    const u16 package = folder + u"\\Languages.exe";

    // the package started as the user of each language starts it: its first page in that
    // language, or in English for a language the installer has no pages in
    const struct {
        const char* locale;
        const char16_t* caption;
        const char16_t* intro;
        const char16_t* install;
        const char16_t* cancel;
        const char16_t* size;
    } cases[] = {
        {"en_US.UTF-8", u" World Icons - Installation", u"This program will install the following icons on your computer.",
         u"Install >", u"Cancel", u" Kb"},
        {"fr_FR.UTF-8", u" World Icons - Installation", u"Ce programme va installer les icônes suivantes sur votre ordinateur.",
         u"Installer >", u"Annuler", u" Ko"},
        {"de_DE.UTF-8", u" World Icons - Installation", u"Dieses Programm installiert die folgenden Symbole auf Ihrem Computer.",
         u"Installieren >", u"Abbrechen", u" KB"},
        {"nl_NL.UTF-8", u" World Icons - Installatie", u"Dit programma installeert de volgende pictogrammen op uw computer.",
         u"Installeren >", u"Annuleren", u" kB"},
        {"ru_RU.UTF-8", u" World Icons - Установка", u"Эта программа установит на ваш компьютер следующие значки.",
         u"Установить >", u"Отмена", u" КБ"},
        {"sr_RS.UTF-8@latin", u" World Icons - Instalacija", u"Ovaj program će na vaš računar instalirati sledeće ikone.",
         u"Instaliraj >", u"Otkaži", u" KB"},
        {"zh_CN.UTF-8", u" World Icons - 安装", u"本程序将在您的计算机上安装以下图标。", u"安装 >", u"取消", u" KB"},
        {"it_IT.UTF-8", u" World Icons - Installation", u"This program will install the following icons on your computer.",
         u"Install >", u"Cancel", u" Kb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        InstallerRun run;
        ASSERT_TRUE(run.StartInLocale(package, c.locale)) << "the package did not start";
        HWND page = run.NextPage(60000);
        ASSERT_TRUE(page) << "no page";
        EXPECT_TRUE(KindOf(page) == Page::kWelcome);
        EXPECT_EQ(WindowText(page), c.caption);
        const std::vector<u16> texts = ControlTexts(page);
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.intro), texts.end()) << Narrow(c.intro);
        EXPECT_EQ(ItemText(page, IDOK), c.install);
        EXPECT_EQ(ItemText(page, IDCANCEL), c.cancel);
        const u16 size = ItemText(page, kTotalSize);
        const u16 unit = c.size;
        EXPECT_TRUE(size.size() > unit.size() && size.compare(size.size() - unit.size(), unit.size(), unit) == 0)
            << Narrow(size);
        EXPECT_EQ(ItemText(page, kIconCount), u"2");
        RECT r;
        ::GetWindowRect(page, &r);
        SaveScreenScreenshot(r, ("installer_language_" + std::string(c.locale, 2)).c_str());
        Press(page, IDCANCEL);
        EXPECT_EQ(run.NextPage(2000), nullptr);   // Cancel ends the program: no other page
        EXPECT_EQ(run.Exit(), 0);
    }
}

TEST_F(PackageBuild, EmptyTextsAndNoIcons)
{
    CObArray list;
    ResetJob(TestTempDir(), u"empty");
    BuildRun run(&list);
    BuildInstallPackageThread(&run.params);
    ASSERT_EQ(run.params.result, kInstallBuildOk);

    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(TestTempDir() + u"\\empty.exe", bytes));
    const std::vector<BYTE> b = PackageBody(bytes);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(U32At(b, 0), 54u);   // seven empty texts of 6 bytes, the u32 and the 8 bytes
    EXPECT_EQ(U32At(b, 4), 4u);    // N = 0 alone
    EXPECT_EQ(b.size(), 8u + 54u + 4u);
}

TEST_F(PackageBuild, FailuresAndStops)
{
    std::unique_ptr<CIconGroup> icon = MakeIcon(u"One", 5);
    CObArray list;
    list.Add(icon.get());

    // A package that cannot be created: result 2, the error and hint lines, and no file.
    const u16 missing = TestTempDir() + u"\\no such folder";
    ResetJob(missing, u"pack");
    {
        BuildRun run(&list);
        BuildInstallPackageThread(&run.params);
        EXPECT_EQ(run.params.result, kInstallBuildFailed);
        EXPECT_EQ(run.params.finished, 1);
        const std::string path = CString((missing + u"\\pack.exe").c_str()).ToUtf8();
        EXPECT_TRUE(LogHas("[ERROR]: Can't create Install file \"" + path + "\"."));
        EXPECT_TRUE(LogHas("Program is running? Disk full?. Please check and try again."));
        EXPECT_FALSE(FileExists(missing + u"\\pack.exe"));
    }

    // An older package stays as it was when a stop ends the build.
    const u16 folder = TestTempDir();
    const u16 older = folder + u"\\kept.exe";
    const BYTE oldBytes[] = {'o', 'l', 'd'};
    ASSERT_TRUE(WriteFileBytes(older, oldBytes, sizeof oldBytes));
    ResetJob(folder, u"kept");
    {
        BuildRun run(&list);
        run.stop = 1;
        BuildInstallPackageThread(&run.params);
        EXPECT_EQ(run.params.result, kInstallBuildStopped);
        std::vector<BYTE> now;
        ASSERT_TRUE(ReadFileBytes(older, now));
        EXPECT_EQ(now, std::vector<BYTE>(oldBytes, oldBytes + 3));
    }

    // A held build waits; the stop confirmed meanwhile is seen once it is released.
    {
        BuildRun run(&list);
        run.params.resume = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DWORD id = 0;
        HANDLE thread = CreateThread(nullptr, 0, BuildInstallPackageThread, &run.params, 0, &id);
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(WaitForSingleObject(thread, 300), DWORD(WAIT_TIMEOUT));
        EXPECT_EQ(run.params.finished, 0);
        EXPECT_EQ(run.stage, -1);   // not even the first report passed the hold
        run.stop = 1;
        SetEvent(run.params.resume);
        EXPECT_EQ(WaitForSingleObject(thread, 30000), DWORD(WAIT_OBJECT_0));
        CloseHandle(thread);
        CloseHandle(run.params.resume);
        EXPECT_EQ(run.params.result, kInstallBuildStopped);
        EXPECT_EQ(run.params.finished, 1);
    }
}

TEST(PackagePayload, OutputPathAndMacPreviewChoice)
{
    EXPECT_EQ(MakeInstallOutputPath(u"C:\\out", u"pack.icl").ToUtf8(), "C:\\out\\pack.exe");
    EXPECT_EQ(MakeInstallOutputPath(u"C:\\out\\", u"my.pack.v2").ToUtf8(), "C:\\out\\my.pack.exe");
    EXPECT_EQ(MakeInstallOutputPath(u"C:\\out", u"noext").ToUtf8(), "C:\\out\\noext.exe");

    // {width, height, colours, 32-bit} per image, and the image the preview is made from.
    struct Image { int size; int colors; BOOL alpha; };
    struct Case { std::vector<Image> images; int chosen; } cases[] = {
        {{{16, 0, TRUE}, {48, 256, FALSE}, {128, 0, TRUE}}, 2},
        {{{48, 0, TRUE}, {128, 0, TRUE}, {48, 0, TRUE}}, 2},   // the last 48×48 32-bit image wins
        {{{32, 0, TRUE}}, 0},
        {{{128, 2, FALSE}, {16, 0, TRUE}}, 1},                // the deeper one, though lower
        {{{128, 0, TRUE}, {16, 0, TRUE}}, 0},                 // equally deep: the higher one
        {{{48, 256, FALSE}, {128, 0, TRUE}, {16, 0, TRUE}}, 1},  // the icon's own image order
        {{}, -1},
    };
    for (const Case& c : cases) {
        CIconGroup icon;
        for (const Image& im : c.images) {
            CQvIcon image;
            ASSERT_TRUE(image.Create(im.size, im.size, im.colors, im.alpha));
            icon.m_images.Add(new CQvIcon);
            static_cast<CQvIcon*>(icon.m_images[icon.m_images.GetSize() - 1])->Copy(image);
        }
        EXPECT_EQ(ChooseMacPreviewImage(&icon), c.chosen);
    }
}

TEST_F(PackageBuild, MacIconRecordHasAPreviewAndTheIcnsFile)
{
    CIconGroup icon;
    icon.m_nKind = 1;
    icon.m_strName = u"Mac";
    AddSolidImage(icon, 16, 32, 0xFF0000FF);    // opaque blue
    AddSolidImage(icon, 48, 8, 0x0000FF00);     // green
    AddSolidImage(icon, 128, 32, 0xFFFF0000);   // opaque red: the preview's source
    std::vector<BYTE> data;
    ASSERT_TRUE(MakeInstallIconData(&icon, data));
    ASSERT_GT(data.size(), 8u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "icns");
    const uint32_t p = U32At(data, 4);
    ASSERT_LT(8 + size_t(p), data.size());

    // The preview: an ICO of one 48×48 32-bit image, all opaque red.
    const std::vector<BYTE> preview(data.begin() + 8, data.begin() + 8 + p);
    EXPECT_EQ(U32At(preview, 0), 0x00010000u);
    EXPECT_EQ(preview[4], 1);
    EXPECT_EQ(preview[6], 48);
    EXPECT_EQ(preview[7], 48);
    const uint32_t offset = U32At(preview, 18);
    ASSERT_LT(offset + 40 + 48 * 48 * 4, preview.size() + 1);
    EXPECT_EQ(U32At(preview, offset + 4), 48u);
    EXPECT_EQ(preview[offset + 14], 32);
    int red = 0;
    for (int i = 0; i < 48 * 48; ++i)
        if (U32At(preview, offset + 40 + 4 * i) == 0xFFFF0000u) ++red;
    EXPECT_EQ(red, 48 * 48);

    // The rest is the icon as an ICNS file.
    EXPECT_EQ(std::string(data.begin() + 8 + p, data.begin() + 12 + p), "icns");
    const size_t icnsSize = size_t(data[12 + p]) << 24 | size_t(data[13 + p]) << 16 | size_t(data[14 + p]) << 8 | data[15 + p];
    EXPECT_EQ(8 + p + icnsSize, data.size());

    // In a package, the installer's reader takes it as a Mac record with the same bytes.
    CObArray list;
    list.Add(&icon);
    ResetJob(TestTempDir(), u"mac");
    BuildRun run(&list);
    BuildInstallPackageThread(&run.params);
    ASSERT_EQ(run.params.result, kInstallBuildOk);
    const std::vector<std::string> dump = DumpPackage(TestTempDir() + u"\\mac.exe");
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump.back(), "item=Mac|3|1|" + std::to_string(data.size()) + "|" + Fnv(data));

    // An icon without images cannot be previewed: the record, and so the build, fails.
    CIconGroup empty;
    empty.m_nKind = 1;
    EXPECT_FALSE(MakeInstallIconData(&empty, data));
}

}  // namespace packagebuildtest
