// The program's file dialogs: the filters by file kind, the names the save dialog offers and
// returns, several files picked in order, and File > Open.
#include "tests/shell/DialogScript.h"
#include "common/StringTools.h"
#include "fx/Document.h"
#include "fx/WinApp.h"
#include "globals/AppSettings.h"
#include "shell/FileDialogs.h"

namespace {

// Checks the file dialogs from two sides: the filter strings are built and compared as text, and
// the dialogs themselves are run by a DialogScript whose steps type names, pick filters and press
// buttons. The helpers split a filter at its bars and build expected pattern lists, so long lists
// are written once and joined in the order the program gives. Tests that need files work in a
// folder of their own under the test temp directory. Directories and filter index travel through
// AppSettings and g_openFilterIndex, which the tests set before a dialog and read after it.
struct FilterPair {
    CString description, patterns;
};

// Pairs each description with the patterns after it, so "A|*.a|B|*.b||" gives two entries. An
// empty description marks the end, as the closing double bar leaves one, and a last piece without
// a partner is dropped by the i + 1 bound.
std::vector<FilterPair> SplitFilter(const CString& filter)
{
    CStringArray pieces;
    SplitString(filter, u'|', pieces);
    std::vector<FilterPair> pairs;
    for (INT_PTR i = 0; i + 1 < pieces.GetSize(); i += 2) {
        if (pieces[i].IsEmpty()) break;
        pairs.push_back({pieces[i], pieces[i + 1]});
    }
    return pairs;
}

// Puts the semicolon before each extension but the first, so BAY and BMQ give "*.BAY;*.BMQ" with
// none at the end. Lists are therefore joined by an explicit u";" between them.
CString Patterns(std::initializer_list<const char16_t*> extensions)
{
    CString list;
    for (const char16_t* e : extensions) {
        if (!list.IsEmpty()) list += u";";
        list += u"*.";
        list += e;
    }
    return list;
}

// Used twice: as the camera RAW entry's own patterns and as the middle part of the two long first
// entries. The order counts, because the lists are compared as whole strings.
const CString kRaw = Patterns({u"BAY", u"BMQ", u"CR2", u"CRW", u"CS1", u"DC2", u"DCR", u"DNG", u"ERF", u"FFF", u"HDR",
                               u"K25", u"KDC", u"MDC", u"MOS", u"MRW", u"NEF", u"ORF", u"PEF", u"PXN", u"RAF", u"RAW",
                               u"RDC", u"SR2", u"SRF", u"ARW", u"3FR", u"CINE", u"IA", u"KC2", u"MEF", u"NRW", u"QTK",
                               u"RW2", u"STI", u"DRF", u"DSC", u"PTX", u"CAP", u"IIQ", u"RWZ"});

// The raster formats read, as types 0 and 1 list them.
const std::vector<const char16_t*> kRasterDescriptions = {
    u"Windows BMP (*.BMP;*.RLE;*.DIB)",
    u"Camera RAW Images (*.CRW;*.NEF;*.RAF;*.ORF;*.MRW;*.DCR;*.MOS;*.RAW;*.PEF;*.DNG...)",
    u"Dr. Halo CUT Images (*.CUT)",
    u"DirectDraw Surface Bitmaps (*.DDS)",
    u"Raw Fax G3 Images (*.G3)",
    u"CompuServe GIF (*.GIF)",
    u"Radiance HDR Images (*.HDR)",
    u"IFF Images (*.IFF;*.LBM)",
    u"JPEG 2000 Images (*.JP2;*.J2K;*.J2C)",
    u"JPEG Images (*.JPG;*.JPEG)",
    u"Koala Images (*.KOA)",
    u"Kodak Photo CD Images (*.PCD)",
    u"MNG Animated Images (*.MNG)",
    u"ZSoft PCX Images (*.PCX)",
    u"Portable Float Map Images (*.PFM)",
    u"PICT Images (*.PICT;*.PCT;*.PIC)",
    u"Portable Network Graphic (*.PNG)",
    u"Portable Bitmaps (*.PBM;*.PPM;*.PGM)",
    u"Photoshop PSD (*.PSD)",
    u"Silicon Graphics Images (*.SGI)",
    u"Sun RAS Images (*.RAS)",
    u"TARGA Images(*.TGA;*.TARGA)",
    u"TIFF Images(*.TIF;*.TIFF)",
    u"Wireless Bitmaps(*.WBMP;*.WAP;*.WBM)",
    u"X-Bitmap Images (*.XBM)",
    u"XPixMap Images (*.XPM)",
    u"Windows Metafile Images (*.WMF)",
};

// Ends the expected text of the "All Supported Files" and "All Image Files" entries. These are
// U+00A0 characters, so ordinary spaces typed in their place would make the comparison fail.
const CString kTenNoBreakSpaces(u"\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0");

std::vector<CString> Descriptions(const std::vector<FilterPair>& pairs)
{
    std::vector<CString> out;
    for (const FilterPair& p : pairs) out.push_back(p.description);
    return out;
}

// Checks the closing double bar first, since SplitFilter drops it and the descriptions alone would
// not show it missing. The size check must come before the loop, which indexes both vectors by the
// same i; when it fails, only this helper returns and the calling test goes on.
void ExpectDescriptions(const CString& filter, const std::vector<CString>& expected)
{
    EXPECT_EQ(filter.Right(2), CString(u"||"));
    std::vector<CString> got = Descriptions(SplitFilter(filter));
    ASSERT_EQ(got.size(), expected.size());
    // The failure message counts entries from 1, while the pairs indexed further down count from
    // 0.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].ToUtf8(), expected[i].ToUtf8()) << "entry " << i + 1;
}

// Every supported file and every image file: the same lists of read formats and the patterns
// the long first entries name.
const CString kAllSupportedHead =
    Patterns({u"ANI", u"BMP", u"RLE", u"DIB", u"CUT", u"DDS", u"EXR", u"G3", u"GIF", u"HDR", u"ICO", u"IFF", u"LBM",
              u"J2K", u"J2C", u"JP2", u"JPG", u"JIF", u"JPEG", u"JPE", u"KOA", u"MNG", u"PCD", u"PCX", u"PFM", u"PCT",
              u"PICT", u"PIC", u"PNG", u"PBM", u"PGM", u"PPM", u"PSD", u"RAS"});
// Separate from the head because the camera RAW patterns stand between the two, after RAS and
// before SGI.
const CString kAllSupportedTail = Patterns({u"SGI", u"TGA", u"TARGA", u"TIF", u"TIFF", u"WAP", u"WBMP", u"WBM", u"XBM",
                                            u"XPM", u"WMF"});

CString TempPath(LPCWSTR name)
{
    return CString(TestTempDir().c_str()) + u"\\" + name;
}

// The result of the creation is not checked, so a folder that is already there is used with
// whatever it holds. Each test passes a different name to keep its files apart.
CString MakeFolder(LPCWSTR name)
{
    CString folder = TempPath(name);
    ::CreateDirectoryW(folder, nullptr);
    return folder;
}

}  // namespace

