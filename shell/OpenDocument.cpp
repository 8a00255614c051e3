// The program's open routine.
#include "shell/OpenDocument.h"
#include "shell/NewDocumentCommands.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenDocumentQuestions.h"
#include "shell/OpenOptions.h"
#include "shell/TransferFileRead.h"
#include "common/CompileLog.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/SystemInfo.h"
#include "common/TempFiles.h"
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
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/MacBinary.h"
#include "iconmodel/templates/IconPackMacro.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "image/AlphaMask.h"
#include "image/PackedDib.h"
#include "ui/CompileMessages.h"
#include "ui/MessageBox.h"
#include "resources/docframes_ids.h"
#include <shellapi.h>
#include <map>

// Turns one string, a path, folder or address, into an open or activated document, or into a null
// result when another program, a posted command or the user's refusal ends the matter.
// OpenDocumentRoutine runs numbered steps and returns early wherever nothing is left to open; the
// helpers above it each settle one kind of file. Much of the state passes through globals:
// one-shot flags for strips and reloads, g_preloadedImage, and NewDocumentRequest, which must be
// filled before File > New is posted or a template opens. Documents that do open meet again at the
// end, where the recent lists, title and frame address are set.
OpenRoutineHooks g_openRoutineHooks;

namespace {

BOOL g_firstOpenDone = FALSE;
// Keyed by frame window. An entry whose window has gone stays until GetFrameAddress next looks it
// up.
std::map<HWND, CString> g_frameAddresses;

CString FormatText(UINT id, LPCWSTR argument)
{
    // The string resource must hold exactly one string placeholder, since argument is the only
    // value passed to Format.
    CString format, text;
    format.LoadString(id);
    text.Format(format, argument);
    return text;
}

void RefreshRecentLists()
{
    if (g_shellDocumentHooks.refreshRecentLists) g_shellDocumentHooks.refreshRecentLists();
}

void RemoveFromRecentAddresses(const CString& path)
{
    // At most one entry goes, the first that is equal ignoring case. The lists are refreshed even
    // when nothing matched.
    for (INT_PTR i = 0; i < g_recentAddresses.GetSize(); ++i) {
        if (g_recentAddresses[i].CompareNoCase(path) == 0) {
            g_recentAddresses.RemoveAt(i);
            break;
        }
    }
    RefreshRecentLists();
}

BOOL StartsWithNoCase(const CString& text, LPCWSTR prefix)
{
    const int n = lstrlenW(prefix);
    return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}

BOOL IsAddress(const CString& text)
{
    for (const char16_t* prefix : {u"http:", u"ftp:", u"www.", u"ftp.", u"https:"})
        if (StartsWithNoCase(text, prefix)) return TRUE;
    return FALSE;
}

BOOL IsDriveRoot(const CString& path)
{
    return path.GetLength() == 3 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
           path[1] == u':' && path[2] == u'\\';
}

void OpenInBrowser(const CString& target)
{
    ::ShellExecuteW(nullptr, u"open", target, nullptr, nullptr, SW_SHOWNORMAL);
}

// Every document frame in the MDI client, topmost first.
std::vector<CFrameWnd*> DocumentFrames()
{
    // GW_CHILD starts at the top of the Z order and GW_HWNDNEXT walks down it, which gives the
    // topmost-first order. Children that are not frames fail the cast and are skipped. Without an
    // MDI main window the list is empty.
    std::vector<CFrameWnd*> frames;
    CWnd* main = AfxGetMainWnd();
    CMDIFrameWnd* mdi = main ? dynamic_cast<CMDIFrameWnd*>(main) : nullptr;
    if (!mdi || !mdi->m_hWndMDIClient) return frames;
    for (HWND child = ::GetWindow(mdi->m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child))) frames.push_back(frame);
    return frames;
}

CDocument* FrameDocument(CFrameWnd* frame)
{
    // The active view's document comes first; the frame's own active document is used only when
    // there is no view. A null frame gives null.
    CView* view = frame ? frame->GetActiveView() : nullptr;
    return view ? view->GetDocument() : (frame ? frame->GetActiveDocument() : nullptr);
}

