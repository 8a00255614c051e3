// Icons written back into a program file: the test program (three icons, a string table and raw
// data) with bytes appended after its sections is opened, one icon replaced and saved; the other
// icons, the other resources and the appended bytes survive, a failed save leaves the file as it
// was, and Save As leaves its source alone.
#include "tests/iconlib/IconLibTestSupport.h"
#include "iconlib/FileExeDoc.h"
#include "iconlib/ProgramFileIcons.h"
#include "globals/AppGlobals.h"
#include "ui/MessageBox.h"
#include <algorithm>
#include <map>
#include <set>

namespace {

const std::string kTail = "INSTALLER-PAYLOAD\x01\x02\x03 appended after the sections";

// The texts of the message boxes shown while the test runs.
std::vector<std::string> g_messages;

int KeepMessage(LPCWSTR text, int kind)
{
    g_messages.push_back((kind == kMessageKindError ? "" : "(not an error) ") + Narrow(text));
    return 1;
}

// A program document whose icon list the test holds, as the program view would; its messages
// are kept instead of shown.
class ProgramDoc : public CFileExeDoc {
public:
    ProgramDoc() : messages(g_messages)
    {
        g_messages.clear();
        m_previousHook = SetMessageBoxTestHook(KeepMessage);
    }
    ~ProgramDoc() override
    {
        SetMessageBoxTestHook(m_previousHook);
        DeleteContents();
    }
    // Opens the file and takes the icons into the list.
    bool Open(const u16& path)
    {
        if (!OnOpenDocument(path.c_str())) return false;
        list.icons.Append(m_groups);
        m_groups.RemoveAll();
        return true;
    }
    // Puts icon in place of the icon at index, as a replacement does: the new images have no ids
    // yet, the icon keeps the resource identity of the one it replaces and is marked modified.
    void Replace(int index, CIconGroup* icon)
    {
        CIconGroup* old = list[index];
        for (int i = 0; i < icon->GetImageCount(); ++i) icon->GetImage(i)->m_nResId = icon->GetImage(i)->m_nResLang = -1;
        icon->m_strResName = old->m_strResName;
        icon->m_nResId = old->m_nResId;
        icon->m_nResLang = old->m_nResLang;
        icon->m_bModified = 1;
        list.icons.SetAt(index, icon);
        delete old;
        SetModifiedFlag();
    }
    OwnedIcons list;
    const std::vector<std::string>& messages;

protected:
    void FillGroupsForSave() override { m_groups.Copy(list.icons); }
    // the question before overwriting is the window's; here the user always agrees
    BOOL ConfirmOverwrite(const CString&) override { return TRUE; }

private:
    MessageBoxTestHook m_previousHook = nullptr;
};

// The test program with the tail appended, copied to name.
u16 ProgramWithTail(const char16_t* name, const std::string& tail = kTail)
{
    std::vector<BYTE> bytes;
    EXPECT_TRUE(ReadFileBytes(BuildPath(u"pe-i686\\orviconprogram.exe"), bytes));
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    const u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
}

// The replacement icon: a 16 x 16 4-bit image and a 48 x 48 32-bit one.
CIconGroup* NewIcon()
{
    return MakeIcon(u"new", 0, {{MakePatternRecord(16, 16, 4), false}, {MakePatternRecord(48, 48, 32), false}});
}

std::vector<Bytes> ImageRecords(const CIconGroup& icon)
{
    std::vector<Bytes> records;
    for (int i = 0; i < icon.GetImageCount(); ++i) records.push_back(RecordBytes(*icon.GetImage(i)));
    return records;
}

std::set<int> ImageIds(const CIconGroup& icon)
{
    std::set<int> ids;
    for (int i = 0; i < icon.GetImageCount(); ++i) ids.insert(icon.GetImage(i)->m_nResId);
    return ids;
}

// The bytes of a resource of the file, empty when it is missing.
Bytes ResourceBytes(const u16& path, LPCWSTR type, LPCWSTR name)
{
    Bytes bytes;
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return bytes;
    if (HRSRC found = FindResourceW(module, name, type)) {
        const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
        if (data) bytes.assign(data, data + SizeofResource(module, found));
    }
    FreeLibrary(module);
    return bytes;
}

std::string AppendedText(const u16& path)
{
    std::vector<BYTE> data;
    DWORD length = 0;
    if (!FindAppendedData(path.c_str(), &data, &length)) return "";
    return std::string(data.begin(), data.end());
}

// g_saveAsInProgress raised for one scope.
struct SaveAsMode {
    SaveAsMode() { g_saveAsInProgress = TRUE; }
    ~SaveAsMode() { g_saveAsInProgress = FALSE; }
};

}  // namespace

