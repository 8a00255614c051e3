// Add to the Librarian and Add to the Librarian as Image Object (see ExportLibrarian.h).
#include "iconeditor/ExportLibrarian.h"
#include "common/FileKinds.h"
#include "image/codecs/ExportOptions.h"
#include "common/PathUtils.h"
#include "common/UserMessages.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/ExportCommands.h"
#include "iconeditor/IconDoc.h"
#include "image/Dib.h"
#include "image/PackedDib.h"
#include "image/codecs/ImageLibrary.h"
#include "resources/docframes_ids.h"
#include "resources/iconeditor_ids.h"
#include "resources/iconexport_ids.h"
#include "shell/OpenOptions.h"
#include <algorithm>

// Adds the open document to the folder or library selected in the librarian, reached through
// g_librarianEditorLink. Both commands start with TakingLink, which decides whether the selected
// node accepts anything. AddDocumentToLibrarian sends icon projects to AddIconProject, which goes
// through a temporary file into a library or writes straight into a folder, and strips and single
// images to AddImageDocument, which uses the document's own save. After a save into a folder the
// document takes over the new path. AddImageObjectToLibrarian writes a copy of one format and
// leaves the document's path as it was.
ILibrarianEditorLink* g_librarianEditorLink = nullptr;
// Last accepted names and format indexes, kept between commands as proposals for the next dialog.
LibrarianEditorMemory g_librarianEditorMemory;

namespace {

// Runs parallel to kImageKinds: the dialog's format index selects from both, so an entry must
// stand at the same place in each. Index 4, for example, is ".jp2" here and FILEKIND_JPEG2000
// there.
constexpr LPCWSTR kImageExtensions[13] = {u".bmp", u".jpg", u".png", u".gif", u".jp2", u".psd", u".hdr",
                                          u".pfm", u".pbm", u".tga", u".tif", u".wbmp", u".xpm"};
constexpr int kImageKinds[13] = {FILEKIND_BMP, FILEKIND_JPEG, FILEKIND_PNG,  FILEKIND_GIF, FILEKIND_JPEG2000,
                                 FILEKIND_PSD, FILEKIND_HDR,  FILEKIND_PFM,  FILEKIND_PNM, FILEKIND_TGA,
                                 FILEKIND_TIFF, FILEKIND_WBMP, FILEKIND_XPM};
// The order is that of the Mac format index, which AddIconProject also sets from the document's
// file kind.
constexpr LPCWSTR kMacExtensions[3] = {u".icns", u".rsc", u".bin"};

void Beep() { MessageBeep(static_cast<UINT>(-1)); }

CString Trimmed(const CString& text)
{
    CString result = text;
    result.Trim();
    return result;
}

// The selected node takes items; the link is there.
ILibrarianEditorLink* TakingLink()
{
    ILibrarianEditorLink* link = g_librarianEditorLink;
    if (!link) return nullptr;
    const int kind = link->GetSelectedNodeKind();
    // Node kinds 0, 1 and 3 take nothing. For them the result is null, just as without a link, so
    // callers need a single test.
    return kind == 0 || kind == 1 || kind == 3 ? nullptr : link;
}

BOOL IsIconProject(const CIconDoc& doc) { return !doc.m_imageStrip && !doc.m_imageProject; }

// ---- icon projects

// The icon written into the current library and the document linked to the new icon.
BOOL AddIconToLibrary(CIconDoc& doc, ILibrarianEditorLink& link, const CString& name,
                      const LibrarianCommandContext& context)
{
    CString temp;
    if (!doc.SaveToTempFile(temp)) {
        ReportUserMessage(IDS_TEMP_ICON_FAILED, MB_ICONERROR);
        return FALSE;
    }
    HWND list = link.GetIconList();
    // Stays -1 when there is no usable list window, and then the document is not linked to the new
    // icon below.
    int position = -1;
    if (list && ::IsWindow(list)) {
        ::SendMessageW(list, LB_SETSEL, FALSE, -1);
        const LRESULT caret = ::SendMessageW(list, LB_GETCARETINDEX, 0, 0);
        position = caret == LB_ERR ? -1 : static_cast<int>(caret);
    }
    // The temporary file is needed only during this call and is deleted right after it, whether or
    // not the icon was added.
    const BOOL added = link.AddIconsFromFile(temp, name, position);
    ::DeleteFileW(temp);
    if (!added) {
        // nothing went into the library: said, and the document stays what it was
        ReportUserMessage(IDS_TEMP_ICON_FAILED, MB_ICONERROR);
        return FALSE;
    }
    // The list is asked for again after the add, so the handle from before the call is not relied
    // on.
    list = link.GetIconList();
    const LRESULT data = list && position >= 0 ? ::SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(position), 0) : 0;
    // Without item data at that position the link is skipped, but the result is still TRUE because
    // the icon is already in the library.
    if (data != 0 && data != LB_ERR) {
        // from now on Save writes the icon back into the library
        doc.m_sourceWindow = link.GetBarWindow();
        doc.m_sourceName = link.GetSelectedNodeText();
        doc.m_sourceIndex = link.GetLinkIndex(position);
        doc.SetTitle(name);
        doc.m_shortName = name;
        doc.SetModifiedFlag(FALSE);
        if (context.refreshTitle) context.refreshTitle();
    }
    return TRUE;
}

