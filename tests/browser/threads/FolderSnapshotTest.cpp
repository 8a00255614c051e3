// Folder snapshots and their comparison: what a snapshot holds, the change lines that real
// changes of a folder give, and the comparison checked against the plain scan it stands for.
#include "browser/threads/FolderSnapshot.h"
#include "tests/browser/threads/ThreadsTestSupport.h"
#include <functional>
#include <random>

using namespace threads_test;

namespace {

const int64_t kBaseTime = 1700000000;   // an even second: T and T + 1 share one DOS time slot

// Keeps the order of the list, which the tests of the sorting rely on.
std::vector<u16> Names(const FolderSnapshot& s)
{
    std::vector<u16> names;
    for (const FolderSnapshotEntry* e = s.First(); e; e = e->next) names.push_back(e->name);
    return names;
}

std::vector<u16> Lines(const FolderSnapshot& oldSnap, const FolderSnapshot& newSnap)
{
    CStringArray lines;
    FolderSnapshotCompare(oldSnap, newSnap, lines);
    return ToVector(lines);
}

// The letters sit at offset 102, where a MacBinary III header has its signature. The replacement
// is as long as what it replaces, so the size stays at 256 bytes.
std::string MacBinaryBytes()
{
    std::string bytes(256, '\0');
    bytes.replace(102, 4, "mBIN");
    return bytes;
}

// The comparison as a plain scan of the lists, the way the change lines are defined.
bool Same(const u16& a, const u16& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        // Folds only the letters A to Z, where adding 32 gives the small letter. That is enough
        // for the names used in these tests.
        if (x >= u'A' && x <= u'Z') x += 32;
        if (y >= u'A' && y <= u'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}
using Entry = std::pair<u16, uint32_t>;
// Walks both lists with one cursor each. Old {a, b} against new {b, c} goes like this: a is not
// ahead in the new list, giving "Da"; b is still ahead in the old list, so it waits; b then meets
// b, giving "Mb" only if the times differ; c is left over, giving "Nc".
std::vector<u16> ReferenceCompare(const std::vector<Entry>& oldList, const std::vector<Entry>& newList)
{
    std::vector<u16> out;
    size_t o = 0, n = 0;
    // Searches only from the given cursor on. Entries already passed do not count, which matters
    // when a name occurs more than once.
    auto occurs = [](const std::vector<Entry>& list, size_t from, const u16& name) {
        for (size_t i = from; i < list.size(); ++i)
            if (Same(list[i].first, name)) return true;
        return false;
    };
    while (o < oldList.size() && n < newList.size()) {
        if (Same(oldList[o].first, newList[n].first)) {
            // The line carries the old list's spelling, which can differ in case from the new one.
            if (oldList[o].second != newList[n].second) out.push_back(u"M" + oldList[o].first);
            ++o;
            ++n;
        } else if (occurs(newList, n, oldList[o].first)) {
            // The old name still comes later in the new list, so the new entry in front of it is
            // an addition and the old cursor waits.
            out.push_back(u"N" + newList[n].first);
            ++n;
        } else {
            out.push_back(u"D" + oldList[o].first);
            ++o;
            // The old cursor has already moved on here. If the new name is not ahead in the old
            // list either, it is reported at once, so renaming b.ico to c.ico gives "Db.ico"
            // directly followed by "Nc.ico". Otherwise it waits to be matched.
            if (!occurs(oldList, o, newList[n].first)) {
                out.push_back(u"N" + newList[n].first);
                ++n;
            }
        }
    }
    // The loop above ends when one list is used up, so at most one of these two loops adds
    // anything.
    for (; n < newList.size(); ++n) out.push_back(u"N" + newList[n].first);
    for (; o < oldList.size(); ++o) out.push_back(u"D" + oldList[o].first);
    return out;
}

std::vector<Entry> EntriesOf(const FolderSnapshot& s)
{
    std::vector<Entry> list;
    for (const FolderSnapshotEntry* e = s.First(); e; e = e->next) list.emplace_back(e->name, e->dosDateTime);
    return list;
}

}  // namespace

// The times 1 to 4 serve as labels here: they tell the two m.ico entries apart and show which was
// inserted first.
TEST(FolderSnapshot, InsertKeepsOrderAndPutsAnEqualNameBehindTheExistingOne)
{
    FolderSnapshot s;
    FolderSnapshotInsert(s, u"m.ico", 1);
    FolderSnapshotInsert(s, u"b.ico", 2);
    FolderSnapshotInsert(s, u"x.ico", 3);
    FolderSnapshotInsert(s, u"m.ico", 4);
    const std::vector<Entry> entries = EntriesOf(s);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(Narrow(entries[0].first), "b.ico");
    EXPECT_EQ(Narrow(entries[1].first), "m.ico");
    EXPECT_EQ(entries[1].second, 1u);
    EXPECT_EQ(Narrow(entries[2].first), "m.ico");
    EXPECT_EQ(entries[2].second, 4u) << "the later equal name goes behind the existing one";
    EXPECT_EQ(Narrow(entries[3].first), "x.ico");
}

// Covers removal from the front, middle and end of the list, and of its last remaining entry. An
// unknown name and a null name both return false and change nothing.
TEST(FolderSnapshot, RemoveTakesTheFirstEntryOfTheNameInAnyCase)
{
    FolderSnapshot s;
    FolderSnapshotInsert(s, u"a.ico", 1);
    FolderSnapshotInsert(s, u"m.ico", 2);
    FolderSnapshotInsert(s, u"m.ico", 3);
    FolderSnapshotInsert(s, u"z.ico", 4);
    uint32_t time = 0;
    EXPECT_TRUE(FolderSnapshotRemove(s, u"M.ICO", &time));
    // The time handed back is that of the entry removed. Getting 2 and not 3 proves that the first
    // of the two equal names went.
    EXPECT_EQ(time, 2u);
    EXPECT_TRUE(FolderSnapshotRemove(s, u"a.ico"));
    EXPECT_FALSE(FolderSnapshotRemove(s, u"q.ico"));
    EXPECT_FALSE(FolderSnapshotRemove(s, nullptr));
    const std::vector<Entry> entries = EntriesOf(s);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].second, 3u);
    EXPECT_EQ(Narrow(entries[1].first), "z.ico");
    EXPECT_TRUE(FolderSnapshotRemove(s, u"z.ico"));
    EXPECT_TRUE(FolderSnapshotRemove(s, u"m.ico"));
    EXPECT_TRUE(s.IsEmpty());
}

