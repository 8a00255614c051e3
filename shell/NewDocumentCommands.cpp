// The File commands that make, open and close documents.
#include "shell/NewDocumentCommands.h"
#include "shell/FileDialogs.h"
#include "shell/NewDocumentRequest.h"
#include "shell/NewDocumentRunners.h"
#include "shell/OpenOptions.h"
#include "shell/Welcome.h"
#include "fx/CmdUI.h"
#include "shell/dialogs/NewProjectDialog.h"
#include "common/PathUtils.h"
#include "fx/CommandIds.h"
#include "fx/DocTemplate.h"
#include "fx/Document.h"
#include "fx/FrameWnd.h"
#include "fx/MDIFrameWnd.h"
#include "fx/View.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "image/AlphaMask.h"
#include "image/PackedDib.h"
#include "ui/MessageBox.h"
#include "resources/docframes_ids.h"
#include <shellapi.h>
#include <vector>

// Carries out the File commands through one shared NewDocumentRequest: a command fills its fields,
// asks its questions and then asks a numbered document template for an untitled document. The
// request is global and outlives a command, so fields are reset once used; what is left in it
// steers the next File > New. Some of the commands that start from image files only fill the
// request and post a second command to the main window, which finishes the work from the message
// loop. Close All and Save All instead walk the documents of every template, those with a file
// first and the untitled ones after them.
ShellDocumentHooks g_shellDocumentHooks;
CString (*g_photoshopTemplateForCommand)(UINT id) = nullptr;

void CallHideWelcomeWindowHook()
{
    if (g_shellDocumentHooks.hideWelcomeWindow) g_shellDocumentHooks.hideWelcomeWindow();
}

namespace {

// Posted, not sent: the calling handler returns first, and the command arrives later from the
// message loop like a menu choice. Whatever the caller put into the request has to stay there
// until then.
void PostToMainWindow(UINT command)
{
    if (CWnd* main = AfxGetMainWnd()) ::PostMessageW(main->GetSafeHwnd(), WM_COMMAND, command, 0);
}

// Every document of every template, in template order.
std::vector<CDocument*> AllDocuments()
{
    // Callers loop over this copied list, so a save or a question in the middle does not disturb a
    // template's own list position. The pointers are plain and own nothing.
    std::vector<CDocument*> documents;
    CWinApp* app = AfxGetApp();
    if (!app) return documents;
    POSITION pos = app->GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = app->GetNextDocTemplate(pos);
        POSITION docPos = pTemplate->GetFirstDocPosition();
        while (docPos) documents.push_back(pTemplate->GetNextDoc(docPos));
    }
    return documents;
}

// The file may not be written: read-only, or its attributes cannot be read.
BOOL FileIsReadOnly(const CString& path, BOOL* attributesRead = nullptr)
{
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributesRead) *attributesRead = attributes != INVALID_FILE_ATTRIBUTES;
    // INVALID_FILE_ATTRIBUTES has all bits set, so it is tested by name; a file that was deleted
    // meanwhile therefore counts as read-only as well. A caller that must tell the two cases apart
    // passes attributesRead.
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

int AskSaveChanges(CDocument* pDoc)
{
    // An installed hook replaces the document's own question altogether. OnFileCloseAll acts on
    // IDCANCEL and IDYES and treats any other answer as No.
    if (g_shellDocumentHooks.askSaveChanges) return g_shellDocumentHooks.askSaveChanges(pDoc, pDoc->GetPathName());
    return pDoc->AskSaveChanges(pDoc->GetPathName());
}

void ActivateFrameOfDocument(CDocument* pDoc)
{
    ActivateDocumentFrame(GetFirstFrameOfDocument(pDoc));
}

// Applies nameSourcePath to projectName (the text before its last dot).
void TakeNameFromSourcePath()
{
    CNewDocumentRequest& request = NewDocumentRequest;
    // Without a path the name is left alone, which is why callers empty projectName first and
    // later take the next free name if it is still empty.
    if (request.nameSourcePath.IsEmpty()) return;
    request.projectName = StripExtension(GetFileNamePart(request.nameSourcePath));
    // The path serves one command only; left in place, it would name the following project too.
    // For "C:\Art\Logo.v2.png" the name is "Logo.v2".
    request.nameSourcePath.Empty();
}