// The icon written into a file of the current folder, and the document renamed to it. FALSE
// with IDNO in answer when the overwrite question was answered "No".
BOOL WriteIconIntoFolder(CIconDoc& doc, const CString& path, const LibrarianCommandContext& context, int& answer)
{
    answer = IDYES;
    if (FileExists(path)) {
        answer = CurrentExportPrompts().AskOverwriteIcon(path);
        if (answer != IDYES) return FALSE;
    }
    if (!doc.SerializeToFile(path)) {
        ReportUserMessage(IDS_TEMP_ICON_FAILED, MB_ICONERROR);
        // A failed write is turned into IDCANCEL; with the earlier IDYES replaced, the caller
        // stops on the same path as for a real Cancel.
        answer = IDCANCEL;
        return FALSE;
    }
    // Done only after the file is written, so a failed write leaves the document's path and
    // modified flag alone.
    doc.SetPathName(path, TRUE);
    doc.SetModifiedFlag(FALSE);
    if (context.refreshTitle) context.refreshTitle();
    // the next icon or library document comes from the librarian
    g_openFromLibrarian = TRUE;
    return TRUE;
}

BOOL AddIconProject(CIconDoc& doc, ILibrarianEditorLink& link, const LibrarianCommandContext& context)
{
    IIconExportPrompts& ui = CurrentExportPrompts();
    const BOOL library = link.IsLibraryMode();
    // A Mac icon keeps a Mac file type only in a folder; in a library it takes the same route as a
    // Windows icon.
    if (!doc.m_macIcon || library) {
        CString typed;
        // With Shift the last name used is proposed, or the full title when there is none yet.
        // Without Shift it is the title less its extension.
        if (context.shift) {
            if (g_librarianEditorMemory.iconName.IsEmpty()) g_librarianEditorMemory.iconName = doc.GetTitle();
            typed = g_librarianEditorMemory.iconName;
        } else {
            typed = StripExtension(doc.GetTitle());
        }
        for (;;) {
            if (!ui.AskIconName(typed)) return FALSE;
            const CString trimmed = Trimmed(typed);
            const CString name = IconNameWithoutExtension(trimmed);
            if (name.IsEmpty()) {
                Beep();
                return FALSE;
            }
            g_librarianEditorMemory.iconName = name;
            // The file name test below is for folders only, so a library name is passed on before
            // it.
            if (library) return AddIconToLibrary(doc, link, name, context);
            if (!IsSafeLibrarianFileName(trimmed) || !IsSafeLibrarianFileName(name)) {
                // a name that would leave the folder: refused, and asked again
                Beep();
                continue;
            }
            int answer = IDYES;
            // The typed extension gives way to ".ico": "logo.png" becomes "logo.ico". A name kept
            // whole by IconNameWithoutExtension gets it appended, as in "logo.mask.ico".
            if (WriteIconIntoFolder(doc, LibrarianTargetPath(link.GetCurrentFolder(), name + u".ico"), context, answer))
                return TRUE;
            if (answer != IDNO) return FALSE;
        }
    }
    // a Mac icon into a folder
    int format = g_librarianEditorMemory.macFormat;
    // The document's own file kind overrides the remembered format; for other kinds the remembered
    // one stands.
    switch (GetFileKind(doc.GetPathName())) {
    case FILEKIND_ICNS: format = 0; break;
    case FILEKIND_RSRC: format = 1; break;
    case FILEKIND_MACBINARY: format = 2; break;
    default: break;
    }
    CString typed = StripExtension(doc.GetTitle());
    for (;;) {
        if (!ui.AskMacIconName(typed, format)) return FALSE;
        const CString trimmed = Trimmed(typed);
        const CString name = StripExtension(trimmed);
        if (trimmed.IsEmpty()) {
            Beep();
            return FALSE;
        }
        // Clamped before it is remembered and before it indexes kMacExtensions, which has exactly
        // three entries.
        format = std::clamp(format, 0, 2);
        g_librarianEditorMemory.macFormat = format;
        if (!IsSafeLibrarianFileName(trimmed) || !IsSafeLibrarianFileName(name)) {
            Beep();
            continue;
        }
        int answer = IDYES;
        if (WriteIconIntoFolder(doc, LibrarianTargetPath(link.GetCurrentFolder(), name + kMacExtensions[format]),
                                context, answer))
            return TRUE;
        if (answer != IDNO) return FALSE;
    }
}