// A .bin file counts only for its content: junk.bin has the same size as real.bin but no
// signature, so it is left out. The extension may be in capitals, as pic.PNG shows.
TEST(FolderSnapshot, HoldsSubfoldersAndFilesOfKnownKindsOnly)
{
    const u16 dir = NewFolder(u"snap");
    ASSERT_TRUE(MakeFolder(dir + u"\\Sub"));
    ASSERT_TRUE(WriteText(dir + u"\\a.ico", "x"));
    ASSERT_TRUE(WriteText(dir + u"\\notes.txt", "x"));
    ASSERT_TRUE(WriteText(dir + u"\\junk.bin", std::string(256, 'j')));
    ASSERT_TRUE(WriteText(dir + u"\\real.bin", MacBinaryBytes()));
    ASSERT_TRUE(WriteText(dir + u"\\pic.PNG", "x"));

    FolderSnapshot s;
    FolderSnapshotTake(s, dir.c_str());
    // Both sides are sorted the same way, so this checks only which names are held. Their order is
    // checked on its own below.
    EXPECT_EQ(Join(Sorted(Names(s))), Join(Sorted({u"Sub", u"a.ico", u"real.bin", u"pic.PNG"})));
    // the list is in lstrcmpW order
    const std::vector<u16> names = Names(s);
    for (size_t i = 1; i < names.size(); ++i) EXPECT_LE(lstrcmpW(names[i - 1].c_str(), names[i].c_str()), 0);

    // a trailing backslash names the same folder; an empty path or a missing folder gives nothing
    FolderSnapshot withSlash;
    FolderSnapshotTake(withSlash, (dir + u"\\").c_str());
    EXPECT_EQ(Join(Names(withSlash)), Join(names));
    // The snapshot is full from the first call, so this also shows that taking it again drops the
    // old entries.
    FolderSnapshotTake(s, u"");
    EXPECT_TRUE(s.IsEmpty());
    FolderSnapshotTake(s, (dir + u"\\missing").c_str());
    EXPECT_TRUE(s.IsEmpty());
}

// A change made to a real folder between two snapshots, and the lines it gives.
struct FolderChangeCase {
    // Both functions receive the folder's path; before runs ahead of the first snapshot and change
    // between the two. The expected lines must be in the order the comparison gives them.
    const char* what;
    std::function<void(const u16&)> before;
    std::function<void(const u16&)> change;
    std::vector<u16> lines;
};