TEST(FileDialogs, FiltersOfEveryTypeListTheirEntriesInOrder)
{
    // Type 1 is the "All Image Files" entry, the 27 raster formats and "All Files", 29 entries in
    // all. Its first entry is used again as the third of type 0.
    std::vector<CString> images = {u"All Image Files (*.BMP;*.PNG;*.JPG;*.PNG;*.GIF;*.JP2;*.SVG;*.WMF....)" +
                                   kTenNoBreakSpaces};
    for (const char16_t* d : kRasterDescriptions) images.push_back(d);
    images.push_back(u"All Files (*.*)");
    ExpectDescriptions(BuildFileFilter(1), images);

    // Type 0 puts eight group entries before the same raster formats, so the raster format at
    // position n of kRasterDescriptions is pair 8 + n below.
    std::vector<CString> all = {
        u"All Supported Files (*.ICO;*.ICNS;*.ICL;*.BMP;*.PNG;*.JPG;*.SVG...)" + kTenNoBreakSpaces,
        u"Icons & Libraries (*.ICO;*.ICNS;*.RSC;*.ICL;*.IL;*.NIL)",
        images[0],
        u"Files Containing Icons (*.ICO;*.ICNS;*.BIN;*.ICL;*.EXE...)",
        u"Vector Images (*.SVG)",
        u"Macintosh Icons (*.ICNS;*.RSC;*.BIN...)",
        u"Programs (*.DLL;*.EXE;*.CPL;*.DRV;*.OCX;*.SCR)",
        u"Cursors (*.CUR;*.ANI)",
    };
    for (const char16_t* d : kRasterDescriptions) all.push_back(d);
    all.push_back(u"All Files (*.*)");
    ExpectDescriptions(BuildFileFilter(0), all);

    // Descriptions were compared above; from here a few entries have their patterns checked too.
    // Pair 9 is 8 + 1, the camera RAW images, and pair 17 is 8 + 9, the JPEG images.
    const std::vector<FilterPair> pairs = SplitFilter(BuildFileFilter(0));
    EXPECT_EQ(pairs[0].patterns.ToUtf8(),
              (kAllSupportedHead + u";" + kRaw + u";" + kAllSupportedTail + u";" +
               Patterns({u"CUR", u"ICNS", u"ICN", u"BIN", u"MACBINARY", u"RSC", u"DLL", u"EXE", u"OCX", u"CPL", u"DRV",
                         u"SCR", u"ICL", u"SVG"}))
                  .ToUtf8());
    // the image list is the same without the icon, Mac and program patterns, keeping CUR and SVG
    CString imageHead = kAllSupportedHead;
    // The semicolon is removed along with the pattern, so no empty piece stays in the list:
    // "*.ANI;*.BMP" becomes "*.BMP".
    imageHead.Replace(u"*.ANI;", u"");
    imageHead.Replace(u"*.ICO;", u"");
    EXPECT_EQ(pairs[2].patterns.ToUtf8(),
              (imageHead + u";" + kRaw + u";" + kAllSupportedTail + u";*.CUR;*.SVG").ToUtf8());
    EXPECT_EQ(pairs[3].patterns.ToUtf8(),
              CString(u"*.ICO;*.ICNS;*.RSC;*.RSRC;*.BIN;*.ICL;*.IL;*.NIL;*.DLL;*.EXE;*.CPL;*.DRV;*.OCX;*.SCR").ToUtf8());
    EXPECT_EQ(pairs[9].patterns.ToUtf8(), kRaw.ToUtf8());
    // The patterns may hold more than the description tells: JIF and JPE are matched but not named
    // in the JPEG entry.
    EXPECT_EQ(pairs[17].patterns.ToUtf8(), CString(u"*.JPG;*.JPEG;*.JIF;*.JPE").ToUtf8());
    EXPECT_EQ(pairs.back().patterns.ToUtf8(), CString(u"*.*").ToUtf8());
}