// ---- strips and single images

BOOL AddImageDocument(CIconDoc& doc, ILibrarianEditorLink& link, const LibrarianCommandContext& context)
{
    IIconExportPrompts& ui = CurrentExportPrompts();
    const CString path = doc.GetPathName();
    CString proposal;
    // A document without a path, or one whose context carries a frame address, is proposed by its
    // title instead of its file name.
    if (path.IsEmpty() || !context.frameAddress.IsEmpty()) {
        proposal = doc.GetTitle();
        if (proposal.IsEmpty()) proposal = g_librarianEditorMemory.imageName;
        if (proposal.IsEmpty()) proposal = doc.GetTitle();
    } else {
        proposal = GetFileNamePart(path);
        // Shift removes the extension before the format is looked up. "photo.png" thus normally
        // preselects PNG (index 2), while with Shift "photo" keeps the remembered format.
        if (context.shift) proposal = StripExtension(proposal);
    }
    int format = g_librarianEditorMemory.imageFormat;
    if (!proposal.IsEmpty()) {
        const int kindFormat = LibrarianImageFormatOfKind(GetFileKind(proposal));
        if (kindFormat >= 0) format = kindFormat;
        proposal = StripExtension(proposal);
    }
    CString typed = proposal;
    for (;;) {
        if (!ui.AskImageName(typed, format)) return FALSE;
        g_librarianEditorMemory.imageName = typed;
        g_librarianEditorMemory.imageFormat = format;
        const CString trimmed = Trimmed(typed);
        if (trimmed.IsEmpty()) {
            Beep();
            return FALSE;
        }
        const CString name = StripExtension(trimmed);
        if (!IsSafeLibrarianFileName(trimmed) || !IsSafeLibrarianFileName(name)) {
            Beep();
            continue;
        }
        const CString target = LibrarianTargetPath(link.GetCurrentFolder(), name + LibrarianImageExtension(format));
        // Anything but "Yes" shows the name dialog again; the way out is to cancel that dialog.
        if (FileExists(target) && ui.AskReplaceFile(target) != IDYES) continue;
        // the document's own save, asking the export options of the type as a save of a new name
        const BOOL previous = g_forceExportOptions;
        // The flag is global, so it is set only around this save and then put back to its earlier
        // value, whether or not the save worked.
        g_forceExportOptions = TRUE;
        const BOOL saved = doc.DoSave(target, TRUE);
        g_forceExportOptions = previous;
        if (!saved) {
            Beep();
            return FALSE;
        }
        doc.SetModifiedFlag(FALSE);
        doc.SetPathName(target, TRUE);
        doc.m_librarianFolder = link.GetSelectedNodeText();
        if (context.refreshTitle) context.refreshTitle();
        return TRUE;
    }
}

}  // namespace