// The image of the request as an opaque 32-bit image centred on a transparent square.
void PreparePresetImage(HGLOBAL image, BOOL square)
{
    CNewDocumentRequest& request = NewDocumentRequest;
    request.SetPresetImage(image);
    HGLOBAL converted = ConvertDibTo32Bits(request.presetImage.m_hDib);
    // When the conversion gives null the picture keeps its old form, and the bit-count test below
    // then leaves it unsquared unless it already had 32 bits.
    if (converted) request.presetImage.SetDib(converted);
    if (square && request.presetImage.GetBitCount() == 32) request.presetImage.MakeSquare();
}

// The several-images commands: empty the list and let the user pick the files.
BOOL PickImageFiles(UINT titleId)
{
    CNewDocumentRequest& request = NewDocumentRequest;
    // Emptied before the dialog, so that files picked for an earlier command do not join the new
    // choice.
    request.imageFiles.RemoveAll();
    CString folder;
    // An accepted dialog without any file counts as cancelled, because OnFileNewCommand recognises
    // this case by a list that is not empty.
    return PromptOpenFileNames(request.imageFiles, folder, titleId, 1, u"bmp", AfxGetMainWnd()) &&
           request.imageFiles.GetSize() > 0;
}

// Last step of the icon commands, called once the formats are settled. The preset image is cleared
// only after the template has run, since the request describes the new document during that call.
// Resetting creating and imageFiles is left to the callers.
void MakeIconProject(int templateNumber)
{
    CNewDocumentRequest& request = NewDocumentRequest;
    CallHideWelcomeWindowHook();
    if (request.projectName.IsEmpty()) TakeNextProjectName();
    NewDocumentFromTemplate(templateNumber);
    g_arrangePending = TRUE;
    request.ClearPresetImage();
}

// Shared by the four calls that open an icon item. With searchOpen a frame already linked to the
// item is activated, and failing that the new document is linked to its source; without it an
// unlinked document is made each time. The source fields are filled before the search and emptied
// on both paths.
void OpenItem(const IconItem& item, BOOL mac, BOOL searchOpen)
{
    CNewDocumentRequest& request = NewDocumentRequest;
    request.sourcePath = item.path;
    request.itemIndex = item.index;
    request.sourceObject = item.source;
    CFrameWnd* match = nullptr;
    // An item without a source window cannot be matched to an open document, so it goes straight
    // to a new one.
    if (searchOpen && item.source) {
        const HWND sourceWindow = item.source->GetSafeHwnd();
        CWnd* main = AfxGetMainWnd();
        CMDIFrameWnd* mdi = main ? dynamic_cast<CMDIFrameWnd*>(main) : nullptr;
        // the frames from the active one along the window order
        HWND child = nullptr;
        if (mdi && mdi->m_hWndMDIClient) {
            CMDIChildWnd* active = mdi->MDIGetActive();
            // With no active child the walk starts at the client's topmost child window.
            // GW_HWNDNEXT then goes down the window order, so the uppermost matching frame wins.
            child = active ? active->GetSafeHwnd() : ::GetWindow(mdi->m_hWndMDIClient, GW_CHILD);
        }
        for (; child && !match; child = ::GetWindow(child, GW_HWNDNEXT)) {
            // Only windows that already have a permanent frame object are considered; for any
            // other child the cast gives null and the tests below skip it.
            CFrameWnd* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child));
            CView* view = frame ? frame->GetActiveView() : nullptr;
            CDocument* doc = view ? view->GetDocument() : nullptr;
            const IIconItemLink* link = doc ? dynamic_cast<const IIconItemLink*>(doc) : nullptr;
            if (!link) continue;
            CString path;
            int32_t index = 0;
            CWnd* source = nullptr;
            link->GetIconItemLink(path, index, source);
            // The window handles are compared, not the object pointers. The path from the link
            // plays no part in the match.
            if (!source || source->GetSafeHwnd() != sourceWindow) continue;
            // Index 0 accepts any document linked to this source window; any other index must be
            // equal. Item 5 passes over a document linked to item 3, while item 0 would take it.
            if (item.index != 0 && index != item.index) continue;
            match = frame;
        }
    }
    if (match) {
        ActivateDocumentFrame(match);
        request.sourcePath.Empty();
    } else {
        // Read while the template makes the document, so it is set before the call and taken back
        // afterwards; otherwise the next unrelated document would be linked as well.
        request.linkToSource = searchOpen;
        request.kind = mac ? 1 : 0;
        CallHideWelcomeWindowHook();
        {
            // The inner block ends the wait cursor as soon as the document is made.
            CWaitCursor wait;
            NewDocumentFromTemplate(mac ? kTemplateMacIcon : kTemplateWindowsIcon);
        }
        g_arrangePending = TRUE;
        request.sourcePath.Empty();
        request.linkToSource = FALSE;
    }
    request.itemIndex = 0;
    request.sourceObject = nullptr;
}

