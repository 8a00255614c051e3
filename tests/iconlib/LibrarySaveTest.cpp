// Saving and exporting a library: the Mac-origin question, a missing folder, Save As onto an
// existing file, failed writes that leave the old file as it was, closing with the question of
// the linked editors and of the changes, and exporting the selected icons.
#include "tests/iconlib/LibraryViewSupport.h"
#include "globals/AppGlobals.h"
#include "globals/IconDragState.h"
#include "iconeditor/IconDoc.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/formats/PeIcons.h"

namespace {

// Names of the icons a library file holds, as the program reads it.
std::vector<u16> FileNames(const u16& path)
{
    OwnedIcons icons;
    // An icon library is read by the same routine as an executable, so the names come from the
    // file itself and not from any open document.
    ExtractIconsFromExecutable(icons.icons, path.c_str());
    std::vector<u16> names;
    for (int i = 0; i < icons.Size(); ++i) names.push_back(icons[i]->m_strName.GetString());
    return names;
}

// The editor view of the linked-editor tests.
class CLinkedEditorView : public CView {
    // The document template creates its view and frame from their runtime classes, which works
    // only for classes with dynamic creation.
    DECLARE_DYNCREATE(CLinkedEditorView)
public:
    // OnDraw is pure virtual in CView; without this body the class could not be created.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CLinkedEditorView, CView)

class CLinkedEditorFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CLinkedEditorFrame)
};
IMPLEMENT_DYNCREATE(CLinkedEditorFrame, CMDIChildWnd)

}  // namespace

TEST(LibrarySave, AMacLibraryAsksBeforeItsFirstSave)
{
    PromptAnswers answers;
    LibraryFixture f;
    const u16 path = Temp(u"mac.icl");
    WriteLibrary(path, {u"a"});
    CFileIclDoc* doc = f.Open(&path);
    // The file itself is an ordinary library; setting the flag by hand is enough to bring up the
    // question.
    doc->m_bMacOrigin = TRUE;
    doc->SetModifiedFlag(TRUE);
    {
        MessageBoxAnswers boxes(2);   // No: nothing is saved
        EXPECT_FALSE(doc->OnSave());
        ASSERT_EQ(boxes.Texts().size(), 1u);
        // rfind with position 0 can match only at the start, so this tests the beginning of the
        // message and leaves the rest of its text free.
        EXPECT_EQ(boxes.Texts()[0].rfind(u"Unable to save as Macintosh Icon Library format", 0), 0u);
        // After No, the save dialog must not even appear.
        EXPECT_TRUE(PromptAnswers::savePrompted.empty());
    }
    const u16 target = Temp(u"mac-saved.icl");
    PromptAnswers::saveNames = {target};
    {
        MessageBoxAnswers boxes(1);   // Yes: Save As
        EXPECT_TRUE(doc->OnSave());
        EXPECT_EQ(boxes.Texts().size(), 1u);
    }
    EXPECT_EQ(u16(doc->GetPathName().GetString()), target);
    // Once saved under the new name the library no longer counts as a Mac one, which is why the
    // next OnSave shows no message.
    EXPECT_FALSE(doc->m_bMacOrigin);
    MessageBoxAnswers boxes(1);
    EXPECT_TRUE(doc->OnSave());
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(FileNames(target), std::vector<u16>{u"a"});
}

