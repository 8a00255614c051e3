// The Save routine shared by the image and icon documents (which DoSave it chooses, the
// missing-folder question) and the overwrite question for image files.
#include "tests/imageeditor/ImageEditorTestSupport.h"
#include "tests/support/TestProfile.h"
#include "common/PathUtils.h"
#include "fx/Document.h"
#include "imageeditor/AskOverwriteImage.h"
#include "imageeditor/DocumentSave.h"
#include "resources/imageeditor_ids.h"

namespace {

// A document whose DoSave only records how it was called.
class CRecordingDoc : public CDocument {
public:
    // Writes nothing to disk and reports success, so a FALSE from DoFileSave in these tests comes
    // from DoFileSave's own checks and not from the save itself.
    BOOL DoSave(LPCWSTR path, BOOL replace) override
    {
        ++calls;
        // A null path is the request to ask for a name. It is recorded separately because
        // savedPath becomes empty for null and for an empty string alike.
        askedForName = path == nullptr;
        savedPath = path ? CString(path) : CString();
        replaced = replace;
        return TRUE;
    }
    // Sets the base class's member directly, so a test can start from any path, even an empty one
    // or one whose folder is missing, without opening a file.
    void SetPath(const CString& path) { m_strPathName = path; }
    int calls = 0;
    bool askedForName = false;
    CString savedPath;
    BOOL replaced = FALSE;
};

CString TempFile(LPCWSTR name) { return CString(TestTempDir().c_str()) + u"\\" + name; }

}  // namespace

TEST(DocumentFileSaveTest, SavesToThePathOrAsksForANameAsTheFileAllows)
{
    const CString writable = TempFile(u"plain.png");
    const CString readOnly = TempFile(u"locked.png");
    const CString missingInFolder = TempFile(u"gone.png");
    ASSERT_TRUE(WriteFileBytes(u16(writable.GetString()), "x", 1));
    ASSERT_TRUE(WriteFileBytes(u16(readOnly.GetString()), "x", 1));
    // Must follow the write above: once the attribute is set, the file can no longer be opened for
    // writing.
    SetFileAttributesW(readOnly, FILE_ATTRIBUTE_READONLY);

    struct Case {
        const char* what;
        CString path;
        bool asks;
    } cases[] = {
        {"untitled", CString(), true},
        {"existing writable file", writable, false},
        {"read-only file", readOnly, true},
        {"missing file in an existing folder", missingInFolder, false},
    };
    // Declared outside the loop so that it collects the boxes of all the cases; the check after
    // the loop then shows that none of them asked or warned.
    MessageBoxAnswers boxes(1);
    for (const Case& c : cases) {
        // A new document for each case, so calls starts at 0 and the expected count of 1 belongs
        // to this case alone.
        CRecordingDoc doc;
        doc.SetPath(c.path);
        EXPECT_TRUE(DoFileSave(doc)) << c.what;
        EXPECT_EQ(doc.calls, 1) << c.what;
        EXPECT_EQ(doc.askedForName, c.asks) << c.what;
        // When a name is asked for, DoSave receives null and savedPath stays empty, so there is no
        // path to compare.
        if (!c.asks) {
            EXPECT_EQ(doc.savedPath, c.path) << c.what;
        }
        EXPECT_TRUE(doc.replaced) << c.what;
    }
    EXPECT_TRUE(boxes.Texts().empty());
    // Windows refuses to delete or overwrite a read-only file, so the attribute is removed to let
    // the temporary folder be cleared or used again.
    SetFileAttributesW(readOnly, FILE_ATTRIBUTE_NORMAL);
}

