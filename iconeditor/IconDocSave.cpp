// Saving an icon document: Save and Save As, the question on closing, the choice of the name,
// the icon files (Serialize), strips and images (the image writers), the icon stored back into
// the view it was taken from, and the icon written to a given or a temporary file.
#include "iconeditor/IconDoc.h"
#include "fx/Resource.h"
#include "iconeditor/AskOverwriteIcon.h"
#include "iconeditor/IconDocInternal.h"
#include "iconeditor/IconView.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/TempFiles.h"
#include "common/UserMessages.h"
#include "fx/Archive.h"
#include "fx/File.h"
#include "fx/View.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/formats/IcnsWrite.h"
#include "image/Composite.h"
#include "image/PackedDib.h"
#include "image/Quantize.h"
#include "image/codecs/ExportOptions.h"
#include "image/codecs/GifFile.h"
#include "image/codecs/ImageLibrary.h"
#include "image/codecs/PsdFile.h"
#include "imagedialogs/ExportDialogs.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DocumentSave.h"
#include "shell/FileDialogs.h"
#include "shell/dialogs/AskSaveChangesDialog.h"
#include "resources/iconeditor_ids.h"
#include "resources/iconmodel_ids.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenOptions.h"
#include "globals/AppGlobals.h"
#include <algorithm>
#include <iterator>
#include "common/AtomicFile.h"
#include <memory>
#include <vector>

// Carries a save from the command to the finished file. DoSave splits the work: DoSaveIcon and
// DoSaveImage settle the name and the questions, then both call OnSaveDocument, which drops
// selections and undo and passes on to SaveImage, to SaveToSource or to the base class and
// Serialize. The global g_saveAsInProgress makes a linked icon go to a file instead of its source,
// and m_savePath must hold the target name before Serialize runs. For images, the reduced and full
// pictures are built before the options dialog and written afterwards.
void (*g_pfnNoteSavedProject)(LPCWSTR path) = nullptr;