// A document that an open document has (exact path) or was downloaded from (the address).
CDocument* FindOpenDocument(const CString& path, BOOL address)
{
    // Finding a match also brings its frame forward, so callers only have to return the document.
    // Addresses are looked up by frame because a downloaded document has its path cleared at the
    // end of the open routine and could not be found by path.
    if (address) {
        for (CFrameWnd* frame : DocumentFrames())
            if (GetFrameAddress(frame->GetSafeHwnd()) == path)
                if (CDocument* doc = FrameDocument(frame)) {
                    ActivateDocumentFrame(frame);
                    return doc;
                }
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    if (!app) return nullptr;
    POSITION pos = app->GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = app->GetNextDocTemplate(pos);
        POSITION docPos = pTemplate->GetFirstDocPosition();
        while (docPos) {
            CDocument* doc = pTemplate->GetNextDoc(docPos);
            // Documents without a path are passed over, so untitled and downloaded ones never
            // match here.
            if (!doc->GetPathName().IsEmpty() && doc->GetPathName() == path) {
                ActivateDocumentFrame(GetFirstFrameOfDocument(doc));
                return doc;
            }
        }
    }
    return nullptr;
}

CDocument* OpenAsStrip(const CString& path)
{
    // The flag and the request's kind must be set before the template opens the path, as nothing
    // else tells it that a strip is wanted.
    g_openAsStrip = TRUE;
    CallHideWelcomeWindowHook();
    NewDocumentRequest.kind = 0;
    return OpenDocumentWithTemplate(kTemplateImageStrip, path);
}

// The cursor-file question and what follows it.
CDocument* OpenCursorFile(const CString& path)
{
    // Returns a document only when the file opens here as an image. Handing it to the external
    // editor returns null, which the open routine treats as nothing opened: no recent entry and no
    // frame to activate.
    CWinApp* app = AfxGetApp();
    int type = app ? static_cast<int>(app->GetProfileInt(u"specs", u"CursorEditionOpenType", 0)) : 0;
    BOOL noPrompt = app ? app->GetProfileInt(u"specs", u"CursorEditionOpenNoPrompt", 0) : 0;
    if (!noPrompt) {
        // A hook that is not installed counts as Cancel. The hook changes type and noPrompt in
        // place, and both are used below.
        if (!g_openRoutineHooks.askCursorEdition || !g_openRoutineHooks.askCursorEdition(type, noPrompt))
            return nullptr;
    }
    // Stored before the editor is searched for, so the answer is remembered even if the editor
    // turns out to be missing.
    if (app) {
        app->WriteProfileInt(u"specs", u"CursorEditionOpenType", type);
        app->WriteProfileInt(u"specs", u"CursorEditionOpenNoPrompt", noPrompt);
    }
    if (type == 1) return OpenDocumentWithTemplate(kTemplateBitmap, path);
    const CString editor =
        g_shellDocumentHooks.findDravelleProgram ? g_shellDocumentHooks.findDravelleProgram() : CString();
    // Without the editor the user may still open the file as an image; any answer but Yes opens
    // nothing.
    if (editor.IsEmpty()) {
        ::MessageBeep(MB_ICONHAND);
        if (AppMessageBox(IDS_CURSOR_EDITOR_MISSING_OPEN_IMAGE, MB_YESNO | MB_ICONERROR) == IDYES)
            return OpenDocumentWithTemplate(kTemplateBitmap, path);
        return nullptr;
    }
    // Both paths are quoted because they may contain spaces, which would otherwise split the
    // argument in two.
    const HINSTANCE result = ::ShellExecuteW(nullptr, u"open", u"\"" + editor + u"\"", u"\"" + path + u"\"", nullptr,
                                             SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(result) < 32) {
        ::MessageBeep(MB_ICONHAND);
        AppMessageBox(IDS_DOCUMENT_OPEN_ERROR, MB_OK | MB_ICONERROR);
    }
    return nullptr;
}

void OpenCursorLibrary(const CString& path)
{
    // Unlike a cursor file, a cursor library has no image fallback, so there is no document to
    // return and a missing editor ends the attempt.
    CWinApp* app = AfxGetApp();
    BOOL noPrompt = app ? app->GetProfileInt(u"specs", u"CulEditionOpenNoPrompt", 0) : 0;
    if (!noPrompt) {
        CDialAskForCulEdition dialog;
        if (dialog.DoModal() != IDOK) return;
        // Reached only after OK, so cancelling never switches the question off.
        if (app) app->WriteProfileInt(u"specs", u"CulEditionOpenNoPrompt", dialog.m_doNotPrompt);
    }
    const CString editor =
        g_shellDocumentHooks.findDravelleProgram ? g_shellDocumentHooks.findDravelleProgram() : CString();
    if (editor.IsEmpty()) {
        ::MessageBeep(MB_ICONHAND);
        AppMessageBox(IDS_CURSOR_EDITOR_MISSING, MB_OK | MB_ICONERROR);
        return;
    }
    const HINSTANCE result = ::ShellExecuteW(nullptr, u"open", u"\"" + editor + u"\"", u"\"" + path + u"\"", nullptr,
                                             SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(result) < 32) {
        ::MessageBeep(MB_ICONHAND);
        AppMessageBox(IDS_DOCUMENT_OPEN_ERROR, MB_OK | MB_ICONERROR);
    }
}

