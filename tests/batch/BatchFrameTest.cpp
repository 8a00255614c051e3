// The frame the batch commands share: the enable rule, the nothing-found messages, the progress,
// the switches and cursor put back, and the compile log of what could not be done.
#include "tests/batch/BatchTestSupport.h"
#include "batch/BatchConvertIcons.h"
#include "batch/BatchCreateIcons.h"
#include "batch/BatchFrame.h"
#include "common/PathUtils.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "iconmodel/IconObjectOps.h"
#include "resources/batch_ids.h"

using namespace batchtest;

// The rule is walked as a table. With the list focused, one file or three enable the command,
// while a single folder or other item beside two files already disables it, and so does a
// selection without files.
TEST(BatchFrame, EnabledOnlyForFilesWithTheListFocused)
{
    struct Case {
        BOOL focus;
        int files, folders, others;
        BOOL enabled;
    } cases[] = {
        {TRUE, 1, 0, 0, TRUE},  {TRUE, 3, 0, 0, TRUE},  {FALSE, 3, 0, 0, FALSE},
        {TRUE, 0, 0, 0, FALSE}, {TRUE, 2, 1, 0, FALSE}, {TRUE, 2, 0, 1, FALSE},
    };
    for (const Case& c : cases) {
        BatchSelectionCounts counts;
        counts.files = c.files;
        counts.folders = c.folders;
        counts.others = c.others;
        EXPECT_EQ(IsBatchCommandEnabled(c.focus, counts), c.enabled) << c.files << c.folders << c.others << c.focus;
    }
    // The quick command takes no selection counts, so the focus alone decides here.
    EXPECT_TRUE(IsQuickBatchCommandEnabled(TRUE));
    EXPECT_FALSE(IsQuickBatchCommandEnabled(FALSE));
}

// The selections hold just files the command under test cannot use. It has to answer with one
// message of its own and return before it asks for options.
TEST(BatchFrame, NothingFoundSaysSoPerCommandAndShowsNoDialog)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"nothing_found");
    const u16 text = folder + u"\\notes.txt", png = folder + u"\\a.png", icns = folder + u"\\b.icns";
    WriteFileBytes(text, "x", 1);
    ASSERT_TRUE(SavePicture(png, 8, 8, 24));
    // Four signature bytes are enough, because this file is there to be turned down by the
    // commands that want Windows icons.
    WriteFileBytes(icns, "icns", 4);
    struct Case {
        const char* name;
        std::function<void(const CStringArray&)> run;
        std::vector<u16> selection;
        UINT message;
    } cases[] = {
        {"windows icons", [](const CStringArray& s) { BatchCreateIconsFromSelection(s, FALSE, nullptr); }, {text}, IDS_BATCH_NO_ICON_SOURCE},
        {"mac icons", [](const CStringArray& s) { BatchCreateIconsFromSelection(s, TRUE, nullptr); }, {text}, IDS_BATCH_NO_ICON_SOURCE},
        {"mac to windows", [](const CStringArray& s) { BatchConvertMacToWindows(s, nullptr); }, {png, text}, IDS_BATCH_NO_MAC_ICON},
        {"windows to mac", [](const CStringArray& s) { BatchConvertWindowsToMac(s, nullptr); }, {icns, png}, IDS_BATCH_NO_WINDOWS_ICON},
        {"normalize", [](const CStringArray& s) { BatchNormalizeIcons(s, nullptr); }, {png}, IDS_BATCH_NO_MAC_ICON},
        {"rewrite", [](const CStringArray& s) { BatchRewriteIconsInOrder(s); }, {icns}, IDS_BATCH_NO_WINDOWS_ICON},
    };
    for (const Case& c : cases) {
        Boxes boxes;
        ModalScript guard({}, CancelModalDialog);   // a dialog shown by mistake is cancelled
        c.run(Paths(c.selection));
        // The count is asserted first because the next line indexes the first text, and a silent
        // command would leave the list empty.
        ASSERT_EQ(boxes.Texts().size(), 1u) << c.name;
        EXPECT_EQ(boxes.Texts()[0], LoadString16(c.message)) << c.name;
        // No scripted step has run, so no options dialog came up before or after the message.
        EXPECT_EQ(guard.StepsRun(), 0u) << c.name;
    }
    // a.png was part of three of the selections, and none of those runs may have turned it into an
    // icon beside it.
    EXPECT_FALSE(FileExists(folder + u"\\a.ico"));
}