TEST(FileDialogs, WrittenFormatsAndSingleTextFiltersAreExact)
{
    // Whole strings are compared here because splitting would hide details that differ between
    // types. Type 2 has lower-case patterns and a space before each bracket, where type 0 has
    // "TARGA Images(" without one, and type 55367 ends in a single bar while the other two end in
    // a double one.
    const struct {
        int type;
        const char16_t* expected;
    } cases[] = {
        {2, u"Windows BMP (*.BMP;*.RLE;*.DIB)|*.bmp;*.rle;*.dib|CompuServe GIF (*.GIF)|*.gif|Radiance HDR Images "
            u"(*.HDR)|*.hdr|JPEG 2000 Images (*.JP2;*.J2K;*.J2C)|*.jp2;*.j2k;*.j2c|JPEG Images "
            u"(*.JPG;*.JPEG)|*.jpg;*.jpeg;*.jif;*.jpe|Portable Float Map Images (*.PFM)|*.pfm|Portable Network "
            u"Graphic (*.PNG)|*.png|Portable Bitmaps (*.PBM;*.PPM;*.PGM)|*.pbm;*.ppm;*.pgm|Photoshop PSD "
            u"(*.PSD)|*.psd|TARGA Images (*.TGA;*.TARGA)|*.tga;*.targa|TIFF Images (*.TIF;*.TIFF)|*.tif;*.tiff|Wireless "
            u"Bitmaps (*.WBMP;*.WAP;*.WBM)|*.wbmp;*.wap;*.wbm|XPixMap Images (*.XPM)|*.xpm||"},
        {55367, u"Windows Icon Files (*.ico)|*.ico|"},
        {155367, u"Windows Icon Files (*.ico)|*.ico|All Files (*.*)|*.*||"},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildFileFilter(c.type).ToUtf8(), CString(c.expected).ToUtf8()) << c.type;
}