// Where a raster image opens: the editor (template 8) or the viewer (template 7). asImage: a
// strip reloaded as an image opens in the editor without the questions.
CDocument* OpenRasterImage(const CString& path, BOOL* cancelled, BOOL asImage)
{
    *cancelled = FALSE;
    // The reload flags and asImage outrank the setting. The setting is read only when neither flag
    // is up, so the early return on Cancel leaves no flag behind.
    BOOL editor = TRUE;
    if (g_reloadInEditor || asImage) {
        editor = TRUE;
    } else if (g_reloadInViewer) {
        editor = FALSE;
    } else {
        switch (AppSettings.defaultImageEditionWindowType) {
        case 2: {
            CDialAskOpenBitmapWindowType dialog;
            // The last answer is offered again. Type 0 is the editor and any other type the
            // viewer.
            dialog.m_type = AppSettings.imageEditionWindowType;
            if (dialog.DoModal() != IDOK) {
                *cancelled = TRUE;
                return nullptr;
            }
            AppSettings.imageEditionWindowType = dialog.m_type;
            editor = dialog.m_type == 0;
            break;
        }
        case 1:
            editor = FALSE;
            break;
        default:
            // Step 11 of the open routine may already have loaded the picture, so it is read from
            // disk only if still empty. One that cannot be loaded stays empty, skips the size
            // question and goes to the editor.
            if (g_preloadedImage.IsEmpty()) g_preloadedImage.Load(path);
            // The limit is 1048576 pixels: 1024 x 1024 is exactly that and asks nothing, while
            // 1025 x 1024 = 1049600 asks. The product is taken in 64 bits because 65536 x 65536
            // would overflow an int.
            if (!g_preloadedImage.IsEmpty() &&
                static_cast<long long>(g_preloadedImage.GetWidth()) * g_preloadedImage.GetHeight() > 1048576LL)
                editor = AppMessageBox(IDS_LARGE_IMAGE_USE_VIEWER, MB_YESNO | MB_ICONQUESTION) != IDYES;
            break;
        }
    }
    CDocument* doc;
    if (editor) {
        // Raised only while the template opens the file, so that later opens do not see it.
        g_openingInEditor = TRUE;
        doc = OpenDocumentWithTemplate(kTemplateImageProject, path);
        g_openingInEditor = FALSE;
    } else {
        doc = OpenDocumentWithTemplate(kTemplateBitmap, path);
    }
    // One-shot: the reload request is used up by this open, and the next image follows the setting
    // again.
    g_reloadInEditor = FALSE;
    g_reloadInViewer = FALSE;
    return doc;
}

BOOL IsRasterKind(int kind)
{
    // The open routine tests this last, after the kinds with a branch of their own. A kind that
    // fails here too opens nothing and returns null. Both ends of the numeric range count.
    switch (kind) {
    case FILEKIND_BMP: case FILEKIND_GIF: case FILEKIND_IFF: case FILEKIND_JPEG: case FILEKIND_LBM:
    case FILEKIND_PCD: case FILEKIND_PCX: case FILEKIND_PICT: case FILEKIND_PNG: case FILEKIND_TGA:
    case FILEKIND_TIFF: case FILEKIND_WMF: case FILEKIND_PSD: case FILEKIND_JPEG2000:
        return TRUE;
    default:
        return kind >= 39 && kind <= 53;
    }
}