TEST(LibrarySave, AMissingFolderIsOfferedForCreation)
{
    const u16 folder = Temp(u"gone");
    const struct {
        int answer;     // 1 Yes, 2 No
        bool blocked;   // a file stands where the folder would go
        bool saved;
        const char16_t* second;   // the second message, or null
    } cases[] = {
        {1, false, true, nullptr},
        {2, false, false, u"Unable to save the document"},
        {1, true, false, u"Unable to create the folder"},
    };
    // Yes creates both missing levels and saves. No, or a folder that cannot be created, gives a
    // second message and leaves the library unsaved.
    for (const auto& c : cases) {
        PromptAnswers answers;
        LibraryFixture f;
        const u16 source = Temp(u"tosave.icl");
        WriteLibrary(source, {u"a"});
        CFileIclDoc* doc = f.Open(&source);
        RemoveDirectoryW((folder + u"\\deeper").c_str());
        // The file goes first, then the inner folder, then the outer one, since a folder can be
        // removed only when empty. This also clears what the case before left behind.
        DeleteFileW((folder + u"\\deeper\\lib.icl").c_str());
        RemoveDirectoryW((folder + u"\\deeper").c_str());
        // In the blocked case the name belongs to a plain file, which only DeleteFileW removes;
        // for a folder this call just fails.
        DeleteFileW(folder.c_str());
        RemoveDirectoryW(folder.c_str());
        if (c.blocked) {
            // With a file called "gone" in the way, no folder of that name can be made, nor
            // anything below it.
            ASSERT_TRUE(WriteFileBytes(folder, "x", 1));
        }
        const u16 target = folder + u"\\deeper\\lib.icl";
        // Points the open document at a path whose folder is missing, without a save dialog. FALSE
        // keeps the path out of the recent file list.
        doc->SetPathName(target.c_str(), FALSE);
        doc->SetModifiedFlag(TRUE);
        MessageBoxAnswers boxes(c.answer);
        // Comparing with FALSE turns the BOOL into a bool, so any nonzero result counts as saved.
        EXPECT_EQ(doc->OnSave() != FALSE, c.saved);
        ASSERT_GE(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0].rfind(u"The folder \"" + folder + u"\\deeper\" does not exist.", 0), 0u) << Narrow(boxes.Texts()[0]);
        if (c.second) {
            ASSERT_EQ(boxes.Texts().size(), 2u);
            EXPECT_EQ(boxes.Texts()[1].rfind(c.second, 0), 0u) << Narrow(boxes.Texts()[1]);
        }
        EXPECT_EQ(FileExists(target), c.saved);
        // A failed save must leave the library modified, or closing it would lose the changes
        // without a question.
        EXPECT_EQ(doc->IsModified() != FALSE, !c.saved);
        // Removes the blocking file; a folder made by the successful case stays until the next
        // clean-up.
        DeleteFileW(folder.c_str());
    }
}

TEST(LibrarySave, SaveAsOntoAnExistingFileAsksAndNoChoosesAgain)
{
    PromptAnswers answers;
    LibraryFixture f;
    const u16 source = Temp(u"saveas.icl"), existing = Temp(u"existing.icl"), other = Temp(u"other.icl");
    WriteLibrary(source, {u"new"});
    WriteLibrary(existing, {u"old"});
    // Must not exist, because the single overwrite answer below is meant for the other file.
    DeleteFileW(other.c_str());
    CFileIclDoc* doc = f.Open(&source);
    // The names are used up in turn: the first dialog picks the existing file, and after No the
    // second picks the free one.
    PromptAnswers::saveNames = {existing, other};
    PromptAnswers::overwrite = {IDNO};
    EXPECT_TRUE(doc->OnSaveAs());
    EXPECT_EQ(PromptAnswers::overwriteAsked, 1);
    // the dialog came back with the name chosen before
    ASSERT_EQ(PromptAnswers::savePrompted.size(), 2u);
    EXPECT_EQ(PromptAnswers::savePrompted[1], existing);
    EXPECT_EQ(FileNames(existing), std::vector<u16>{u"old"});
    EXPECT_EQ(FileNames(other), std::vector<u16>{u"new"});
    EXPECT_EQ(u16(doc->GetPathName().GetString()), other);
    // closing the question without an answer saves nothing
    PromptAnswers::saveNames = {existing};
    // Unlike No, Cancel ends the whole Save As and does not bring the dialog back, so one name is
    // enough here.
    PromptAnswers::overwrite = {IDCANCEL};
    EXPECT_FALSE(doc->OnSaveAs());
    EXPECT_EQ(FileNames(existing), std::vector<u16>{u"old"});
}

TEST(LibrarySave, AFailedSaveAsLeavesTheExistingFileAsItWas)
{
    PromptAnswers answers;
    LibraryFixture f;
    const u16 source = Temp(u"failing.icl"), existing = Temp(u"kept.icl");
    WriteLibrary(source, {u"new"});
    WriteLibrary(existing, {u"old"});
    std::vector<BYTE> before;
    ASSERT_TRUE(ReadFileBytes(existing, before));
    CFileIclDoc* doc = f.Open(&source);
    // another process holds the target open: it cannot be replaced
    HANDLE held = CreateFileW(existing.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The handle shares reading only, so until it is closed the file can be neither written,
    // deleted nor renamed.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    PromptAnswers::saveNames = {existing};
    PromptAnswers::overwrite = {IDYES};
    MessageBoxAnswers boxes(1);
    EXPECT_FALSE(doc->OnSaveAs());
    // Released before the first ASSERT that follows, which would otherwise leave the test with the
    // file still locked.
    CloseHandle(held);
    std::vector<BYTE> after;
    ASSERT_TRUE(ReadFileBytes(existing, after));
    // Compared byte for byte: a file that was cut short or partly written would show up here even
    // if its icons could still be read.
    EXPECT_EQ(after, before);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(u"(error code 011)"), u16::npos) << Narrow(boxes.Texts()[0]);
    // The document takes the new path only when the write succeeds, so a later Save still goes to
    // the source.
    EXPECT_EQ(u16(doc->GetPathName().GetString()), source);
}