TEST(BatchFrame, ProgressRunsPerFileAndEverythingIsPutBack)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"frame_state");
    std::vector<u16> files;
    for (int i = 0; i < 4; ++i) {
        files.push_back(folder + u"\\p" + std::u16string(1, u'0' + i) + u".png");
        ASSERT_TRUE(SavePicture(files.back(), 16, 16, 32));
    }
    // The switch is global to the process. Its value is kept here and written back by the last
    // line, so that later tests find it unchanged.
    const BOOL savedProgress = g_progressEnabled;
    g_progressEnabled = TRUE;
    g_makingIconFromImage = FALSE;
    HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // SetCursor returns the cursor it replaced, not the new one. The variable therefore gets its
    // useful value here: the arrow that must be back after the run.
    before = GetCursor();
    RecordingSink sink;
    BOOL progressDuringRun = TRUE;
    HCURSOR cursorDuringRun = nullptr;
    // The state is sampled when the progress begins, since after the run both the switch and the
    // cursor have been put back and would show nothing.
    sink.onBegin = [&] {
        progressDuringRun = g_progressEnabled;
        cursorDuringRun = GetCursor();
    };
    Boxes boxes;
    RunBatchCreateIcons(Paths(files), FALSE);
    EXPECT_EQ(sink.begun, 1);
    EXPECT_EQ(sink.ended, 1);
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0], LoadString16(IDS_BATCH_CREATING_ICONS));
    // Four files give i * 100 / 4 for i from 0 to 3, so the steps are 0, 25, 50 and 75. A final
    // 100 is not sent as a step.
    EXPECT_EQ(sink.steps, (std::vector<UINT>{0, 25, 50, 75}));
    EXPECT_FALSE(progressDuringRun);
    EXPECT_EQ(cursorDuringRun, LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_TRUE(g_progressEnabled);
    EXPECT_FALSE(g_makingIconFromImage);
    // The saved handle must be cleared as well, not just the visible cursor restored.
    EXPECT_EQ(g_hSavedCursor, nullptr);
    EXPECT_EQ(GetCursor(), before);
    // every file went well: nothing is offered
    EXPECT_TRUE(boxes.Texts().empty());
    // Cutting the four characters of ".png" leaves the stem, so p0.png is expected to have p0.ico
    // beside it.
    for (const u16& f : files) EXPECT_TRUE(FileExists(f.substr(0, f.size() - 4) + u".ico"));
    g_progressEnabled = savedProgress;
}

TEST(BatchFrame, DamagedSourcesAreSkippedAndNamedInOneLogAtTheEnd)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchCorpus");
    const u16 folder = FreshFolder(u"corpus_batch");
    std::vector<u16> sources;
    for (const char16_t* sub : {u"ico", u"icns"}) {
        WIN32_FIND_DATAW found;
        const u16 pattern = CorpusPath(sub) + u"\\*.*";
        HANDLE h = FindFirstFileW(pattern.c_str(), &found);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        do {
            // The pattern also finds "." and "..", which carry the directory attribute and are
            // dropped here with real subfolders. In a do-while loop, continue goes to the
            // condition, so FindNextFileW still advances.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const u16 copy = folder + u"\\" + u16(found.cFileName);
            // The run writes beside its sources, so it works on copies and the corpus folder stays
            // as it was.
            CopyFileW((CorpusPath(sub) + u"\\" + u16(found.cFileName)).c_str(), copy.c_str(), FALSE);
            sources.push_back(copy);
        } while (FindNextFileW(h, &found));
        FindClose(h);
    }
    // a damaged file of our own: an ICO directory that points past the end
    const BYTE truncated[] = {0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 32, 0, 0x10, 0x27, 0, 0, 22, 0, 0, 0};
    // The single directory entry claims 0x2710 = 10000 bytes at offset 22, while the file is 22
    // bytes long, so its image begins where the file ends.
    const u16 damaged = folder + u"\\damaged.ico";
    WriteFileBytes(damaged, truncated, sizeof truncated);
    sources.push_back(damaged);

    BatchNormalizeOptions options;
    ReadBatchNormalizeOptions(options);
    options.writeOption = 1;   // new names beside the sources
    Boxes boxes;
    RunBatchNormalizeIcons(Paths(sources), options);
    ASSERT_EQ(boxes.LogOffers().size(), 1u);
    const u16& log = boxes.LogOffers()[0];
    int written = 0;
    for (const u16& source : sources) {
        const size_t dot = source.rfind(u'.');
        // The source occupies its own name, so the output takes the next free one: a.ico becomes
        // "a (2).ico".
        const u16 expected = source.substr(0, dot) + u" (2)" + source.substr(dot);
        const bool wrote = FileExists(expected);
        const bool logged = log.find(u16(GetFileNamePart(source.c_str()).GetString())) != u16::npos;
        // Exactly one of the two must hold: a source has its new file, or its name is in the log.
        // Both together, or neither, is a failure.
        EXPECT_NE(wrote, logged) << Narrow(source);
        written += wrote;
    }
    EXPECT_NE(log.find(u"damaged.ico"), u16::npos);
    // The check in the loop would also hold if all sources had been logged and none written, so a
    // minimum of written files is required.
    EXPECT_GT(written, 5);
}