// The transfer path: a picture the image host sent.
void OpenTransferFile(const CString& path)
{
    // The picture must be in memory before the file is deleted below. Deletion does not depend on
    // the read succeeding, so an unreadable hand-over does not stay behind.
    HGLOBAL image = ReadTransferFile(path);
    // Only transfer files in the program's own transfer folder are the host's hand-overs and are
    // removed once read; a transfer file opened from elsewhere belongs to the user and stays.
    const CString folder = GetFolderPart(path);
    const CString transferFolder = GetTransferFolder();
    // The empty check matters: GetTransferFolder returns an empty string on failure, and a path
    // without a folder part could then compare equal and have files deleted.
    const BOOL inTransferFolder = !transferFolder.IsEmpty() && folder.CompareNoCase(transferFolder) == 0;
    if (inTransferFolder) {
        ::DeleteFileW(path);
        // Clears every other .zvp in the folder too, not just the one that was read.
        DeleteFilesMatching(folder + u"\\*.zvp");
    }
    // From here on the routine owns the memory handle, and each way out must either free it or
    // pass it on exactly once.
    if (!image) return;

    const int marker = ReadTransferMarker(image);
    // A marker from 1 to 255 names a project template, and OpenTemplateFile takes the handle over.
    // Other values mean an ordinary picture.
    if (marker >= 1 && marker <= 255) {
        OpenTemplateFile(marker, image);
        return;
    }
    CWnd* main = AfxGetMainWnd();
    CFrameWnd* active = main ? dynamic_cast<CFrameWnd*>(main) : nullptr;
    CFrameWnd* activeFrame = active ? active->GetActiveFrame() : nullptr;
    // If the active frame is the main window itself, no document is open and there is nothing to
    // paste into.
    CView* activeView = activeFrame && activeFrame != active ? activeFrame->GetActiveView() : nullptr;
    const BOOL pastePossible =
        activeView && g_shellDocumentHooks.canPasteImageInto && g_shellDocumentHooks.canPasteImageInto(activeView);

    if (AppSettings.showTransferOptions) {
        CDialAskTransferFromPhotoshopOptions dialog;
        // Choice 2 is paste. If it was used last time but no view can take the picture now, the
        // dialog starts on choice 0, a new project.
        dialog.m_choice = (g_lastTransferChoice == 2 && !pastePossible) ? 0 : g_lastTransferChoice;
        dialog.m_pastePossible = pastePossible;
        if (dialog.DoModal() != IDOK) {
            ::GlobalFree(image);
            return;
        }
        g_lastTransferChoice = dialog.m_choice;
        AppSettings.showTransferOptions = !dialog.m_doNotPrompt;
    } else {
        // With the dialog switched off the picture always starts a new project, and an earlier
        // choice is forgotten.
        g_lastTransferChoice = 0;
    }
    switch (g_lastTransferChoice) {
    case 0: {
        if (AppSettings.chooseInitialIconSystem) {
            CDialAskTransferFromPhotoshopIconType dialog;
            dialog.m_type = g_currentProjectType;
            if (dialog.DoModal() != IDOK) {
                ::GlobalFree(image);
                return;
            }
            g_currentProjectType = dialog.m_type;
        }
        // The request is global because File > New is posted, not called: the command runs after
        // this function has returned and must still find the picture and the project type there.
        CNewDocumentRequest& request = NewDocumentRequest;
        request.fromImageKind = g_currentProjectType;
        request.SetPresetImage(image);
        // Works on the request's own picture, so it has to follow SetPresetImage.
        request.presetImage.MakeSquare();
        if (main) ::PostMessageW(main->GetSafeHwnd(), WM_COMMAND, ID_FILE_NEW, 0);
        break;
    }
    case 1:
        NewImageDocumentFromImage(image);
        break;
    default:
        if (pastePossible && g_shellDocumentHooks.pasteImageAsSelection)
            g_shellDocumentHooks.pasteImageAsSelection(activeView, image);
        else
            ::GlobalFree(image);
        break;
    }
}

// A missing icon file the user wants created: a new project that takes the path.
CDocument* CreateMissingDocument(const CString& path, int kind)
{
    // Only icon libraries, Windows icons and the Mac icon kinds are offered for creation, so
    // whatever is neither ICL nor ICO below becomes a Mac icon project.
    CNewDocumentRequest& request = NewDocumentRequest;
    request.projectName = StripExtension(GetFileNamePart(path));
    CDocument* doc = nullptr;
    if (kind == FILEKIND_ICL) {
        // Set just for the duration of the template call and emptied afterwards, so that the next
        // new document does not inherit this path.
        request.originPath = path;
        doc = NewDocumentFromTemplate(kTemplateIconLibrary);
        request.originPath.Empty();
    } else {
        request.creating = TRUE;
        // Asked before originPath is set, so cancelling only has to lower the creating flag.
        if (!AskNewProject()) {
            request.creating = FALSE;
            return nullptr;
        }
        request.originPath = path;
        if (kind == FILEKIND_ICO) {
            request.kind = 0;
            doc = NewDocumentFromTemplate(kTemplateWindowsIcon);
        } else {
            request.kind = 1;
            doc = NewDocumentFromTemplate(kTemplateMacIcon);
        }
        request.originPath.Empty();
        request.creating = FALSE;
    }
    if (doc) {
        // The document takes the path although no such file exists yet, and is marked modified
        // because its contents are not on disk.
        doc->SetPathName(path, TRUE);
        doc->SetModifiedFlag(TRUE);
    }
    return doc;
}