TEST(FileDialogs, TheSaveDialogOffersTheFiltersExtensionInPlaceOfAKnownOne)
{
    const CString folder = MakeFolder(u"offer");
    // The index counts the filter's entries from 1, so index 3 of type 2 is BMP, GIF, then HDR,
    // and "Untitled" gets .hdr. In "b.png" the known extension is replaced by .ico; ".backup" is
    // not taken for an extension, so .ico is added after it.
    const struct {
        const char16_t* start;   // file name in the folder, or "" for none
        int filterType;
        int32_t index;
        const char16_t* offered;
    } cases[] = {
        {u"b.png", 155367, 1, u"b.ico"},
        {u"", 2, 3, u"Untitled.hdr"},
        {u"notes.backup", 55367, 1, u"notes.backup.ico"},
    };
    for (const auto& c : cases) {
        CString path = *c.start ? folder + u"\\" + c.start : CString();
        // With an empty path there is no folder in the name, so the directory setting is given the
        // test folder for this case.
        if (!*c.start) AppSettings.currentOpenDirectory = folder;
        // Declared outside the script's block because the step writes to it by reference and the
        // check reads it after the script is gone.
        CString shown;
        {
            // The first step reads the offered name while the dialog is still up, and only then
            // does the second cancel it. The name may sit in either of two controls, so the second
            // is asked when the first gives no text.
            DialogScript script({[&](HWND dialog) {
                                    WCHAR text[MAX_PATH] = {};
                                    ::GetDlgItemTextW(dialog, 0x47C, text, MAX_PATH);
                                    if (!*text) ::GetDlgItemTextW(dialog, 0x480, text, MAX_PATH);
                                    shown = text;
                                },
                                PressButton(IDCANCEL)});
            int32_t index = c.index;
            // Cancelling has to give FALSE; nothing is saved, as only the offered name matters
            // here.
            EXPECT_FALSE(PromptFileNameWithPreview(path, 0, c.filterType, u"", &index));
        }
        EXPECT_EQ(shown.ToUtf8(), CString(c.offered).ToUtf8());
    }
}