TEST(FileExeDoc, OpensIconsNamesAndAppendedData)
{
    const u16 path = ProgramWithTail(u"open.exe");
    ProgramDoc doc;
    ASSERT_TRUE(doc.Open(path));
    EXPECT_EQ(doc.m_nFileKind, CFileExeDoc::kModule32Appended);
    EXPECT_EQ(std::string(doc.m_appendedData.begin(), doc.m_appendedData.end()), kTail);
    EXPECT_EQ(doc.m_strSourcePath, CString(path.c_str()));
    ASSERT_EQ(doc.list.Size(), 3);
    // the text-named group comes first; numbered groups are named with the title and their
    // place among all groups
    const char16_t* names[] = {u"APPICON", u"open 002", u"open 003"};
    size_t images = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(u16(doc.list[i]->m_strName.GetString()), u16(names[i]));
        EXPECT_EQ(doc.list[i]->m_nResLang, 0x409);
        EXPECT_EQ(doc.list[i]->m_bModified, 0);
        EXPECT_EQ(doc.list[i]->GetImageCount(), 4);
        images += static_cast<size_t>(doc.list[i]->GetImageCount());
    }
    EXPECT_EQ(u16(doc.list[0]->m_strResName.GetString()), u16(u"APPICON"));
    EXPECT_EQ(doc.list[1]->m_nResId, 1);
    EXPECT_EQ(doc.m_imageIds.size(), images);

    // without appended bytes the program is a plain 32-bit module
    ProgramDoc plain;
    ASSERT_TRUE(plain.Open(ProgramWithTail(u"plain.exe", "")));
    EXPECT_EQ(plain.m_nFileKind, CFileExeDoc::kModule32);
    EXPECT_TRUE(plain.m_appendedData.empty());

    // a file without icons does not open and says so
    ProgramDoc none;
    g_noIconFound = FALSE;
    EXPECT_FALSE(none.Open(BuildPath(u"pe-i686\\blankdll.dll")));
    EXPECT_TRUE(g_noIconFound);
    g_noIconFound = FALSE;
    ASSERT_EQ(none.messages.size(), 1u);
    EXPECT_EQ(none.messages[0], "The specified file does not contains icons or is invalid");
}

TEST(FileExeDoc, ReplacingOneIconKeepsEverythingElse)
{
    const u16 path = ProgramWithTail(u"replace.exe");
    const Bytes strings = ResourceBytes(path, RT_STRING, MAKEINTRESOURCEW(100 / 16 + 1));
    const Bytes raw = ResourceBytes(path, RT_RCDATA, MAKEINTRESOURCEW(7));
    ASSERT_FALSE(strings.empty());
    ASSERT_FALSE(raw.empty());
    ProgramDoc doc;
    ASSERT_TRUE(doc.Open(path));
    const std::vector<Bytes> kept0 = ImageRecords(*doc.list[0]), kept2 = ImageRecords(*doc.list[2]);
    const std::set<int> ids0 = ImageIds(*doc.list[0]), ids2 = ImageIds(*doc.list[2]), replacedIds = ImageIds(*doc.list[1]);
    doc.Replace(1, NewIcon());
    const std::vector<Bytes> fresh = ImageRecords(*doc.list[1]);

    ASSERT_TRUE(doc.SaveIconsToProgram(path.c_str()));
    EXPECT_TRUE(doc.messages.empty());
    EXPECT_FALSE(doc.IsModified());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(doc.list[i]->m_bModified, 0) << i;
    EXPECT_EQ(doc.m_groups.GetSize(), 0);

    // the new images took the lowest ids that the other icons do not hold
    std::set<int> expectedNew;
    for (int id = 1; expectedNew.size() < 2; ++id)
        if (!ids0.count(id) && !ids2.count(id)) expectedNew.insert(id);
    EXPECT_EQ(ImageIds(*doc.list[1]), expectedNew);
    EXPECT_EQ(doc.list[1]->GetImage(0)->m_nResLang, 0x409);
    EXPECT_EQ(doc.m_imageIds.size(), 10u);

    // the program's own reader: the two other icons as they were, the new one as given
    ProgramDoc reread;
    ASSERT_TRUE(reread.Open(path));
    ASSERT_EQ(reread.list.Size(), 3);
    EXPECT_EQ(ImageRecords(*reread.list[0]), kept0);
    EXPECT_EQ(ImageRecords(*reread.list[2]), kept2);
    EXPECT_EQ(ImageRecords(*reread.list[1]), fresh);
    EXPECT_EQ(ImageIds(*reread.list[1]), expectedNew);
    EXPECT_EQ(u16(reread.list[0]->m_strResName.GetString()), u16(u"APPICON"));
    EXPECT_EQ(AppendedText(path), kTail);
    EXPECT_EQ(ResourceBytes(path, RT_STRING, MAKEINTRESOURCEW(100 / 16 + 1)), strings);
    EXPECT_EQ(ResourceBytes(path, RT_RCDATA, MAKEINTRESOURCEW(7)), raw);

    // an independent reader: every image id in use is listed, the replaced ones no more
    const std::string listing = ListResources(path);
    std::set<int> inUse = ids0;
    inUse.insert(ids2.begin(), ids2.end());
    inUse.insert(expectedNew.begin(), expectedNew.end());
    for (int id : replacedIds) {
        const std::string line = "--type=3 --name=" + std::to_string(id) + " --language=1033";
        EXPECT_EQ(listing.find(line) != std::string::npos, inUse.count(id) != 0) << line << "\n" << listing;
    }
    for (int id : inUse) {
        const std::string line = "--type=3 --name=" + std::to_string(id) + " --language=1033";
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
    }
    for (const char* line : {"--type=14 --name='APPICON' --language=1033", "--type=14 --name=1 --language=1033",
                             "--type=14 --name=2 --language=1033", "--type=6 --name=7 --language=1033",
                             "--type=10 --name=7 --language=1033"})
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;

    // a second save, of the text-named icon, still leaves the appended bytes once at the end
    doc.Replace(0, NewIcon());
    ASSERT_TRUE(doc.SaveIconsToProgram(path.c_str()));
    EXPECT_EQ(AppendedText(path), kTail);
    ProgramDoc third;
    ASSERT_TRUE(third.Open(path));
    EXPECT_EQ(ImageRecords(*third.list[0]), fresh);
    EXPECT_EQ(ImageRecords(*third.list[2]), kept2);
}