// Kinds of files the program knows but opens nothing of (animations and archives of other
// programs): they are neither opened nor reported.
BOOL IsKnownUnopenedFile(const CString& path)
{
    const CString extension = GetExtensionLower(GetFileNamePart(path));
    return extension == u"fli" || extension == u"flc" || extension == u"aio";
}

BOOL IsDeviceName(const CString& name)
{
    // Windows reserves device names whatever the extension, so only the part before the first dot
    // counts: nul.txt gives nul and matches.
    CString base = name;
    const int dot = base.Find(u'.');
    if (dot >= 0) base = base.Left(dot);
    base.TrimRight();
    for (const char16_t* device : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"})
        if (base.CompareNoCase(device) == 0) return TRUE;
    // Exactly four characters with a digit last: com1.png gives com1 and matches, whereas COM10
    // has five and does not.
    if (base.GetLength() == 4 && (base.Left(3).CompareNoCase(u"COM") == 0 || base.Left(3).CompareNoCase(u"LPT") == 0) &&
        base[3] >= u'0' && base[3] <= u'9')
        return TRUE;
    return FALSE;
}

}  // namespace

CString SafeDownloadName(LPCWSTR address)
{
    CString text = address ? address : u"";
    // The query goes first because it may hold slashes itself: a.ico?p=b/c would otherwise yield
    // c. Traced in full, icons/a:b.ico?x=1 becomes icons/a:b.ico, then a:b.ico, then a_b.ico.
    const int cut = text.FindOneOf(u"?#");
    if (cut >= 0) text = text.Left(cut);
    const int slash = text.ReverseFind(u'/');
    CString name = slash >= 0 ? text.Mid(slash + 1) : text;
    CString safe;
    for (int i = 0; i < name.GetLength(); ++i) {
        const WCHAR c = name[i];
        const BOOL invalid = c < 32 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'/' || c == u'\\' ||
                             c == u'|' || c == u'?' || c == u'*';
        safe += invalid ? u'_' : c;
    }
    // Windows drops trailing dots and spaces from file names, so they go before the device test:
    // "CON ." becomes CON and is caught, and a name of dots alone becomes empty.
    safe.TrimRight(u" .");
    if (safe.IsEmpty() || safe == u"." || safe == u".." || IsDeviceName(safe)) safe = u"download";
    return safe;
}

CString GetTransferFolder()
{
    WCHAR temp[MAX_PATH + 1] = {};
    const DWORD n = ::GetTempPathW(MAX_PATH, temp);
    // GetTempPathW returns 0 on failure and the needed size when the buffer is too small. Both
    // give an empty string, which OpenTransferFile takes as no transfer folder.
    if (n == 0 || n > MAX_PATH) return CString();
    CString folder = temp;
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u"\\";
    return folder + u"zvpstmp";
}

void SetFrameAddress(HWND frame, LPCWSTR address)
{
    // A null or empty address forgets the frame.
    if (!address || !*address)
        g_frameAddresses.erase(frame);
    else
        g_frameAddresses[frame] = address;
}

CString GetFrameAddress(HWND frame)
{
    auto it = g_frameAddresses.find(frame);
    if (it == g_frameAddresses.end()) return CString();
    // Windows reuses window handles, so an entry for a destroyed window is dropped rather than
    // left for a later frame to pick up.
    if (!::IsWindow(frame)) {
        g_frameAddresses.erase(it);
        return CString();
    }
    return it->second;
}

void AddRecentAddress(LPCWSTR text)
{
    const CString entry = text ? text : u"";
    // Removing one match is enough, as each insertion here keeps the entries distinct. With A, B,
    // C in the list, adding b gives b, A, C: the new spelling replaces the old.
    for (INT_PTR i = 0; i < g_recentAddresses.GetSize(); ++i) {
        if (g_recentAddresses[i].CompareNoCase(entry) == 0) {
            g_recentAddresses.RemoveAt(i);
            break;
        }
    }
    g_recentAddresses.InsertAt(0, entry);
    RefreshRecentLists();
}