TEST(FolderSnapshot, ChangesOfARealFolderGiveTheirLines)
{
    // Makes a step that writes a file and then sets its time. The time must come second, because
    // writing stamps the file with the current time. The inner function returns nothing, as
    // ASSERT_TRUE requires, and a failure there leaves only that function.
    auto file = [](const char16_t* name, size_t size, int64_t time) {
        return [=](const u16& dir) {
            ASSERT_TRUE(WriteSized(dir + u"\\" + name, size));
            ASSERT_TRUE(SetLastWrite(dir + u"\\" + name, time));
        };
    };
    const FolderChangeCase cases[] = {
        {"a size change alone", file(u"a.ico", 10, kBaseTime), file(u"a.ico", 20, kBaseTime), {}},
        {"a second write within the same two-second slot", file(u"a.ico", 10, kBaseTime),
         file(u"a.ico", 10, kBaseTime + 1), {}},
        {"a write in a later slot", file(u"a.ico", 10, kBaseTime), file(u"a.ico", 10, kBaseTime + 2), {u"Ma.ico"}},
        {"a case-only rename with the same time", file(u"a.ico", 10, kBaseTime),
         [](const u16& dir) {
             ASSERT_TRUE(MoveFileW((dir + u"\\a.ico").c_str(), (dir + u"\\A.ICO").c_str()));
             // Sets the time again so that the case of the name is the only difference.
             ASSERT_TRUE(SetLastWrite(dir + u"\\A.ICO", kBaseTime));
         },
         {}},
        {"a rename", file(u"b.ico", 10, kBaseTime),
         [](const u16& dir) { ASSERT_TRUE(MoveFileW((dir + u"\\b.ico").c_str(), (dir + u"\\c.ico").c_str())); },
         {u"Db.ico", u"Nc.ico"}},
        {"a new text file", file(u"a.ico", 10, kBaseTime), [](const u16& dir) { WriteText(dir + u"\\read.txt", "x"); },
         {}},
        {"a new sub-folder", file(u"a.ico", 10, kBaseTime), [](const u16& dir) { MakeFolder(dir + u"\\New Folder"); },
         {u"NNew Folder"}},
        {"a new .bin that is not MacBinary", file(u"a.ico", 10, kBaseTime),
         [](const u16& dir) { WriteText(dir + u"\\x.bin", std::string(300, 'z')); }, {}},
        {"deleting every file",
         [&](const u16& dir) {
             file(u"a.ico", 1, kBaseTime)(dir);
             file(u"b.cur", 1, kBaseTime)(dir);
             file(u"c.png", 1, kBaseTime)(dir);
             // This file is created and deleted with the others, but a text file is not held in a
             // snapshot, so only three lines are expected.
             WriteText(dir + u"\\d.txt", "x");
         },
         [](const u16& dir) {
             for (const char16_t* n : {u"a.ico", u"b.cur", u"c.png", u"d.txt"}) DeleteFileW((dir + u"\\" + n).c_str());
         },
         {u"Da.ico", u"Db.cur", u"Dc.png"}},
    };
    for (const FolderChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const u16 dir = NewFolder(u"change");
        c.before(dir);
        FolderSnapshot before, after;
        FolderSnapshotTake(before, dir.c_str());
        c.change(dir);
        FolderSnapshotTake(after, dir.c_str());
        EXPECT_EQ(Join(Lines(before, after)), Join(c.lines));
        // the comparison leaves both snapshots as they were
        EXPECT_EQ(Lines(before, after), Lines(before, after));
    }
}

// The content is judged each time a snapshot is taken. The second snapshot leaves the file out, so
// rewriting it gives an "N" line and not an "M" line, although the file was there before.
TEST(FolderSnapshot, ABinFileShowsUpOnceRewrittenAsMacBinary)
{
    const u16 dir = NewFolder(u"macbin");
    FolderSnapshot first, second, third;
    FolderSnapshotTake(first, dir.c_str());
    ASSERT_TRUE(WriteText(dir + u"\\Icons.bin", std::string(300, 'q')));
    FolderSnapshotTake(second, dir.c_str());
    EXPECT_TRUE(Lines(first, second).empty());
    ASSERT_TRUE(WriteText(dir + u"\\Icons.bin", MacBinaryBytes()));
    FolderSnapshotTake(third, dir.c_str());
    EXPECT_EQ(Join(Lines(second, third)), "NIcons.bin");
}

TEST(FolderSnapshot, ComparisonGivesTheLinesOfThePlainScan)
{
    // random lists over a small alphabet, with case variants and repeated names, checked
    // against the scan of the rest of the lists that the lines are defined by
    std::mt19937 random(61);
    // Ten entries make eight names when case is ignored. With up to seven picks per list, repeated
    // names and case variants come up often.
    const char16_t* pool[] = {u"a", u"A", u"b", u"c", u"C", u"d", u"e", u"f", u"g", u"h"};
    for (int round = 0; round < 400; ++round) {
        FolderSnapshot oldSnap, newSnap;
        // Counts run from 0 to 7, so empty lists are covered too.
        const int oldCount = static_cast<int>(random() % 8), newCount = static_cast<int>(random() % 8);
        // Only two times are used, so equal names agree about half the time, and both matches and
        // "M" lines occur.
        for (int i = 0; i < oldCount; ++i) FolderSnapshotInsert(oldSnap, pool[random() % 10], random() % 2);
        for (int i = 0; i < newCount; ++i) FolderSnapshotInsert(newSnap, pool[random() % 10], random() % 2);
        // The scan reads the finished snapshots and not the random picks, so both comparisons work
        // on the same order, including that of equal names.
        const std::vector<u16> expected = ReferenceCompare(EntriesOf(oldSnap), EntriesOf(newSnap));
        ASSERT_EQ(Join(Lines(oldSnap, newSnap)), Join(expected))
            << "old " << Join(Names(oldSnap)) << " new " << Join(Names(newSnap));
    }
}