TEST(FileExeDoc, FailedSaveLeavesTheFileAsItWas)
{
    struct {
        const char* what;
        int result;
        const char* message;   // the end of the message shown
    } cases[] = {
        {"an image without data", kProgramNoImageData, " (error code 105)"},
        {"an icon without a resource to go to", kProgramGroupFailed, " (error code 104)"},
        {"an empty list", kProgramNoIcons, " (error code 109)"},
        {"the file held open by another program", kProgramWriteFailed, "\nPlease try to use the command \"Save As\" specifying another filename."},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].what);
        const u16 path = ProgramWithTail(u"failing.exe");
        std::vector<BYTE> before, after;
        ASSERT_TRUE(ReadFileBytes(path, before));
        ProgramDoc doc;
        ASSERT_TRUE(doc.Open(path));
        const auto idsBefore = doc.m_imageIds.size();
        doc.Replace(1, NewIcon());
        HANDLE held = INVALID_HANDLE_VALUE;
        switch (c) {
        case 0: doc.list[1]->GetImage(1)->AttachRecord(nullptr, static_cast<DWORD>(doc.list[1]->GetImage(1)->m_nRecordSize)); break;
        case 1: doc.list[1]->m_nResId = -1; break;
        case 2:
            for (int i = 0; i < doc.list.Size(); ++i) delete doc.list[i];
            doc.list.icons.RemoveAll();
            break;
        case 3:
            held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            break;
        }
        EXPECT_FALSE(doc.SaveIconsToProgram(path.c_str()));
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        ASSERT_TRUE(ReadFileBytes(path, after));
        EXPECT_TRUE(after == before);
        ASSERT_EQ(doc.messages.size(), 1u);
        const std::string start = "Unable to save changes to file \"" + Narrow(path) + "\".";
        EXPECT_EQ(doc.messages[0], start + cases[c].message);
        EXPECT_EQ(doc.WriteIconsToProgram(path.c_str()), c == 3 ? kProgramSaved : cases[c].result);
        if (c == 3) continue;   // no longer held: the write went through
        // the document is as before the save: still modified, the ids of the file unchanged
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.m_imageIds.size(), idsBefore);
        if (doc.list.Size()) {
            EXPECT_EQ(doc.list[1]->m_bModified, 1);
            EXPECT_EQ(doc.list[1]->GetImage(0)->m_nResId, -1);
        }
    }
}

TEST(FileExeDoc, SaveAsLeavesTheSourceUntouched)
{
    const u16 source = ProgramWithTail(u"source.exe");
    const u16 copy = TestTempDir() + u"\\copy.exe";
    DeleteFileW(copy.c_str());
    std::vector<BYTE> before, after;
    ASSERT_TRUE(ReadFileBytes(source, before));
    ProgramDoc doc;
    ASSERT_TRUE(doc.Open(source));
    const std::vector<Bytes> kept = ImageRecords(*doc.list[0]);
    doc.Replace(2, NewIcon());
    const std::vector<Bytes> fresh = ImageRecords(*doc.list[2]);
    {
        SaveAsMode saveAs;
        ASSERT_TRUE(doc.SaveIconsToProgram(copy.c_str()));
    }
    ASSERT_TRUE(ReadFileBytes(source, after));
    EXPECT_TRUE(after == before);
    EXPECT_EQ(doc.m_strSourcePath, CString(copy.c_str()));
    ProgramDoc reread;
    ASSERT_TRUE(reread.Open(copy));
    EXPECT_EQ(ImageRecords(*reread.list[0]), kept);
    EXPECT_EQ(ImageRecords(*reread.list[2]), fresh);
    EXPECT_EQ(AppendedText(copy), kTail);

    // a source that is gone fails with its own code and creates nothing
    const u16 other = TestTempDir() + u"\\other.exe";
    doc.m_strSourcePath = (TestTempDir() + u"\\gone.exe").c_str();
    doc.Replace(2, NewIcon());
    {
        SaveAsMode saveAs;
        EXPECT_FALSE(doc.SaveIconsToProgram(other.c_str()));
    }
    ASSERT_EQ(doc.messages.size(), 1u);
    EXPECT_NE(doc.messages[0].find(" (error code 113)"), std::string::npos);
    EXPECT_FALSE(FileExists(other));
}