void OpenTemplateFile(int marker, HGLOBAL image)
{
    const CString dataFolder = g_shellDocumentHooks.appDataFolder ? g_shellDocumentHooks.appDataFolder() : CString();
    const CString templatePath = FindTemplateFile(dataFolder, marker);
    if (templatePath.IsEmpty()) {
        CString format, text;
        format.LoadString(IDS_TEMPLATE_FILE_MISSING);
        text.Format(format, marker, dataFolder.GetString());
        AppMessageBoxText(text, MB_OK | MB_ICONERROR);
        ::GlobalFree(image);
        return;
    }
    CZvTemplate* pTemplate = new CZvTemplate;
    // The template gets the 32-bit copy and the original is freed. If conversion fails, the
    // original itself becomes the source.
    if (HGLOBAL converted = ConvertDibTo32Bits(image)) {
        ::GlobalFree(image);
        pTemplate->m_hSource = converted;
    } else {
        pTemplate->m_hSource = image;
    }
    if (pTemplate->Load(templatePath)) {
        // A template still waiting from an earlier request is deleted before its pointer is
        // overwritten. The request then holds the new one until the posted File > New runs, so it
        // must not be deleted here.
        NewDocumentRequest.DeletePendingTemplate();
        NewDocumentRequest.pendingTemplate = pTemplate;
        if (CWnd* main = AfxGetMainWnd()) ::PostMessageW(main->GetSafeHwnd(), WM_COMMAND, ID_FILE_NEW, 0);
        return;
    }
    CString format, text;
    format.LoadString(IDS_TEMPLATE_FILE_INVALID);
    text.Format(format, marker, templatePath.GetString());
    AppMessageBoxText(text, MB_OK | MB_ICONERROR);
    delete pTemplate;
}