TEST(LibrarySave, AnUntitledLibraryThatCannotBeWrittenStaysOpenAndModified)
{
    PromptAnswers answers;
    LibraryFixture f;
    CFileIclDoc* doc = f.Open(nullptr);
    OwnedIcons icons;
    icons.icons.Add(MakeIcon(u"a", 0, {{MakePatternRecord(16, 16, 4), false}}));
    f.ViewOf(doc)->GetList().AddGroup(icons[0]);
    doc->SetModifiedFlag(TRUE);
    PromptAnswers::saveChanges = IDYES;
    MessageBoxAnswers boxes(1);
    // SaveModified says whether closing may go on. Yes followed by a failed write has to count as
    // FALSE, or the library would close with its icons unsaved.
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(boxes.Texts().size(), 1u);   // the writer's message
    EXPECT_TRUE(doc->IsModified());
    PromptAnswers::saveChanges = IDCANCEL;
    EXPECT_FALSE(doc->SaveModified());
    // Only No gives the changes up, so closing may go on although nothing was written.
    PromptAnswers::saveChanges = IDNO;
    EXPECT_TRUE(doc->SaveModified());
}

TEST(LibrarySave, LinkedEditorsAreAskedAboutOnceAndCancelKeepsEverything)
{
    PromptAnswers answers;
    LibraryFixture f;
    // Real icon documents in a bare frame and view: the link lives in the document, so no working
    // editor window is needed.
    auto* editors = new CMultiDocTemplate(101, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CLinkedEditorFrame),
                                          RUNTIME_CLASS(CLinkedEditorView));
    // The application keeps the template in its list and deletes it at the end, so the test must
    // not.
    f.app.AddDocTemplate(editors);
    const u16 path = Temp(u"linked.icl");
    WriteLibrary(path, {u"a", u"b"});
    CFileIclDoc* doc = f.Open(&path);
    CFileIclView* view = f.ViewOf(doc);
    std::vector<CIconDoc*> linked;
    for (int i = 0; i < 2; ++i) {
        // Document, frame and first update are made step by step instead of through
        // OpenDocumentFile, so OnNewDocument does not run and the link can be set by hand.
        auto* editor = static_cast<CIconDoc*>(editors->CreateNewDocument());
        CFrameWnd* frame = editors->CreateNewFrame(editor, nullptr);
        ASSERT_TRUE(frame);
        editors->InitialUpdateFrame(frame, editor, TRUE);
        editor->m_sourceWindow = view;
        // The link holds the icon's serial number, not its place in the list, since a place
        // changes when icons are moved or deleted.
        editor->m_sourceIndex = view->GetList().GetGroup(i)->m_nSerial;
        editor->SetModifiedFlag(TRUE);
        linked.push_back(editor);
    }
    PumpMessages();
    EXPECT_EQ(view->CountLinkedEditors(TRUE), 2);
    PromptAnswers::saveAll = IDCANCEL;
    EXPECT_FALSE(doc->SaveModified());
    // Two editors have changes, but one question covers both.
    EXPECT_EQ(PromptAnswers::saveAllAsked, 1);
    EXPECT_EQ(view->CountLinkedEditors(TRUE), 2);
    // deleting asks the same question once; No closes the editors without their changes
    PromptAnswers::saveAll = IDNO;
    // Only the first icon is selected, yet after No both linked editors are closed, including the
    // one for the icon that stays.
    SelectOnly(view->GetList(), {0});
    view->SendMessage(WM_COMMAND, 32841);
    PumpMessages();
    // The counter runs on through the test: one question from closing and one from deleting make
    // 2.
    EXPECT_EQ(PromptAnswers::saveAllAsked, 2);
    EXPECT_EQ(view->CountLinkedEditors(FALSE), 0);
    EXPECT_EQ(view->GetList().GetCount(), 1);
}