BOOL LibrarianTakesItems() { return TakingLink() != nullptr; }

// Makes the same tests as AddDocumentToLibrarian, so the two must be changed together. An icon
// project is stopped only by a library open in a window, a strip or single image by library mode.
BOOL CanAddDocumentToLibrarian(const CIconDoc& doc)
{
    ILibrarianEditorLink* link = TakingLink();
    if (!link) return FALSE;
    if (IsIconProject(doc)) return !link->IsLibraryOpenInWindow();
    return !link->IsLibraryMode();
}

BOOL CanAddImageObjectToLibrarian()
{
    ILibrarianEditorLink* link = TakingLink();
    return link && !link->IsLibraryMode();
}

BOOL IsSafeLibrarianFileName(const CString& name)
{
    // Two dots in a row are refused anywhere in the name, so "a..b" fails as well as "..\a".
    if (!IsAcceptableFileName(name) || name.Find(u"..") >= 0) return FALSE;
    // a device name stays one whatever extension follows it
    CString base = name;
    // Cut at the first dot, not the last, so "con.tar.ico" is compared as "CON" and refused.
    const int dot = base.Find(u'.');
    if (dot >= 0) base = base.Left(dot);
    base.Trim();
    base.MakeUpper();
    for (LPCWSTR device : {u"CON", u"PRN", u"AUX", u"NUL", u"CLOCK$"})
        if (base == device) return FALSE;
    // The length test comes first, so base[3] exists when it is read. "com1.ico" is refused, while
    // "COM" and "COM10" pass this test.
    if (base.GetLength() == 4 && (base.Left(3) == u"COM" || base.Left(3) == u"LPT") && base[3] >= u'0' && base[3] <= u'9')
        return FALSE;
    return TRUE;
}

// Only the last extension goes: "a.b.ico" gives "a.b". Endings "mask" and "clip", in either case,
// count as part of the name and stay. A name such as ".ico" comes out empty, which AddIconProject
// answers with a beep.
CString IconNameWithoutExtension(const CString& name)
{
    const int dot = name.ReverseFind(u'.');
    if (dot < 0) return name;
    CString extension = name.Mid(dot + 1);
    extension.MakeLower();
    if (extension == u"mask" || extension == u"clip") return name;
    return name.Left(dot);
}

LPCWSTR LibrarianImageExtension(int formatIndex)
{
    // Index 0 and any index outside the table give ".bmp", so the table is never read out of
    // bounds.
    return formatIndex >= 1 && formatIndex <= 12 ? kImageExtensions[formatIndex] : kImageExtensions[0];
}

// Returns -1 for a kind not in the table, which lets AddImageDocument keep the remembered format.
int LibrarianImageFormatOfKind(int kind)
{
    for (int i = 0; i < 13; ++i)
        if (kImageKinds[i] == kind) return i;
    return -1;
}

CString LibrarianTargetPath(const CString& folder, const CString& name)
{
    CString path = folder;
    // The empty test comes first, so the last character is read only when there is one. "C:\Icons"
    // and "C:\Icons\" both give "C:\Icons\a.ico" for "a.ico".
    if (path.IsEmpty() || path[path.GetLength() - 1] != u'\\') path += u'\\';
    return path + name;
}

BOOL AddDocumentToLibrarian(CIconDoc& doc, const LibrarianCommandContext& context)
{
    ILibrarianEditorLink* link = TakingLink();
    if (!link) return FALSE;
    if (IsIconProject(doc)) {
        // Tested here as well, so a call made without asking CanAddDocumentToLibrarian first
        // returns FALSE before any dialog.
        if (link->IsLibraryOpenInWindow()) return FALSE;
        return AddIconProject(doc, *link, context);
    }
    if (link->IsLibraryMode()) return FALSE;
    return AddImageDocument(doc, *link, context);
}