CDocument* OpenDocumentRoutine(LPCWSTR argument)
{
    // 1. the librarian's mark is taken; the quotes go
    const BOOL fromLibrarian = g_openFromLibrarian;
    // Taken down at once, so that the mark covers this call alone even when a later step returns
    // early.
    g_openFromLibrarian = FALSE;
    const CString given = argument ? argument : u"";
    CString path = given;
    path.Remove(u'"');

    // 2. the first open of the run
    if (!g_firstOpenDone) {
        // Set before the hook is called, so an open started from inside the hook cannot run it a
        // second time.
        g_firstOpenDone = TRUE;
        if (g_shellDocumentHooks.firstOpenOfRun) g_shellDocumentHooks.firstOpenOfRun();
    }

    // 3. icon-pack macros
    if (GetExtensionLower(path) == u"zvxml") {
        ClearCompileMessages();
        RunIconPackMacro(path);
        OfferCompileMessages();
        return nullptr;
    }

    CString address;
    if (IsAddress(given)) {
        // 5. an address
        const int cls = GetFileKindClass(path);
        // Web pages and addresses of no known kind go to the browser; only files the program
        // recognises are downloaded.
        if (cls == FILECLASS_NONE || cls == FILECLASS_WEB) {
            OpenInBrowser(path);
            return nullptr;
        }
        // Forward slashes throughout let the address match the one stored for an open frame, and
        // let the last slash mark the file name.
        path.Replace(u"\\", u"/");
        // Comes before the download, so an address that is already open is not fetched again.
        if (CDocument* open = FindOpenDocument(path, TRUE)) return open;
        const CString target = g_workFolder + SafeDownloadName(path);
        if (!g_shellDocumentHooks.downloadAddress || !g_shellDocumentHooks.downloadAddress(path, target))
            return nullptr;
        // A non-empty address marks a download for the rest of the routine, while path now names
        // the local copy.
        address = path;
        path = target;
    } else {
        // 6. a path
        if (GetFileKind(path) == FILEKIND_TOOLBAR_STRIP && path.GetLength() >= 4) {
            // Cuts a dot and three letters and looks for the picture beside the file, .bmp before
            // .png. With neither present the path stays as it was.
            const CString base = path.Left(path.GetLength() - 4);
            if (FileExists(base + u".bmp"))
                path = base + u".bmp";
            else if (FileExists(base + u".png"))
                path = base + u".png";
            g_openAsStrip = TRUE;
        }
        if (CDocument* open = FindOpenDocument(path, FALSE)) {
            g_arrangePending = TRUE;
            return open;
        }
    }

    CDocument* doc = nullptr;
    BOOL opened = FALSE;   // a document was opened (step 13 runs)
    // Worked out from the final path, after a download or a swap to the strip's picture. A swapped
    // strip now has an image kind, and g_openAsStrip is what still sends it to the strip window.
    int kind = GetFileKind(path);

    // Folders are tested before the kind is used, so a folder named like an icon file still opens
    // in the browser.
    if (IsDriveRoot(path) || FolderExists(path)) {
        // 7. folders open in the file browser
        CWaitCursor wait;
        doc = OpenDocumentWithTemplate(kTemplateFileBrowser, path);
        opened = TRUE;
    } else if (kind == FILEKIND_TRANSFER) {
        // 8. a picture from the image host
        OpenTransferFile(path);
        return nullptr;
    } else {
        // 9. missing files
        BOOL create = FALSE;
        if (!FileExists(path)) {
            int answer = IDCANCEL;
            if (kind == FILEKIND_ICO || kind == FILEKIND_ICNS || kind == FILEKIND_RSRC || kind == FILEKIND_MACBINARY) {
                CDialAskToCreateDoc dialog;
                dialog.m_path = path;
                answer = static_cast<int>(dialog.DoModal());
            } else if (kind == FILEKIND_ICL) {
                answer = g_openRoutineHooks.askCreateIconLibrary ? g_openRoutineHooks.askCreateIconLibrary(path) : IDCANCEL;
            } else {
                // Here Yes means removing the entry, not creating the file, so both answers end
                // the open.
                answer = AppMessageBoxText(FormatText(IDS_REMOVE_MISSING_FROM_RECENT, path), MB_YESNO | MB_ICONQUESTION);
                if (answer == IDYES) RemoveFromRecentAddresses(path);
                return nullptr;
            }
            // Declining to create the file also takes it off the recent addresses.
            if (answer != IDOK) {
                RemoveFromRecentAddresses(path);
                return nullptr;
            }
            create = TRUE;
        } else if (kind == 0) {
            if (IsKnownUnopenedFile(path)) return nullptr;
            AppMessageBoxText(FormatText(IDS_FILE_NOT_SUPPORTED, path), MB_OK | MB_ICONWARNING);
            return nullptr;
        }

        // 10.
        CWaitCursor wait;
        if (kind == FILEKIND_MACBINARY && !IsMacBinaryFile(path)) {
            wait.Restore();
            AppMessageBoxText(FormatText(IDS_FILE_NOT_SUPPORTED, path), MB_OK | MB_ICONWARNING);
            return nullptr;
        }
        // Drops the picture of an earlier open; OpenRasterImage loads only when this is empty and
        // would otherwise measure the wrong image.
        g_preloadedImage = CDIB();

        if (create) {
            doc = CreateMissingDocument(path, kind);
            if (!doc) {
                g_arrangePending = TRUE;
                return nullptr;
            }
            opened = TRUE;
        } else {
            // 11. strips
            BOOL routed = FALSE;
            BOOL reloadAsImage = FALSE;
            // Reload as image wins over both strip flags and skips detection, or the same picture
            // could be recognised as a strip again.
            if (g_reloadAsImage) {
                g_reloadAsImage = FALSE;
                reloadAsImage = TRUE;
                g_openAsStrip = FALSE;
            } else if (g_openAsStrip || g_reloadAsStrip) {
                g_reloadAsStrip = FALSE;
                doc = OpenAsStrip(path);
                // Step 12 is skipped because the document is already open.
                routed = opened = TRUE;
            } else if (GetClassOfKind(kind) == FILECLASS_IMAGE) {
                // An image with no strip layout stays loaded, which saves OpenRasterImage a second
                // read for its size check.
                g_preloadedImage.Load(path);
                int columns = 0, rows = 0;
                if (!g_preloadedImage.IsEmpty() && DetectImageStripLayout(g_preloadedImage.m_hDib, &columns, &rows)) {
                    BOOL asStrip = FALSE;
                    if (!AppSettings.askOpenImageStrip) {
                        asStrip = TRUE;
                    } else {
                        DialAskOpenImageStrip dialog;
                        dialog.m_path = path;
                        const INT_PTR answer = dialog.DoModal();
                        AppSettings.askOpenImageStrip = !dialog.m_doNotPrompt;
                        asStrip = answer == IDOK;
                    }
                    if (asStrip) {
                        // Changing the kind makes step 12 take the strip branch instead of the
                        // raster one.
                        kind = FILEKIND_TOOLBAR_STRIP;
                        g_openAsStrip = TRUE;
                    } else {
                        g_preloadedImage = CDIB();
                        g_openAsStrip = FALSE;
                    }
                }
            }
            if (!routed) {
                // 12. by kind
                CallHideWelcomeWindowHook();
                if (kind == FILEKIND_ICO) {
                    doc = OpenDocumentWithTemplate(kTemplateWindowsIcon, path);
                    opened = TRUE;
                } else if (kind == FILEKIND_ICNS || kind == FILEKIND_RSRC || kind == FILEKIND_MACBINARY) {
                    CDWordArray offsets;
                    // Two or more icon blocks make the file a library; none or one opens as a
                    // single Mac icon.
                    if (ScanFileForIcnsBlocks(path, offsets) >= 2) {
                        // Points at a local array, so it is valid only during the template call
                        // and must be null again before offsets goes out of scope.
                        g_macBlockList = &offsets;
                        doc = OpenDocumentWithTemplate(kTemplateIconLibrary, path);
                        g_macBlockList = nullptr;
                    } else {
                        doc = OpenDocumentWithTemplate(kTemplateMacIcon, path);
                    }
                    opened = TRUE;
                } else if (kind == FILEKIND_ICL || kind == FILEKIND_ICONTAINER) {
                    CDWordArray offsets;
                    // The number of blocks is not tested: a container opens as a library even with
                    // one. A plain icon library opens with a null list.
                    if (kind == FILEKIND_ICONTAINER) {
                        ScanFileForIcnsBlocks(path, offsets);
                        g_macBlockList = &offsets;
                    }
                    doc = OpenDocumentWithTemplate(kTemplateIconLibrary, path);
                    g_macBlockList = nullptr;
                    opened = TRUE;
                } else if (kind == FILEKIND_ANI || kind == FILEKIND_CUR) {
                    wait.Restore();
                    doc = OpenCursorFile(path);
                    opened = doc != nullptr;
                } else if (kind == FILEKIND_CUL) {
                    wait.Restore();
                    // The document stays null, so step 13 ends the open without a recent entry.
                    OpenCursorLibrary(path);
                } else if (kind == FILEKIND_HTML || kind == FILEKIND_ASP) {
                    OpenInBrowser(path);
                    return nullptr;
                } else if (kind == FILEKIND_EXE || kind == FILEKIND_DLL || kind == FILEKIND_DRV || kind == FILEKIND_CPL ||
                           kind == FILEKIND_SCR || kind == FILEKIND_OCX) {
                    doc = OpenDocumentWithTemplate(kTemplateProgram, path);
                    opened = TRUE;
                } else if (kind == FILEKIND_SVG) {
                    doc = OpenDocumentWithTemplate(kTemplateVector, path);
                    opened = TRUE;
                } else if (kind == FILEKIND_TOOLBAR_STRIP) {
                    NewDocumentRequest.kind = 0;
                    doc = OpenDocumentWithTemplate(kTemplateImageStrip, path);
                    opened = TRUE;
                } else if (IsRasterKind(kind)) {
                    BOOL cancelled = FALSE;
                    wait.Restore();
                    doc = OpenRasterImage(path, &cancelled, reloadAsImage);
                    opened = !cancelled;
                }
            }
        }
    }

    // 13.
    if (!opened || !doc) {
        g_arrangePending = TRUE;
        return nullptr;
    }
    // A download is remembered by its address, since the copy in the work folder is not what the
    // user asked for.
    AddRecentAddress(address.IsEmpty() ? path : address);
    const BOOL mruKind = kind == FILEKIND_ICO || kind == FILEKIND_ICL || kind == FILEKIND_RSRC ||
                         kind == FILEKIND_MACBINARY || kind == FILEKIND_ICNS;
    // Icon kinds are listed wherever they came from. Others are listed only if neither downloaded
    // nor opened by the librarian: a PNG from the librarian is left out, an ICO is not.
    if (mruKind || (address.IsEmpty() && !fromLibrarian)) {
        if (g_shellDocumentHooks.addToRecentFiles)
            g_shellDocumentHooks.addToRecentFiles(doc->GetPathName().IsEmpty() ? path : doc->GetPathName());
        else if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(path);
    }
    g_arrangePending = TRUE;
    CFrameWnd* frame = GetFirstFrameOfDocument(doc);
    ActivateDocumentFrame(frame);
    if (!address.IsEmpty()) {
        if (frame) SetFrameAddress(frame->GetSafeHwnd(), address);
        // The document gives up its work-folder path and is from now on found by the frame address
        // set just above.
        doc->ClearPathName();
        // The text after the last slash, or the whole address when it has none, because
        // ReverseFind then gives -1 and Mid starts at 0. An address ending in a slash gets a title
        // from the resources.
        CString title = address.Mid(address.ReverseFind(u'/') + 1);
        if (title.IsEmpty()) title.LoadString(55916);
        doc->SetTitle(title);
    }
    ::ReleaseCapture();
    return doc;
}