TEST(LibrarySave, ExportWritesExactlyTheSelectedIconsAndAsksBeforeReplacing)
{
    PromptAnswers answers;
    LibraryFixture f;
    const u16 path = Temp(u"export-source.icl"), target = Temp(u"exported.icl");
    WriteLibrary(path, {u"a", u"b", u"c", u"d"});
    // A file left from an earlier run would bring up the overwrite question in the first export.
    DeleteFileW(target.c_str());
    CFileIclDoc* doc = f.Open(&path);
    CFileIclView* view = f.ViewOf(doc);
    SelectOnly(view->GetList(), {1, 3});
    PromptAnswers::exportName = target;
    view->SendMessage(WM_COMMAND, 32886);
    EXPECT_EQ(FileNames(target), (std::vector<u16>{u"b", u"d"}));
    const std::string listing = ListResources(target);
    // The two selected icons are numbered anew from 1, so 2 must be there and 3 must not. The
    // space after the number keeps 2 from matching 20.
    EXPECT_NE(listing.find("--type=14 --name=2 "), std::string::npos) << listing;
    EXPECT_EQ(listing.find("--type=14 --name=3 "), std::string::npos) << listing;
    // Export writes a separate file: the library neither becomes modified nor takes over the
    // exported path.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(u16(doc->GetPathName().GetString()), path);
    // onto an existing file: No brings the dialog back (the same name is chosen again), and
    // closing the question writes nothing
    SelectOnly(view->GetList(), {0});
    PromptAnswers::overwrite = {IDNO, IDCANCEL};
    view->SendMessage(WM_COMMAND, 32886);
    // The first export found no file and asked nothing, so both questions belong to this command:
    // No, the dialog again, then Cancel.
    EXPECT_EQ(PromptAnswers::overwriteAsked, 2);
    EXPECT_EQ(FileNames(target), (std::vector<u16>{u"b", u"d"}));
    PromptAnswers::overwrite = {IDYES};
    view->SendMessage(WM_COMMAND, 32886);
    // The file is replaced as a whole; b and d from the first export are gone.
    EXPECT_EQ(FileNames(target), std::vector<u16>{u"a"});
}

TEST(LibrarySave, MovingIconsOutOfALibraryCommitsItsLinkedEditorsFirst)
{
    PromptAnswers answers;
    LibraryFixture f;
    auto* editors = new CMultiDocTemplate(101, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CLinkedEditorFrame),
                                          RUNTIME_CLASS(CLinkedEditorView));
    f.app.AddDocTemplate(editors);
    const u16 sourcePath = Temp(u"move-source.icl"), targetPath = Temp(u"move-target.icl");
    WriteLibrary(sourcePath, {u"a", u"b"});
    WriteLibrary(targetPath, {u"t"});
    CFileIclDoc* source = f.Open(&sourcePath);
    CFileIclDoc* target = f.Open(&targetPath);
    CFileIclView* sourceView = f.ViewOf(source);
    auto* editor = static_cast<CIconDoc*>(editors->CreateNewDocument());
    CFrameWnd* frame = editors->CreateNewFrame(editor, nullptr);
    ASSERT_TRUE(frame);
    editors->InitialUpdateFrame(frame, editor, TRUE);
    editor->m_sourceWindow = sourceView;
    // Ties the editor to "a", the icon at index 0, which is the one dragged below.
    editor->m_sourceIndex = sourceView->GetList().GetGroup(0)->m_nSerial;
    editor->SetModifiedFlag(TRUE);
    static int s_indexes[3];
    s_indexes[0] = 0;
    // the drag record points at this test's array: it must not outlive the test, or the next
    // drag frees it
    struct DragReset {
        // Locals are destroyed in reverse order, so this runs before the fixture takes down the
        // list the record also points to.
        ~DragReset() { IconDragState = IconDragRecord(); }
    } dragReset;
    // Builds the whole record anew for each drop, since a drop may clear it.
    auto drag = [&] {
        IconDragState = IconDragRecord();
        IconDragState.kind = kDragLibraryView;
        IconDragState.sourceList = &sourceView->GetList();
        IconDragState.indexes = s_indexes;
        IconDragState.count = 1;
        IconDragState.viewIndex = -1;
        IconDragState.copy = FALSE;
    };
    // Cancel: nothing moves and the editor keeps its changes
    PromptAnswers::saveAll = IDCANCEL;
    drag();
    // The question comes from the source library, although the drop is made on the target, because
    // the icon would leave the source.
    f.ViewOf(target)->DropDraggedIcons();
    EXPECT_EQ(PromptAnswers::saveAllAsked, 1);
    EXPECT_EQ(ListNames(sourceView->GetList()), (std::vector<u16>{u"a", u"b"}));
    EXPECT_EQ(ListNames(f.ViewOf(target)->GetList()), std::vector<u16>{u"t"});
    EXPECT_EQ(sourceView->CountLinkedEditors(TRUE), 1);
    // No: the editor is closed without its changes, then the icon moves
    PromptAnswers::saveAll = IDNO;
    drag();
    f.ViewOf(target)->DropDraggedIcons();
    // Lets any messages left over from closing the editor run before the editors are counted.
    PumpMessages();
    EXPECT_EQ(sourceView->CountLinkedEditors(FALSE), 0);
    EXPECT_EQ(ListNames(sourceView->GetList()), std::vector<u16>{u"b"});
    // The index -1 puts the moved icon at the end, after t.
    EXPECT_EQ(ListNames(f.ViewOf(target)->GetList()), (std::vector<u16>{u"t", u"a"}));
}