namespace {

// Positions count from 1, as the file dialog's filters do: the kind at index 2 gives 3. An unknown
// kind gives the first filter. DoSaveImage goes back with position - 1.
int ImageKindPosition(int kind)
{
    for (size_t i = 0; i < std::size(kImageSaveKinds); ++i)
        if (kImageSaveKinds[i] == kind) return static_cast<int>(i) + 1;
    return 1;
}

LPCWSTR ImageKindExtension(int kind)
{
    switch (kind) {
    case FILEKIND_GIF: return u"gif";
    case FILEKIND_HDR: return u"hdr";
    case FILEKIND_JPEG2000: return u"jp2";
    case FILEKIND_JPEG: return u"jpg";
    case FILEKIND_PFM: return u"pfm";
    case FILEKIND_PNG: return u"png";
    case FILEKIND_PNM: return u"pnm";
    case FILEKIND_PSD: return u"psd";
    case FILEKIND_TGA: return u"tga";
    case FILEKIND_TIFF: return u"tif";
    case FILEKIND_WBMP: return u"wbmp";
    case FILEKIND_XPM: return u"xpm";
    // Covers BMP itself and unknown kinds, so a name always gets an extension.
    default: return u"bmp";
    }
}

// A kind the image writers know.
bool IsImageSaveKind(int kind) { return std::find(std::begin(kImageSaveKinds), std::end(kImageSaveKinds), kind) != std::end(kImageSaveKinds); }

// Flattens a copy of the image onto the colour and reduces it to the depth (palette for 8 bits).
BOOL ReduceToDepth(CDIB& image, int depth, COLORREF background, CPalette& palette)
{
    if (depth >= 32) return TRUE;
    // Alpha is lost below 32 bits, so the picture is flattened first; -1, meaning no key colour,
    // gives black.
    if (!image.ConvertTo24Bits(background == static_cast<COLORREF>(-1) ? 0 : background)) return FALSE;
    if (depth == 24) return TRUE;
    HGLOBAL reduced = nullptr;
    if (depth == 8) {
        // The document's own palette is kept if it has one; otherwise the best palette is worked
        // out from the pixels.
        if (palette.GetSafeHandle()) {
            reduced = ReduceDibToPalette(image.m_hDib, static_cast<HPALETTE>(palette.GetSafeHandle()), 256, FALSE);
        } else {
            return image.ReduceToOptimalPalette();
        }
    } else {
        // Reached for the depths other than 8, 24 and 32, such as 1 and 4.
        reduced = ConvertDibToLowDepth(image.m_hDib, depth);
    }
    if (!reduced) return FALSE;
    image.SetDib(reduced);
    return TRUE;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Commands and the question on closing

void CIconDoc::OnFileSave()
{
    // During Save As a linked document falls through, because it is then meant to become a file of
    // its own.
    if (m_sourceWindow && !g_saveAsInProgress) {
        // a linked document goes back into its source
        DoSave(nullptr, TRUE);
        return;
    }
    // Without a path there is nothing to write over, so Save turns into Save As.
    if (GetPathName().IsEmpty()) {
        OnFileSaveAs();
        return;
    }
    // The file would be replaced by one without the further frames or the layers, so anything but
    // Yes stops the save.
    if (m_animatedGif && ReportUserMessage(IDS_ANIMATED_GIF_SAVE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (m_layeredPsd && ReportUserMessage(IDS_LAYERED_PSD_SAVE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    ::DoFileSave(*this);
}

void CIconDoc::OnFileSaveAs()
{
    // The earlier value is put back instead of FALSE, so a call made within another Save As does
    // not end that one's state.
    const BOOL previous = g_saveAsInProgress;
    g_saveAsInProgress = TRUE;
    CDocument::OnFileSaveAs();
    g_saveAsInProgress = previous;
}

int CIconDoc::AskSaveChanges(const CString& name)
{
    CDialAskSaveChanges dialog;
    dialog.m_documentName = name;
    return static_cast<int>(dialog.DoModal());
}

// TRUE lets the closing go on, FALSE stops it. A document without views or without changes is not
// asked about.
BOOL CIconDoc::SaveModified()
{
    POSITION pos = GetFirstViewPosition();
    if (!pos || !IsModified()) return TRUE;
    CString name = GetPathName();
    if (name.IsEmpty()) name = GetTitle();
    if (name.IsEmpty()) name = AfxLoadText(IDS_ICON_UNTITLED, u"Untitled");
    MessageBeep(MB_ICONWARNING);
    switch (AskSaveChanges(name)) {
    case IDYES: {
        const CString path = GetPathName();
        // An unnamed document has no folder to check; its name is chosen during the save.
        if (!path.IsEmpty() && !AskCreateMissingFolder(path)) return FALSE;
        m_savePath = path;
        // A failed or cancelled save keeps the document open, with its changes.
        if (!::DoFileSave(*this)) return FALSE;
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    // No means the changes are given up, so closing goes on without a save; Cancel takes the
    // default branch.
    case IDNO: return TRUE;
    default: return FALSE;
    }
}

// ---------------------------------------------------------------------------------------------
// Choosing the name

BOOL CIconDoc::PromptSaveName(CString& name, UINT titleId, UINT filterId, LPCWSTR extension, int& position,
                              BOOL imageFilters)
{
    // Works on a copy, so the caller's position changes only when a name was really chosen.
    int32_t index = position;
    // filter type 2: the image kinds the program writes; otherwise the filter list of the string
    if (!PromptFileNameWithPreview(name, titleId, imageFilters ? 2 : static_cast<int>(filterId), extension, &index))
        return FALSE;
    position = index;
    return TRUE;
}

// Returns the dialog's button. The callers read IDYES as overwrite, IDNO as choose another name,
// and anything else as giving up.
int CIconDoc::AskOverwrite(const CString& path, int kind)
{
    std::unique_ptr<CDialAskOverwriteIconProject> dialog(IsMacFileKind(kind)
                                                             ? new CDialAskOverwriteIconProjectMac
                                                             : new CDialAskOverwriteIconProject);
    FillOverwriteTexts(path, dialog->m_path, dialog->m_sizeText, dialog->m_dateText);
    MessageBeep(MB_ICONWARNING);
    return static_cast<int>(dialog->DoModal());
}

// Returns FALSE only when the user cancels the dialog; a kind that needs no options returns TRUE
// without showing it. The flag set at the end tells SaveImage that the options came from the user.
BOOL CIconDoc::RunExportOptions(int kind, BOOL asking, CDIB& working)
{
    const int depth = m_imageStrip ? m_stripDepth : m_imageDepth;
    BOOL show = FALSE;
    switch (kind) {
    case FILEKIND_GIF:
    case FILEKIND_JPEG2000:
    case FILEKIND_WBMP: show = asking; break;
    // JPEG also asks on a plain Save when no quality is known yet (-1) or when the image is 32
    // bits deep, since the format stores no alpha.
    case FILEKIND_JPEG: show = asking || m_fileImage.m_nJpegQuality == -1 || depth == 32; break;
    case FILEKIND_HDR:
    case FILEKIND_PFM:
    case FILEKIND_XPM:
    // These also ask on a plain Save if the image has 32 bits or came from a GIF.
    case FILEKIND_PNM: show = asking || depth == 32 || m_gifFile; break;
    default: break;
    }
    if (!show) return TRUE;
    CDIB copy(working);
    copy.m_nJpegQuality = m_fileImage.m_nJpegQuality;
    CString sample;
    // The made-up name, such as "x.jpg", carries the kind through its extension.
    sample.Format(u"x.%s", ImageKindExtension(kind));
    if (!AskExportOptions(copy, sample)) return FALSE;
    // The dialog worked on a copy, so the chosen quality has to be taken back to reach SaveImage
    // and later saves.
    if (kind == FILEKIND_JPEG) m_fileImage.m_nJpegQuality = copy.m_nJpegQuality;
    g_exportOptionsShown = TRUE;
    return TRUE;
}

void CIconDoc::NoteSavedName(const CString& path, BOOL replace)
{
    m_librarianItem = FALSE;
    // Uses the old path, so it must run before SetPathName replaces it.
    ForgetLibrarianFolderOf(GetPathName());
    // the document takes its new name before the recent lists are refilled, so that the
    // recently-used field shows the saved file rather than the name it had
    if (replace) SetPathName(path, TRUE);
    if (g_pfnNoteSavedProject) g_pfnNoteSavedProject(path);
}

BOOL CIconDoc::DoSave(LPCWSTR lpszPathName, BOOL bReplace)
{
    if (m_imageStrip || m_imageProject) return DoSaveImage(lpszPathName, bReplace);
    return DoSaveIcon(lpszPathName, bReplace);
}

// Asks for a name only when none was given. The document's path, Mac flag and m_savePath keep
// their old values unless the file was written.
BOOL CIconDoc::DoSaveIcon(LPCWSTR lpszPathName, BOOL replace)
{
    // The short name only fills the parameter: OnSaveDocument takes the branch to SaveToSource,
    // which does not use it.
    if (m_sourceWindow && !g_saveAsInProgress) return OnSaveDocument(m_shortName);
    const BOOL pathGiven = lpszPathName && *lpszPathName;
    CString name = pathGiven ? CString(lpszPathName) : GetPathName();
    if (name.IsEmpty() && replace) name = GetTitle() + (m_macIcon ? u".icns" : u".ico");
    if (!pathGiven) {
        // The request is read and cleared once, before the loop, so a cancelled dialog leaves
        // nothing behind, while the local copy still holds for each repeated prompt.
        const int request = g_saveAsKindRequest;
        g_saveAsKindRequest = 0;
        // Goes round again only on No, with the rejected name proposed. A new name or Yes ends the
        // loop, and the other answers cancel the save.
        for (;;) {
            const int kind = GetFileKind(name);
            int position = 1;
            BOOL chosen = FALSE;
            if (request == 1) {
                chosen = PromptSaveName(name, IDS_SAVE_ICON_AS_WIN, IDS_WIN_ICON_FILTERS, u"ico", position, FALSE);
            } else if (request == 2) {
                // The position follows the present name's kind within this filter list. The
                // combined list further down starts with a further entry, so a resource fork is 2
                // here and 3 there.
                position = kind == FILEKIND_RSRC ? 2 : kind == FILEKIND_MACBINARY ? 3 : 1;
                chosen = PromptSaveName(name, IDS_SAVE_ICON_AS_MAC, IDS_MAC_ICON_FILTERS, u"icns", position, FALSE);
            } else {
                position = kind == FILEKIND_ICNS        ? 2
                           : kind == FILEKIND_RSRC      ? 3
                           : kind == FILEKIND_MACBINARY ? 4
                                                        : 1;
                chosen = PromptSaveName(name, IDS_SAVE_ICON_AS, IDS_ICON_SAVE_FILTERS, u"ico", position, FALSE);
            }
            if (!chosen) return FALSE;
            if (!FileExists(name)) break;
            const int answer = AskOverwrite(name, GetFileKind(name));
            if (answer == IDYES) break;
            if (answer != IDNO) return FALSE;
        }
    }

    CWaitCursor wait;
    const int kind = GetFileKind(name);
    const BOOL macKind = IsMacFileKind(kind);
    // a Mac project is written as a Mac icon file or as an ICO file, nothing else
    if (m_macIcon && !macKind && kind != FILEKIND_ICO) {
        ReportUserMessage(IDS_MAC_SAVE_KIND_REFUSED, MB_ICONWARNING);
        return FALSE;
    }
    // Asked before any member changes, so a refusal needs nothing undone.
    if (macKind && !ConfirmMacCompatibility()) return FALSE;
    const CString previousSavePath = m_savePath;
    m_savePath = name;
    const BOOL wasMac = m_macIcon;
    // An ICO file makes this a Windows project. The flag has to change before OnSaveDocument, and
    // the old value is kept for a failure.
    if (kind == FILEKIND_ICO) m_macIcon = FALSE;
    if (!OnSaveDocument(name)) {
        // nothing was written over the file: the document stays what it was
        m_macIcon = wasMac;
        m_savePath = previousSavePath;
        return FALSE;
    }
    // Only a name from the dialog is noted in the lists by NoteSavedName; a given path just
    // renames the document, and only if replace is set.
    if (!pathGiven)
        NoteSavedName(name, replace);
    else if (replace)
        SetPathName(name, TRUE);
    // True when the project changed sides, such as a Mac icon saved as ICO. The message is posted,
    // not sent, so the view handles it after this save has returned.
    if (macKind != wasMac) {
        POSITION pos = GetFirstViewPosition();
        if (CView* view = pos ? GetNextView(pos) : nullptr)
            if (view->GetSafeHwnd()) view->PostMessage(WM_QV_REOPENDOCUMENT, 0, 0);
    }
    return TRUE;
}

BOOL CIconDoc::DoSaveImage(LPCWSTR lpszPathName, BOOL replace)
{
    const BOOL pathGiven = lpszPathName && *lpszPathName;
    // The options dialog comes up for a chosen name or when it is forced; RunExportOptions adds
    // cases of its own.
    const BOOL asking = g_forceExportOptions || !pathGiven;
    CString name = pathGiven ? CString(lpszPathName) : GetPathName();
    // The dialog then starts at the filter of the file's present kind.
    if (!pathGiven && !name.IsEmpty() && IsImageSaveKind(GetFileKind(name))) g_lastImageSaveKind = GetFileKind(name);
    if (name.IsEmpty() && replace) {
        name = GetTitle();
        // A title "Sprite" with PNG as the last kind is proposed as "Sprite.png".
        if (!IsImageSaveKind(GetFileKind(name))) name += CString(u".") + ImageKindExtension(g_lastImageSaveKind);
    }
    if (!pathGiven) {
        for (;;) {
            int position = ImageKindPosition(g_lastImageSaveKind);
            if (!PromptSaveName(name, g_saveAsInProgress ? IDS_SAVE_IMAGE_AS_TITLE : IDS_SAVE_IMAGE_TITLE, 0, u"bmp", position, TRUE))
                return FALSE;
            // A position outside the table falls back to the first kind, so the index below stays
            // in range.
            if (position < 1 || position > static_cast<int>(std::size(kImageSaveKinds))) position = 1;
            g_lastImageSaveKind = kImageSaveKinds[position - 1];
            // A known image extension wins over the filter: with PNG chosen, "logo" becomes
            // "logo.png", but "logo.gif" stays and is written as GIF.
            if (!IsImageSaveKind(GetFileKind(name))) name += CString(u".") + ImageKindExtension(g_lastImageSaveKind);
            if (!FileExists(name)) break;
            const int answer = AskOverwrite(name, GetFileKind(name));
            if (answer == IDYES) break;
            if (answer != IDNO) return FALSE;
        }
    }
    const int kind = IsImageSaveKind(GetFileKind(name)) ? GetFileKind(name) : g_lastImageSaveKind;
    // Built before the options dialog, which needs the finished picture, and used again by
    // SaveImage.
    if (!(m_imageStrip ? BuildStripDib(m_reducedImage, m_fullImage) : BuildImageDib(m_reducedImage, m_fullImage)))
        return FALSE;
    const int depth = m_imageStrip ? m_stripDepth : m_imageDepth;
    // Below 32 bits the dialog gets the reduced picture, the same choice that SaveImage makes for
    // most kinds.
    if (!RunExportOptions(kind, asking, depth < 32 ? m_reducedImage : m_fullImage)) {
        g_exportOptionsShown = FALSE;
        return FALSE;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(name)) return FALSE;
    if (!pathGiven)
        NoteSavedName(name, replace);
    else if (replace)
        SetPathName(name, TRUE);
    return TRUE;
}

// Collects the captions of formats whose size and depth a Mac icon cannot hold. With none there is
// no question; otherwise only Yes lets the save go on.
BOOL CIconDoc::ConfirmMacCompatibility()
{
    CString list;
    for (int i = 0; i < GetFormatCount(); ++i) {
        CIconObject* format = GetFormat(i);
        if (!format) continue;
        // Alpha counts as 32 bits, as in NewFromFiles.
        const int depth = format->m_bAlpha ? 32 : format->m_nBitCount;
        if (IsMacIconFormat(format->m_nWidth, format->m_nHeight, depth)) continue;
        list += u"     - ";
        list += format->m_strCaption;
        list += u"\n";
    }
    if (list.IsEmpty()) return TRUE;
    CString text;
    text.Format(AfxLoadText(IDS_MAC_COMPATIBILITY, u"Mac Icon Compatibility|%s").GetString(), list.GetString());
    return ReportUserMessageText(text, MB_YESNO | MB_ICONWARNING) == IDYES;
}

// ---------------------------------------------------------------------------------------------
// Writing

void CIconDoc::PrepareForSave()
{
    // the floating selections are dropped with the colour bar's background of the format's
    // depth as key (the views do it), then the histories go: a saved icon starts a new history
    POSITION pos = GetFirstViewPosition();
    // GetNextView moves pos on and makes it null after the last view, which ends the loop.
    while (pos)
        if (auto* view = dynamic_cast<CIconView*>(GetNextView(pos))) view->DropAllFloatingSelections();
    for (int i = 0; i < GetFormatCount(); ++i)
        if (CIconObject* format = GetFormat(i)) {
            // Catches a selection still floating in a format after the views are done, for example
            // when no icon view is open.
            if (format->m_pFloatColor) format->DropSelection();
            format->DiscardUndo();
        }
    UpdateAllViews(nullptr);
}

// The common last step of each save. Strips and images go to SaveImage, a linked icon outside Save
// As goes to its source, and the rest reach Serialize through the base class.
BOOL CIconDoc::OnSaveDocument(LPCWSTR lpszPathName)
{
    PrepareForSave();
    if (m_imageStrip || m_imageProject) {
        const BOOL saved = SaveImage(lpszPathName);
        // Reset after success and failure, so the next save does not take old options for fresh
        // ones.
        g_exportOptionsShown = FALSE;
        return saved;
    }
    if (m_sourceWindow && !g_saveAsInProgress) return SaveToSource();
    const BOOL wasLinked = m_sourceWindow != nullptr;
    // the name decides what Serialize writes
    m_savePath = lpszPathName;
    if (!CDocument::OnSaveDocument(lpszPathName)) return FALSE;
    // The link is cut only once the file exists. A failed Save As leaves the icon tied to its
    // source, and after a good one Save writes to the file.
    if (wasLinked) {
        m_sourceName.Empty();
        m_sourceIndex = 0;
        m_sourceWindow = nullptr;
    }
    return TRUE;
}

BOOL CIconDoc::SaveToSource()
{
    // Brings each format's icon image up to date before the source view reads the list.
    for (int i = 0; i < GetFormatCount(); ++i)
        if (CIconObject* format = GetFormat(i)) format->UpdateIconImage();
    IIconSourceView* view = m_sourceWindow && g_pfnIconSourceView ? g_pfnIconSourceView(m_sourceWindow) : nullptr;
    if (!view || !view->UpdateGroupFromDoc(m_sourceIndex, m_sourceName, m_formats)) {
        // nothing was stored: the document keeps its changes
        ReportUserMessage(IDS_SOURCE_SAVE_FAILED, MB_ICONWARNING);
        return FALSE;
    }
    view->ShowModifiedState();
    // Cleared last, after the view has accepted the group; a failure above returns with the
    // changes still marked.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CIconDoc::SaveImage(LPCWSTR lpszPathName)
{
    const CString path(lpszPathName ? lpszPathName : u"");
    // The file's own resolution wins: a file image with 300 keeps 300, and one with 0 takes
    // m_resolution, which for a new image is 72 or 96.
    const int resolution = m_fileImage.m_nDpi ? m_fileImage.m_nDpi : m_resolution;
    m_resolution = resolution;
    // Both pictures get the values because the kind, not yet known here, decides which is written.
    for (CDIB* image : {&m_reducedImage, &m_fullImage}) {
        image->m_nDpi = resolution;
        image->m_nJpegQuality = m_fileImage.m_nJpegQuality;
        image->m_dJp2Ratio = m_fileImage.m_dJp2Ratio;
        image->m_bPnmAscii = m_fileImage.m_bPnmAscii;
    }
    CWaitCursor wait;
    int kind = GetFileKind(path);
    // A name without a known image extension takes the last kind used, and BMP if there is none.
    if (!IsImageSaveKind(kind)) kind = g_lastImageSaveKind ? g_lastImageSaveKind : FILEKIND_BMP;
    const int depth = m_imageStrip ? m_stripDepth : m_imageDepth;
    // GIF and PSD do not follow this choice; they start from the full picture.
    CDIB& working = depth < 32 ? m_reducedImage : m_fullImage;
    const BOOL optionsShown = g_exportOptionsShown;

    // the image is written beside the file and replaces it only when complete; the temporary
    // goes on every failure
    CSiblingTemporary sibling(path);
    const CString temp = sibling.Path();
    BOOL written = FALSE;
    if (!temp.IsEmpty()) {
        switch (kind) {
        case FILEKIND_BMP:
            // These writers return 0 for success, whereas SaveDibWithExportOptions returns a truth
            // value, so the two are tested differently.
            written = WriteBmpFile(temp, working.m_hDib, m_resolution, AppSettings.saveBmp32V4Header) == 0;
            break;
        case FILEKIND_GIF:
            // Only without fresh options, since those may ask for another palette.
            if (!optionsShown && m_gifFile && m_imagePalette.GetSafeHandle() && m_gifColorCount >= 2) {
                // the GIF's own colour table and transparent index are kept
                const int count = std::min(m_gifColorCount, 256);
                std::vector<PALETTEENTRY> entries(count);
                m_imagePalette.GetPaletteEntries(0, count, entries.data());
                std::vector<BYTE> triples(static_cast<size_t>(count) * 3);
                for (int i = 0; i < count; ++i) {
                    triples[i * 3] = entries[i].peRed;
                    triples[i * 3 + 1] = entries[i].peGreen;
                    triples[i * 3 + 2] = entries[i].peBlue;
                }
                // Finds the bits for the table: 16 colours give 4. A count that is 256 or no power
                // of two stays at 8.
                int bits = 8;
                for (int b = 1; b <= 7; ++b)
                    if (count == 1 << b) bits = b;
                // A local copy, because the reduction receives its address and may change it. The
                // member follows only after the file has been written.
                int transparentIndex = m_gifTransparentIndex;
                HGLOBAL reduced = transparentIndex >= 0
                                      ? ReduceDib32ToPaletteWithTransparency(m_fullImage.m_hDib, bits, triples.data(), &transparentIndex)
                                      : ReduceDib32ToPalette(m_fullImage.m_hDib, bits, triples.data(), -1);
                if (reduced) {
                    written = SaveDibAsGif(reduced, count, temp, nullptr, 0, 128, transparentIndex < 0, FALSE, 0,
                                           transparentIndex) == 0;
                    GlobalFree(reduced);
                    if (written) m_gifTransparentIndex = transparentIndex;
                }
            } else {
                CDIB copy(m_fullImage);
                written = SaveDibWithExportOptions(copy, temp);
                if (written) m_gifFile = TRUE;
            }
            break;
        case FILEKIND_PNG: written = SaveDibAsPng(working.m_hDib, m_resolution, temp) == 0; break;
        case FILEKIND_PSD: written = SaveDibAsPsd(m_fullImage.m_hDib, temp) == 0; break;
        default: {
            CDIB copy(working);
            copy.m_nDpi = m_resolution;
            // the quality the options dialog chose, else the file's own
            copy.m_nJpegQuality = optionsShown ? -1 : m_fileImage.m_nJpegQuality;
            // RunExportOptions has put the chosen JPEG quality into m_fileImage, so it is taken
            // from there instead of the -1 above.
            if (optionsShown && kind == FILEKIND_JPEG) copy.m_nJpegQuality = m_fileImage.m_nJpegQuality;
            copy.m_bPnmAscii = m_fileImage.m_bPnmAscii;
            written = SaveDibWithExportOptions(copy, temp);
            break;
        }
        }
    }
    // The target is touched only after a complete write, and a failed replacement counts as a
    // failed save.
    if (written) written = sibling.ReplaceTarget();
    if (!written) {
        // the document keeps its changes: nothing was saved
        ReportUserMessage(IDS_IMAGE_SAVE_ERROR, MB_ICONERROR);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    // Read again where the file can differ from the picture on screen, through lost colours, alpha
    // or quality. A plain Save as BMP, PNG, TGA or TIFF is not.
    const BOOL reread = g_saveAsInProgress || optionsShown || kind == FILEKIND_GIF || kind == FILEKIND_JPEG ||
                        kind == FILEKIND_PSD || kind == FILEKIND_JPEG2000 || kind == FILEKIND_HDR ||
                        kind == FILEKIND_PFM || kind == FILEKIND_PNM || kind == FILEKIND_WBMP || kind == FILEKIND_XPM;
    if (reread) {
        // the document shows what the file now holds
        if (m_imageStrip)
            g_openAsStrip = TRUE;
        else
            g_openingInEditor = TRUE;
        // Kept across the reopening, which empties the document and sets the flag again only for a
        // GIF.
        const BOOL gif = m_gifFile;
        OnOpenDocument(path);
        m_gifFile = m_gifFile || gif;
        UpdateAllViews(nullptr);
        SetModifiedFlag(FALSE);
    }
    return TRUE;
}

// Joins the formats into one 32-bit row. Five tiles of 16x16 give 80x16, and tile 3 starts at x =
// 48. The tiles must share the first one's size.
BOOL CIconDoc::BuildStripDib(CDIB& reduced, CDIB& full)
{
    const int count = GetFormatCount();
    CIconObject* first = GetFormat(0);
    if (!first) return FALSE;
    const int width = first->m_nWidth, height = first->m_nHeight;
    HGLOBAL row = CreateDib(width * count, height, 32);
    if (!row) return FALSE;
    for (int i = 0; i < count; ++i) {
        CDIB image;
        GetFormat(i)->ExportToDib(image, 1);
        if (image.IsEmpty() || !CopyDib32At(row, image.m_hDib, i * width)) {
            // Until SetDib takes it over, the row belongs to this method and has to be freed on
            // failure.
            GlobalFree(row);
            return FALSE;
        }
    }
    full.SetDib(row);
    reduced = full;
    if (m_stripDepth < 32 && !ReduceToDepth(reduced, m_stripDepth, m_stripTransparentColor, m_stripPalette)) return FALSE;
    return TRUE;
}

// Only the first format is written, as an image project is built with a single one. full keeps the
// alpha for the kinds that need it, and reduced is brought to the project's depth.
BOOL CIconDoc::BuildImageDib(CDIB& reduced, CDIB& full)
{
    CIconObject* first = GetFormat(0);
    if (!first) return FALSE;
    first->ExportToDib(full, 1);
    if (full.IsEmpty()) return FALSE;
    reduced = full;
    if (m_imageDepth < 32 && !ReduceToDepth(reduced, m_imageDepth, m_imageTransparentColor, m_imagePalette)) return FALSE;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Icon files for other commands

BOOL CIconDoc::WriteIconFile(LPCWSTR path)
{
    // Selections and undo histories go here too, but the document's path, link and modified flag
    // stay as they were.
    PrepareForSave();
    // Serialize reads the kind from m_savePath, so the target's name is put in for the time of the
    // writing and taken out again whether it succeeds or not.
    const CString previousSavePath = m_savePath;
    m_savePath = path;
    // Serialize writes Mac kinds only for Mac names: a Mac project goes to a Mac-named file
    BOOL written = FALSE;
    CSiblingTemporary temp(path);
    CFile file;
    if (temp.Path()[0] && file.Open(temp.Path(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) {
        try {
            CArchive ar(&file, CArchive::store, 4096);
            Serialize(ar);
            // Closed inside the try block, because the last buffered bytes are written here and
            // that can fail too. written is set after both closes.
            ar.Close();
            file.Close();
            written = TRUE;
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
            // memory ran out: the file is abandoned as on any failure
        }
        file.Abort();   // closed before the temporary is moved or deleted
        if (written) written = temp.ReplaceTarget();
    }
    m_savePath = previousSavePath;
    return written;
}

// The extension matches the project, so a Mac icon is written as one. path changes only on
// success, and the file then belongs to the caller.
BOOL CIconDoc::SaveToTempFile(CString& path)
{
    const CString temp = MakeTempFileName(m_macIcon ? u"icns" : u"ico");
    if (temp.IsEmpty() || !WriteIconFile(temp)) return FALSE;
    path = temp;
    return TRUE;
}

// Refuses a null or empty path before anything is dropped from the document.
BOOL CIconDoc::SerializeToFile(LPCWSTR path)
{
    if (!path || !*path) return FALSE;
    return WriteIconFile(path);
}