BOOL AddImageObjectToLibrarian(CIconDoc& doc, const LibrarianCommandContext& context)
{
    ILibrarianEditorLink* link = TakingLink();
    if (!link || link->IsLibraryMode()) return FALSE;
    IIconExportPrompts& ui = CurrentExportPrompts();

    CString typed = AppSettings.addToLibAsObjectName;
    int format = AppSettings.addToLibAsObjectFormat;
    const CString path = doc.GetPathName();
    if (!path.IsEmpty()) {
        typed = StripExtension(GetFileNamePart(path));
        // Each image of a strip gets its own proposal: "tiles.png" with current format 3 becomes
        // "tiles-3".
        if (doc.m_imageStrip) {
            CString number;
            number.Format(u"-%d", context.currentFormat);
            typed += number;
        }
    } else {
        // an untitled new project ("Project1") keeps the stored name
        CString untitled;
        untitled.LoadString(IDS_PROJECT_NAME_FORMAT);
        const CString title = doc.GetTitle();
        // Only the first five characters are compared, because the number at the end differs from
        // project to project. Any other title replaces the stored name.
        if (untitled.IsEmpty() || title.Left(5) != untitled.Left(5)) typed = title;
    }
    // the dialog's list holds the three outcomes only: anything else preselects BMP
    if (format < 0 || format > 2) format = 2;
    for (;;) {
        if (!ui.AskImageObjectName(typed, format)) return FALSE;
        const CString trimmed = Trimmed(typed);
        const CString name = StripExtension(trimmed);
        if (name.IsEmpty()) {
            Beep();
            return FALSE;
        }
        // Stored as soon as a non-empty name is entered, so a later Cancel or failed write still
        // leaves it as the next proposal.
        AppSettings.addToLibAsObjectName = name;
        AppSettings.addToLibAsObjectFormat = format;
        if (!IsSafeLibrarianFileName(trimmed) || !IsSafeLibrarianFileName(name)) {
            Beep();
            continue;
        }
        const LPCWSTR extension = format == 0 ? u".png" : format == 1 ? u".jp2" : u".bmp";
        // Runs on each pass that gets this far, so after a "No" to the overwrite question
        // dropSelection is called again and must bear that.
        if (context.dropSelection) context.dropSelection();
        CDIB image;
        doc.GetFormatDib(image, 0, context.currentFormat, TRUE, 1);
        const CString target = LibrarianTargetPath(link->GetCurrentFolder(), name + extension);
        if (FileExists(target)) {
            const int answer = ui.AskOverwriteImage(target);
            if (answer == IDNO) continue;
            if (answer != IDYES) return FALSE;
        }
        if (format == 1) {
            int lossy = 0, compression = 10;
            if (!ui.RunJp2Options(image, lossy, compression)) return FALSE;
        }
        BOOL written = FALSE;
        {
            CWaitCursor wait;
            // An empty image writes nothing and leaves written FALSE, so it ends in the same error
            // message as a failed writer. JPEG 2000 takes its rate from the stored options, not
            // from the locals above.
            if (!image.IsEmpty()) {
                if (format == 0)
                    written = SaveDibAsPng(image.m_hDib, 0, target) == 0;
                else if (format == 1)
                    written = SaveDibAsJp2(image.m_hDib, StoredJp2Rate(), target) == 0;
                else
                    written = WriteBmpFile(target, image.m_hDib, 0, AppSettings.saveBmp32V4Header) == 0;
            }
        }
        if (!written) ReportUserMessage(IDS_IMAGE_SAVE_ERROR, MB_ICONERROR);
        return written;
    }
}

CDialAddImageObjectToLibrarian::CDialAddImageObjectToLibrarian(CWnd* parent) : CDialAddNewImageObjectToLib(parent)
{
    // Set after the base constructor has run, so these values replace whatever it put into the two
    // list fields.
    m_formatListId = IDS_IMAGE_OBJECT_TYPES;
    m_formatListCount = 1;
}