// Takes over the image: after the call the caller must neither use nor free the handle. A null
// image returns before the welcome window is hidden, so a failed source changes nothing on screen.
void NewDocumentFromImage(HGLOBAL image, int templateNumber)
{
    if (!image) return;
    CNewDocumentRequest& request = NewDocumentRequest;
    CallHideWelcomeWindowHook();
    // Set only around the template call, because later requests for this or another template would
    // otherwise still be described as image documents.
    request.imageDocument = TRUE;
    request.image = image;
    NewDocumentFromTemplate(templateNumber);
    // the document owns the image from now on, also when it failed
    request.image = nullptr;
    request.imageDocument = FALSE;
    g_arrangePending = TRUE;
}

// Loads an image file into the request as an opaque 32-bit square image; FALSE (with the
// message) when it cannot be loaded.
BOOL LoadPresetImageFile(const CString& path)
{
    CNewDocumentRequest& request = NewDocumentRequest;
    // Dropped before loading, so that after a failure the request holds no picture and the next
    // File > New asks its normal questions.
    request.ClearPresetImage();
    request.presetImage.Load(path);
    if (request.presetImage.IsEmpty()) {
        AppMessageBox(IDS_IMAGE_LOAD_FAILED, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    HGLOBAL converted = ConvertDibTo32Bits(request.presetImage.m_hDib);
    if (converted) request.presetImage.SetDib(converted);
    // The border added around the picture is transparent, which needs the alpha channel of a
    // 32-bit image. A picture that could not be converted is still accepted, in its own shape.
    if (request.presetImage.GetBitCount() == 32) request.presetImage.MakeSquare();
    return TRUE;
}

// Returns a copy that the caller owns, or null when the clipboard cannot be opened or holds no
// usable picture. The formats are tried from the private one through CF_DIB to CF_BITMAP, each
// only when the one before gave no copy.
HGLOBAL ReadClipboardImage()
{
    if (!::OpenClipboard(nullptr)) return nullptr;
    HGLOBAL copy = nullptr;
    const UINT privateFormat = ::RegisterClipboardFormatW(u"Quelvar DIB32 Data");
    // The clipboard keeps ownership of the handles it returns, so the block must be copied before
    // the clipboard is closed.
    if (HANDLE data = ::GetClipboardData(privateFormat)) copy = CopyDibBlock(static_cast<HGLOBAL>(data));
    if (!copy)
        if (HANDLE data = ::GetClipboardData(CF_DIB)) copy = CopyDibBlock(static_cast<HGLOBAL>(data));
    if (!copy) {
        if (HANDLE bitmap = ::GetClipboardData(CF_BITMAP))
            copy = BitmapToDib(static_cast<HBITMAP>(bitmap), static_cast<HPALETTE>(::GetClipboardData(CF_PALETTE)));
    }
    ::CloseClipboard();
    return copy;
}

BOOL WriteUtf8File(const CString& path, const CString& text)
{
    // CREATE_ALWAYS empties an existing file at once, so a failed write does not bring back the
    // old contents.
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    // The three leading bytes are the UTF-8 byte order mark, which lets the reading program
    // recognise the encoding of letters outside ASCII in a path.
    std::string bytes = "\xEF\xBB\xBF" + text.ToUtf8();
    DWORD written = 0;
    // A write that stored fewer bytes than asked counts as a failure too.
    const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    ::CloseHandle(file);
    return ok;
}

}  // namespace

CDocTemplate* GetDocTemplateByNumber(int n)
{
    CWinApp* app = AfxGetApp();
    if (!app || n < 1) return nullptr;
    POSITION pos = app->GetFirstDocTemplatePosition();
    // The count follows the order of registration, so the DocumentTemplateNumber values hold only
    // while that order is kept. With ten templates, 10 gives the last one and 11 runs off the list
    // to null.
    for (int i = 1; pos; ++i) {
        CDocTemplate* pTemplate = app->GetNextDocTemplate(pos);
        if (i == n) return pTemplate;
    }
    return nullptr;
}

int GetDocTemplateNumber(const CDocTemplate* pTemplate)
{
    CWinApp* app = AfxGetApp();
    if (!app || !pTemplate) return 0;
    POSITION pos = app->GetFirstDocTemplatePosition();
    // The call both returns a template and moves pos on, so i has to step with it: a match on the
    // second call returns 2, the number that GetDocTemplateByNumber would turn back into the same
    // template.
    for (int i = 1; pos; ++i)
        if (app->GetNextDocTemplate(pos) == pTemplate) return i;
    return 0;
}

CDocument* NewDocumentFromTemplate(int n)
{
    CDocTemplate* pTemplate = GetDocTemplateByNumber(n);
    // The null path is what asks for an untitled document instead of opening a file.
    return pTemplate ? pTemplate->OpenDocumentFile(nullptr, TRUE) : nullptr;
}

CDocument* OpenDocumentWithTemplate(int n, LPCWSTR path)
{
    CDocTemplate* pTemplate = GetDocTemplateByNumber(n);
    return pTemplate ? pTemplate->OpenDocumentFile(path, TRUE) : nullptr;
}

CFrameWnd* GetFirstFrameOfDocument(CDocument* pDoc)
{
    if (!pDoc) return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    // A document shown in several windows is represented by its first view alone; one without
    // views gives null, which ActivateDocumentFrame accepts.
    CView* view = pos ? pDoc->GetNextView(pos) : nullptr;
    return view ? view->GetParentFrame() : nullptr;
}

void ActivateDocumentFrame(CFrameWnd* pFrame)
{
    if (!pFrame || !pFrame->GetSafeHwnd()) return;
    // Activating an MDI child does not restore it from its minimised state, so this has to be done
    // separately.
    if (::IsIconic(pFrame->GetSafeHwnd())) ::ShowWindow(pFrame->GetSafeHwnd(), SW_RESTORE);
    // An MDI child is activated through its MDI client window; any other frame is activated as a
    // window of its own.
    if (CMDIChildWnd* child = dynamic_cast<CMDIChildWnd*>(pFrame))
        child->MDIActivate();
    else
        pFrame->ActivateFrame();
}

// ----- questions

int AskProjectType()
{
    CNewDocumentRequest& request = NewDocumentRequest;
    // The question appears only while both switches are on; otherwise the type chosen last is the
    // answer.
    if (g_askNewDocumentOptions && AppSettings.chooseInitialIconSystem) {
        CDialNewIcon_Vista dialog;
        dialog.m_kind = g_currentProjectType;
        dialog.m_doNotPrompt = FALSE;
        // Cancel leaves the remembered type, the request and the setting untouched, even when the
        // "do not prompt" box was ticked.
        if (dialog.DoModal() != IDOK) return -1;
        g_currentProjectType = dialog.m_kind;
        request.kind = dialog.m_kind;
        AppSettings.chooseInitialIconSystem = !dialog.m_doNotPrompt;
        return dialog.m_kind;
    }
    request.kind = g_currentProjectType;
    return g_currentProjectType;
}

// Unlike AskProjectType, this writes the type to the request only after the format question has
// been accepted too. Cancelling that second question still keeps the remembered type and the
// prompt setting from the first dialog.
BOOL AskNewProject()
{
    int type = g_currentProjectType;
    if (g_askNewDocumentOptions && AppSettings.chooseInitialIconSystem) {
        CDialNewIcon_Vista dialog;
        dialog.m_kind = g_currentProjectType;
        dialog.m_doNotPrompt = FALSE;
        if (dialog.DoModal() != IDOK) return FALSE;
        AppSettings.chooseInitialIconSystem = !dialog.m_doNotPrompt;
        g_currentProjectType = dialog.m_kind;
        type = dialog.m_kind;
    }
    BOOL result = TRUE;
    // Types 2 and 3 have no format question here and succeed at once; OnFileNewCommand then runs
    // their own dialogs.
    if (type == 0)
        result = AskNewWindowsIconFormats();
    else if (type == 1)
        result = AskNewMacIconFormats();
    if (result) NewDocumentRequest.kind = type;
    return result;
}

BOOL AskNewWindowsIconFormats()
{
    // A name already set, for example from the source path, is kept; only an empty one is
    // replaced.
    if (NewDocumentRequest.projectName.IsEmpty()) TakeNextProjectName();
    return RunNewWindowsIconDialog(g_askNewDocumentOptions && AppSettings.chooseInitialWinIconFormat);
}

BOOL AskNewMacIconFormats()
{
    if (NewDocumentRequest.projectName.IsEmpty()) TakeNextProjectName();
    return RunNewMacIconDialog(g_askNewDocumentOptions && AppSettings.chooseInitialMacIconFormat);
}

// Returns TRUE when the project may be made. Without an installed dialog the answer is 0, the same
// as Cancel.
static BOOL RunFromImageDialog(BOOL mac)
{
    CNewDocumentRequest& request = NewDocumentRequest;
    if (request.projectName.IsEmpty()) TakeNextProjectName();
    const int answer =
        g_shellDocumentHooks.showNewIconFromImageDialog ? g_shellDocumentHooks.showNewIconFromImageDialog(mac) : 0;
    // Reset before the answer is looked at, so that a choice of other formats in an earlier run
    // does not carry over to this one.
    request.customFormats = FALSE;
    // Answer 3 leads on to the full format question, whose Cancel cancels the whole command. For a
    // Mac icon, 3 falls through to the last line and counts as Cancel.
    if (answer == 3 && !mac) {
        if (!AskNewWindowsIconFormats()) return FALSE;
        request.customFormats = TRUE;
        return TRUE;
    }
    return answer == 1;
}

BOOL RunNewIconFromImageDialog()
{
    return RunFromImageDialog(FALSE);
}

BOOL RunNewMacIconFromImageDialog()
{
    return RunFromImageDialog(TRUE);
}

// ----- commands

void OnFileNewCommand()
{
    CNewDocumentRequest& request = NewDocumentRequest;
    // Stays TRUE for the whole command, questions included. Every return below resets it first,
    // and a new way out must do the same.
    request.creating = TRUE;
    request.projectName.Empty();
    TakeNameFromSourcePath();

    // A waiting template comes before any picture or file list in the request, and no project
    // question is asked for it.
    if (request.pendingTemplate) {
        CZvTemplate* pTemplate = request.pendingTemplate;
        if (pTemplate->GetFormatCount() > 0) {
            if (request.projectName.IsEmpty()) TakeNextProjectName();
            CallHideWelcomeWindowHook();
            if (pTemplate->m_nTargetOs == kTargetWindows)
                NewDocumentFromTemplate(kTemplateWindowsIcon);
            else if (pTemplate->m_nTargetOs == kTargetMacintosh)
                NewDocumentFromTemplate(kTemplateMacIcon);
            g_arrangePending = TRUE;
            ::ReleaseCapture();
        } else {
            AppMessageBox(IDS_TEMPLATE_WITHOUT_FORMAT, MB_OK | MB_ICONINFORMATION);
        }
        // Deleted only now, after the document was made from it, and also after the message;
        // otherwise each later File > New would come back to the same template.
        request.DeletePendingTemplate();
        request.creating = FALSE;
        return;
    }

    int kind;
    if (request.imageFiles.GetSize() > 0) {
        // The project type was already asked by OnNewIconFromSeveralImages, before it posted this
        // command.
        kind = request.kind;
    } else if (!request.presetImage.IsEmpty()) {
        if (request.fromImageKind == 2 || request.fromImageKind == 3) {
            // A picture for an image project or a strip: the picture becomes the new image
            // project, which is what a strip of one picture would hold as well.
            HGLOBAL image = CopyDibBlock(request.presetImage.m_hDib);
            // The order matters: the picture was copied above, because clearing the preset image
            // gives up the original. The copy then passes to the new document.
            request.ClearPresetImage();
            request.imageFiles.RemoveAll();
            request.kind = request.fromImageKind;
            if (request.projectName.IsEmpty()) TakeNextProjectName();
            NewImageDocumentFromImage(image);
            request.creating = FALSE;
            return;
        }
        // Kinds 2 and 3 were dealt with above, so 0 means a Windows icon here and the remaining
        // case a Mac icon.
        const BOOL ok = request.fromImageKind == 0 ? RunNewIconFromImageDialog() : RunNewMacIconFromImageDialog();
        if (!ok) {
            // A picture left behind after Cancel would bring up this dialog again at the next File
            // > New.
            request.ClearPresetImage();
            request.creating = FALSE;
            return;
        }
        request.kind = request.fromImageKind;
        kind = request.kind;
    } else {
        if (!AskNewProject()) {
            request.creating = FALSE;
            return;
        }
        kind = request.kind;
    }

    if (kind == 2 || kind == 3) {
        if (kind == 2)
            OnNewImageProject();
        else
            OnNewImageStrip();
        // Both handlers return nothing, so a cancelled dialog looks the same as a finished one
        // here, and the request is cleaned either way.
        request.ClearPresetImage();
        request.imageFiles.RemoveAll();
        request.creating = FALSE;
        return;
    }
    MakeIconProject(kind == 1 ? kTemplateMacIcon : kTemplateWindowsIcon);
    request.imageFiles.RemoveAll();
    request.creating = FALSE;
}

// The short form of File > New for a system that is already known: it asks the format question
// only and does not look at a waiting template or the picked image files.
static void NewIconProjectCommand(BOOL mac)
{
    CNewDocumentRequest& request = NewDocumentRequest;
    request.creating = TRUE;
    request.projectName.Empty();
    TakeNameFromSourcePath();
    if (!(mac ? AskNewMacIconFormats() : AskNewWindowsIconFormats())) {
        request.creating = FALSE;
        return;
    }
    MakeIconProject(mac ? kTemplateMacIcon : kTemplateWindowsIcon);
    request.creating = FALSE;
}

void OnNewWindowsIconProject()
{
    NewIconProjectCommand(FALSE);
}

void OnNewMacIconProject()
{
    NewIconProjectCommand(TRUE);
}

void OnNewImageProject()
{
    CNewDocumentRequest& request = NewDocumentRequest;
    TakeNextProjectName();
    // Cancel returns before the welcome window is hidden and before imageDocument is set, so there
    // is nothing to undo.
    if (!RunNewImageDialog()) return;
    CallHideWelcomeWindowHook();
    request.imageDocument = TRUE;
    NewDocumentFromTemplate(kTemplateImageProject);
    request.imageDocument = FALSE;
    g_arrangePending = TRUE;
}

void OnNewImageStrip()
{
    CNewDocumentRequest& request = NewDocumentRequest;
    TakeNextProjectName();
    if (RunNewImageStripDialog()) {
        CallHideWelcomeWindowHook();
        request.strip = TRUE;
        NewDocumentFromTemplate(kTemplateImageStrip);
        request.strip = FALSE;
        g_arrangePending = TRUE;
    }
    // Done after Cancel as well: a list left over from OnNewStripFromSeveralImages would make the
    // next File > New skip its questions and use those files.
    request.imageFiles.RemoveAll();
}

void OnNewIconFromImage()
{
    CString path;
    if (!PromptOpenFileName(path, AppSettings.currentImportDirectory, IDS_NEW_ICON_FROM_IMAGE_TITLE, 1, u"bmp",
                            AfxGetMainWnd()))
        return;
    // Loaded before the type is asked, so that an unreadable file ends the command without a
    // needless question.
    if (!LoadPresetImageFile(path)) return;
    const int type = AskProjectType();
    if (type < 0) {
        // nothing is made, and nothing is left behind for the next File > New
        NewDocumentRequest.ClearPresetImage();
        return;
    }
    // Read by OnFileNewCommand when the posted command arrives. Type 1, for example, leads there
    // to the Mac from-image dialog and then to template 2.
    NewDocumentRequest.fromImageKind = type;
    PostToMainWindow(ID_FILE_NEW);
}

void NewIconFromImageFile(int mac)
{
    CString path;
    if (!PromptOpenFileName(path, AppSettings.currentImportDirectory, IDS_NEW_ICON_FROM_IMAGE_TITLE, 1, u"bmp",
                            AfxGetMainWnd()))
        return;
    if (!LoadPresetImageFile(path)) return;
    // The caller has already chosen the system, so the type question is left out; the rest runs as
    // in OnNewIconFromImage.
    NewDocumentRequest.fromImageKind = mac;
    PostToMainWindow(ID_FILE_NEW);
}

void OnNewIconFromSeveralImages()
{
    if (!PickImageFiles(IDS_NEW_ICON_FROM_SEVERAL_TITLE)) return;
    const int type = AskProjectType();
    if (type < 0) {
        // Files left in the list would be taken for a finished choice by the next File > New.
        NewDocumentRequest.imageFiles.RemoveAll();
        return;
    }
    NewDocumentRequest.fromImageKind = type;
    PostToMainWindow(ID_FILE_NEW);
}

void OnNewStripFromSeveralImages()
{
    if (!PickImageFiles(IDS_NEW_STRIP_FROM_SEVERAL_TITLE)) return;
    // Goes straight to the strip command, with no type question. OnNewImageStrip empties the list
    // when it is done.
    PostToMainWindow(ID_NEW_IMAGE_STRIP);
}

void OnNewIconFromClipboard()
{
    HGLOBAL image = ReadClipboardImage();
    if (!image) return;
    const int type = AskProjectType();
    // The clipboard copy still belongs to this function at this point, so Cancel has to free it;
    // after that it is handed to the request.
    if (type < 0) {
        ::GlobalFree(image);
        return;
    }
    NewDocumentRequest.fromImageKind = type;
    PreparePresetImage(image, TRUE);
    // Called directly, so the prepared picture is used at once and not through a posted command.
    OnFileNewCommand();
}

void OnFileNewIconLibrary()
{
    g_macBlockList = nullptr;
    CallHideWelcomeWindowHook();
    NewDocumentFromTemplate(kTemplateIconLibrary);
    g_arrangePending = TRUE;
}

void OnNewFileBrowser()
{
    CallHideWelcomeWindowHook();
    {
        CWaitCursor wait;
        NewDocumentFromTemplate(kTemplateFileBrowser);
    }
    g_arrangePending = TRUE;
}

void OnInternetBrowser()
{
    // the maker's site is the setting "WebSiteAddress", which the program ships empty
    OpenHttpsAddress(AppSettings.webSiteAddress);
}

void OpenIconItem(const IconItem& item)
{
    OpenItem(item, FALSE, TRUE);
}

void OpenMacIconItem(const IconItem& item)
{
    OpenItem(item, TRUE, TRUE);
}

void OpenIconItemAsNew(const IconItem& item)
{
    OpenItem(item, FALSE, FALSE);
}

void OpenMacIconItemAsNew(const IconItem& item)
{
    OpenItem(item, TRUE, FALSE);
}

void NewImageDocumentFromImage(HGLOBAL image)
{
    NewDocumentFromImage(image, kTemplateImageProject);
}

void NewBitmapDocumentFromImage(HGLOBAL image)
{
    NewDocumentFromImage(image, kTemplateBitmap);
}

BOOL OpenPhotoshopTemplate(LPCWSTR templatePath)
{
    const CString dataFolder = g_shellDocumentHooks.appDataFolder ? g_shellDocumentHooks.appDataFolder() : CString();
    const CString scriptPath = dataFolder + u"Templates\\OpenTemplate.jsx";
    const CString host =
        g_shellDocumentHooks.findPhotoshopProgram ? g_shellDocumentHooks.findPhotoshopProgram() : CString();
    // Checked first, so that without the host program no script is written.
    if (host.IsEmpty()) {
        AppMessageBox(IDS_PHOTOSHOP_NOT_FOUND, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    const CString base = RemoveExtension(templatePath);
    CString imagePath;
    // The picture lies beside the template under the same base name, and the first one found wins:
    // with both Box.png and Box.bmp present, Box.png is opened.
    for (const char16_t* extension : {u".psd", u".png", u".bmp"}) {
        if (FileExists(base + extension)) {
            imagePath = base + extension;
            break;
        }
    }
    if (imagePath.IsEmpty()) {
        CString format, text;
        format.LoadString(IDS_TEMPLATE_IMAGE_MISSING);
        text.Format(format, templatePath);
        AppMessageBoxText(text, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    CString forwardPath = imagePath;
    // A backslash starts an escape inside the script's quoted string, so "C:\new" would contain a
    // line break; the script accepts forward slashes in a path.
    forwardPath.Replace(u"\\", u"/");
    CString script;
    script += u"#target photoshop\n";
    script += u"app.bringToFront();\n";
    script += u"var fileRef = new File(\"" + forwardPath + u"\");\n";
    script += u"var theDoc = open (fileRef);\n";
    script += u"fileRef = null;\n";
    // The user goes on with a duplicate and the original is closed, so that saving the work does
    // not write over the template's picture.
    script += u"var newDoc = theDoc.duplicate();\n";
    script += u"theDoc.close();\n";
    script += u"newDoc.info.caption = \"Icon Project for Quelvar Orvanta\";\n";
    if (!WriteUtf8File(scriptPath, script)) return FALSE;
    ::ShellExecuteW(nullptr, u"open", host, u"\"" + scriptPath + u"\"", nullptr, SW_SHOWNORMAL);
    return TRUE;
}

void OnFileCloseAll()
{
    // Documents with a file: a modified one is asked about; one whose file may not be written
    // (read-only, or its attributes cannot be read) is asked about too, and Yes saves it under
    // another name, so that no change is dropped unasked.
    for (CDocument* pDoc : AllDocuments()) {
        if (pDoc->GetPathName().IsEmpty() || !pDoc->IsModified()) continue;
        const BOOL readOnly = FileIsReadOnly(pDoc->GetPathName());
        ActivateFrameOfDocument(pDoc);
        const int answer = AskSaveChanges(pDoc);
        // Cancel ends the whole command before anything is closed; documents saved up to then stay
        // saved. No simply moves on, and that document's changes are dropped at the end.
        if (answer == IDCANCEL) return;
        if (answer == IDYES) {
            // The null path makes the save ask for a new file name, since the document's own file
            // cannot be written; otherwise it is saved to its own path.
            const BOOL saved = readOnly ? pDoc->DoSave(nullptr) : pDoc->DoFileSave();
            if (!saved) return;
        }
    }
    // The list is gathered anew, as it may have changed during the first pass. Untitled documents
    // get no separate yes-or-no question here; a save that does not succeed ends the command with
    // all documents still open.
    for (CDocument* pDoc : AllDocuments()) {
        if (!pDoc->GetPathName().IsEmpty() || !pDoc->IsModified()) continue;
        ActivateFrameOfDocument(pDoc);
        if (!pDoc->DoFileSave()) return;
    }
    // Reached only when every question was answered. This closes without asking again, which is
    // why it must come last.
    if (CWinApp* app = AfxGetApp()) app->CloseAllDocuments(FALSE);
}

void OnFileSaveAll()
{
    for (CDocument* pDoc : AllDocuments()) {
        // A document whose file cannot be written is passed over without a question, unlike in
        // OnFileCloseAll, and stays modified.
        if (pDoc->GetPathName().IsEmpty() || !pDoc->IsModified() || FileIsReadOnly(pDoc->GetPathName())) continue;
        if (!pDoc->DoFileSave()) return;
    }
    for (CDocument* pDoc : AllDocuments()) {
        if (!pDoc->GetPathName().IsEmpty() || !pDoc->IsModified()) continue;
        // Brought to the front so that the user can see which untitled document is being saved.
        ActivateFrameOfDocument(pDoc);
        if (!pDoc->DoFileSave()) return;
    }
}

// ----- the command target

BEGIN_MESSAGE_MAP(CNewDocumentCommands, CCmdTarget)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_NEW_WINDOWS_ICON_PROJECT, OnNewWindowsIcon)
    ON_COMMAND(ID_NEW_MAC_ICON_PROJECT, OnNewMacIcon)
    ON_COMMAND(ID_NEW_IMAGE_PROJECT, OnNewImage)
    ON_COMMAND(ID_NEW_IMAGE_STRIP, OnNewStrip)
    ON_COMMAND(ID_NEW_ICON_FROM_IMAGE, OnIconFromImage)
    ON_COMMAND(ID_NEW_ICON_FROM_SEVERAL_IMAGES, OnIconFromSeveral)
    ON_COMMAND(ID_NEW_STRIP_FROM_SEVERAL_IMAGES, OnStripFromSeveral)
    ON_COMMAND(ID_NEW_ICON_FROM_CLIPBOARD, OnIconFromClipboard)
    ON_COMMAND(ID_NEW_ICON_LIBRARY, OnIconLibrary)
    ON_COMMAND(ID_NEW_FILE_BROWSER, OnFileBrowser)
    ON_COMMAND(ID_INTERNET_BROWSER, OnBrowser)
    ON_UPDATE_COMMAND_UI(ID_INTERNET_BROWSER, OnUpdateBrowser)
    ON_COMMAND(ID_FILE_CLOSE_ALL, OnCloseAll)
    ON_COMMAND(ID_FILE_SAVE_ALL, OnSaveAll)
    ON_COMMAND_EX_RANGE(ID_PHOTOSHOP_TEMPLATE_FIRST, ID_PHOTOSHOP_TEMPLATE_LAST,
                        OnPhotoshopTemplate)
END_MESSAGE_MAP()

void CNewDocumentCommands::OnUpdateBrowser(CCmdUI* pCmdUI)
{
    // disabled while no site address is set: the command would have nothing to open
    pCmdUI->Enable(IsHttpsAddress(AppSettings.webSiteAddress));
}

void CNewDocumentCommands::OnFileOpen()
{
    RunFileOpenCommand();
}

BOOL CNewDocumentCommands::OnPhotoshopTemplate(UINT id)
{
    // FALSE lets the command routing look for another handler. Once the lookup is installed the
    // command counts as handled, even when the id has no template file.
    if (!g_photoshopTemplateForCommand) return FALSE;
    const CString path = g_photoshopTemplateForCommand(id);
    if (!path.IsEmpty()) OpenPhotoshopTemplate(path);
    return TRUE;
}