TEST(DocumentFileSaveTest, AMissingFolderIsCreatedOnYesAndRefusedOnNo)
{
    // Two nested levels, so that Yes may have to create a parent as well as the last folder.
    const CString folder = TempFile(u"made\\deeper");
    const CString path = folder + u"\\picture.png";
    {
        // The refusal has to come first: it leaves the folder missing, which is what makes the Yes
        // block below get its question.
        MessageBoxAnswers boxes(2);   // No
        CRecordingDoc doc;
        doc.SetPath(path);
        EXPECT_FALSE(DoFileSave(doc));
        EXPECT_EQ(doc.calls, 0);
        EXPECT_FALSE(FolderExists(folder));
        // The question names only the folder, while the warning that follows the refusal names the
        // whole document path.
        ASSERT_EQ(boxes.Texts().size(), 2u);
        EXPECT_NE(boxes.Texts()[0].find(u"does not exist"), u16::npos);
        EXPECT_NE(boxes.Texts()[0].find(folder.GetString()), u16::npos);
        EXPECT_EQ(boxes.Kinds()[0], kMessageKindQuestion);
        EXPECT_EQ(boxes.Texts()[1], u16(u"Unable to save the document \"") + path.GetString() + u"\".");
        EXPECT_EQ(boxes.Kinds()[1], kMessageKindWarning);
    }
    {
        MessageBoxAnswers boxes(1);   // Yes
        CRecordingDoc doc;
        doc.SetPath(path);
        EXPECT_TRUE(DoFileSave(doc));
        EXPECT_TRUE(FolderExists(folder));
        EXPECT_EQ(doc.calls, 1);
        EXPECT_EQ(doc.savedPath, path);
        // Just the question: a folder that was created brings no second box.
        EXPECT_EQ(boxes.Texts().size(), 1u);
    }
}

TEST(DocumentFileSaveTest, AFolderThatCannotBeMadeIsReported)
{
    // a file stands where the folder should be
    const CString blocker = TempFile(u"blocker");
    ASSERT_TRUE(WriteFileBytes(u16(blocker.GetString()), "x", 1));
    const CString path = blocker + u"\\sub\\picture.png";
    MessageBoxAnswers boxes(1);
    CRecordingDoc doc;
    doc.SetPath(path);
    EXPECT_FALSE(DoFileSave(doc));
    EXPECT_EQ(doc.calls, 0);
    ASSERT_EQ(boxes.Texts().size(), 2u);
    // Yes was answered, but a file cannot contain a folder, so creation fails. The message names
    // the folder without the picture's file name, and DoSave is not reached.
    EXPECT_EQ(boxes.Texts()[1], u16(u"Unable to create the folder \"") + (blocker + u"\\sub").GetString() + u"\".");
    EXPECT_EQ(boxes.Kinds()[1], kMessageKindWarning);
}

TEST(AskOverwriteImageTest, ShowsThePathSizeAndDateAndAnswersYesOrNo)
{
    PrepareDialogLook();
    const CString path = TempFile(u"overwrite me.bmp");
    // More than 999 bytes, so that the size text has to show its digit grouping, "1 500".
    std::vector<BYTE> bytes(1500, 7);
    ASSERT_TRUE(WriteFileBytes(u16(path.GetString()), bytes.data(), bytes.size()));

    for (int answer : {IDYES, IDNO}) {
        CString shownPath, shownSize, shownDate;
        // Runs while the dialog is open. The texts are copied out before the button press, because
        // the controls are gone once the dialog closes.
        DialogAnswers dialogs({[&](HWND dialog) {
            WCHAR text[MAX_PATH] = {};
            GetDlgItemTextW(dialog, IDC_OVERWRITE_PATH, text, MAX_PATH);
            shownPath = text;
            GetDlgItemTextW(dialog, IDC_OVERWRITE_SIZE, text, MAX_PATH);
            shownSize = text;
            GetDlgItemTextW(dialog, IDC_OVERWRITE_DATE, text, MAX_PATH);
            shownDate = text;
            if (answer == IDNO) ShotDialog(dialog, "dialog_1220_overwrite_image");
            Press(answer)(dialog);
        }});
        EXPECT_EQ(AskOverwriteImageFile(path), answer);
        EXPECT_EQ(shownPath, path);
        EXPECT_EQ(shownSize.Left(6), CString(u"Size: "));
        EXPECT_NE(shownSize.Find(u"1 500"), -1) << Narrow(shownSize.GetString());
        // The date depends on when the test runs, so only the 15-character label is compared
        // exactly; the length check then shows that something follows it.
        EXPECT_EQ(shownDate.Left(15), CString(u"Date Modified: "));
        EXPECT_GT(shownDate.GetLength(), 15);
    }
}