TEST(FileDialogs, TheSavedNameGetsTheChosenFiltersOrTheDefaultExtension)
{
    const CString folder = MakeFolder(u"save");
    // The first case has no default extension and takes PNG from entry 7 of type 2. In the second,
    // ".backup" does not count as an extension and .bmp is added. The third keeps .jpeg although
    // both the chosen filter and the default say something else.
    const struct {
        const char16_t* typed;
        const char16_t* defaultExt;
        int32_t index;   // of filter type 2: 7 is PNG, 1 BMP
        const char16_t* saved;
    } cases[] = {
        {u"picture", u"", 7, u"picture.png"},
        {u"picture.backup", u"bmp", 1, u"picture.backup.bmp"},
        {u"picture.jpeg", u"bmp", 7, u"picture.jpeg"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the folder found in it afterwards was put there by this dialog
        // and is not left from the case before.
        AppSettings.currentOpenDirectory.Empty();
        // A full path that differs from all the expected ones: the dialog has to replace the name
        // and keep the folder.
        CString path = folder + u"\\start.png";
        int32_t index = c.index;
        BOOL ok;
        {
            DialogScript script({TypeFileName(c.typed), PressButton(IDOK)});
            ok = PromptFileNameWithPreview(path, 0, 2, c.defaultExt, &index);
        }
        ASSERT_TRUE(ok) << Narrow(c.typed);
        EXPECT_EQ(path.ToUtf8(), (folder + u"\\" + c.saved).ToUtf8());
        // No step of the script touches the filter, so the index must come back as it went in.
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(AppSettings.currentOpenDirectory.ToUtf8(), folder.ToUtf8());
    }
}

TEST(FileDialogs, SeveralFilesComeInTheDialogsOrderAndTheImportFolderFollows)
{
    const CString folder = MakeFolder(u"several");
    // One byte is enough as content, because only names and paths are compared.
    for (const char16_t* name : {u"a.png", u"b.png", u"c.png"}) WriteFileBytes((folder + u"\\" + name).Str(), "x", 1);
    AppSettings.currentImportDirectory = folder;
    CStringArray files;
    // An entry from before the call shows that the picked files are added behind it and the array
    // is not cleared: one entry plus three files makes four.
    files.Add(u"kept");
    CString unused;
    BOOL ok;
    {
        // Several names are typed as quoted strings in one line. The order c, a, b is not
        // alphabetical, so a sorted result would be noticed.
        DialogScript script({TypeFileName(u"\"c.png\" \"a.png\" \"b.png\""), PressButton(IDOK)});
        ok = PromptOpenFileNames(files, unused, 0, 1, u"bmp", nullptr);
    }
    ASSERT_TRUE(ok);
    ASSERT_EQ(files.GetSize(), 4);
    EXPECT_EQ(files[0].ToUtf8(), "kept");
    const char16_t* order[] = {u"c.png", u"a.png", u"b.png"};
    // Offset by one for the entry already there. Case is ignored, since Windows paths may come
    // back in another case.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(files[i + 1].CompareNoCase(folder + u"\\" + order[i]), 0) << files[i + 1].ToUtf8();
    EXPECT_EQ(AppSettings.currentImportDirectory.CompareNoCase(folder), 0);

    // Cancel changes nothing
    {
        // The same array is passed again, so its size staying at 4 shows that a cancelled dialog
        // neither adds nor clears.
        DialogScript script({PressButton(IDCANCEL)});
        EXPECT_FALSE(PromptOpenFileNames(files, unused, 0, 1, u"bmp", nullptr));
    }
    EXPECT_EQ(files.GetSize(), 4);
}

TEST(FileDialogs, OneFileOpenedTakesItsFolderAndStartsInThePathsFolder)
{
    const CString folder = MakeFolder(u"single");
    WriteFileBytes((folder + u"\\one.bmp").Str(), "x", 1);
    // The closing backslash leaves a folder without a file name, which serves as the starting
    // folder. The bare name "one.bmp" typed below must resolve against it and not against
    // lastFolder.
    CString path = folder + u"\\";
    // Set to a different folder so the last check can tell that it was overwritten.
    CString lastFolder = u"C:\\elsewhere";
    BOOL ok;
    {
        DialogScript script({TypeFileName(u"one.bmp"), PressButton(IDOK)});
        ok = PromptOpenFileName(path, lastFolder, 0, 1, u"bmp", nullptr);
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(path.CompareNoCase(folder + u"\\one.bmp"), 0) << path.ToUtf8();
    EXPECT_EQ(lastFolder.CompareNoCase(folder), 0) << lastFolder.ToUtf8();
}

namespace {

// Stands in for the application and records each path it is asked to open instead of loading it.
// RunFileOpenCommand takes no application argument, yet its calls arrive here, so the object has
// to live through both runs of the command.
class OpeningApp : public CWinApp {
public:
    OpeningApp() : CWinApp(u"FileDialogsTest") {}
    CDocument* OpenDocumentFile(LPCWSTR path) override
    {
        opened.push_back(path);
        folderWhenOpened.push_back(AppSettings.currentOpenDirectory);
        // No document is made; the command must go on to the next picked file all the same, as the
        // test expects three calls.
        return nullptr;
    }
    std::vector<CString> opened, folderWhenOpened;
};

}  // namespace

TEST(FileDialogs, FileOpenOpensEveryPickedFileInOrderAndKeepsTheLastFolder)
{
    const CString first = MakeFolder(u"open1");
    for (const char16_t* name : {u"x.ico", u"y.ico", u"z.ico"}) WriteFileBytes((first + u"\\" + name).Str(), "x", 1);
    AppSettings.currentOpenDirectory = first;
    // Starts at another value than the one picked, so finding 1 afterwards proves that the
    // dialog's choice was stored.
    g_openFilterIndex = 2;
    OpeningApp app;
    {
        // The steps run in this order: the filter is picked and the dialog's picture saved before
        // names are typed, and OK comes last because it closes the dialog.
        DialogScript script({PickFilter(1), [](HWND d) { SaveShownDialog(d, "dialog_file_open"); },
                            TypeFileName(u"\"y.ico\" \"z.ico\" \"x.ico\""), PressButton(IDOK)});
        RunFileOpenCommand();
    }
    // Stops the test on a wrong count, since the loop below indexes three entries.
    ASSERT_EQ(app.opened.size(), 3u);
    const char16_t* order[] = {u"y.ico", u"z.ico", u"x.ico"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(app.opened[i].CompareNoCase(first + u"\\" + order[i]), 0) << app.opened[i].ToUtf8();
    EXPECT_EQ(AppSettings.currentOpenDirectory.CompareNoCase(first), 0);
    EXPECT_EQ(g_openFilterIndex, 1);

    // the filter picked is remembered also when the dialog is cancelled
    {
        DialogScript script({PickFilter(5), PressButton(IDCANCEL)});
        RunFileOpenCommand();
    }
    EXPECT_EQ(g_openFilterIndex, 5);
    // Still the three files of the first run: a cancelled dialog opens nothing.
    EXPECT_EQ(app.opened.size(), 3u);
}
