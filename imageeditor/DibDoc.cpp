/*
 * Holds one picture as a document: it reads the image formats into m_dib, with further frames,
 * cursor images or PSD layers in m_layers, and writes the picture back. OnOpenDocument repeats
 * ReadFile until a file loads or the user gives up. Save As runs through DoSave and SaveWithName,
 * which settle the name and the format's options, to OnSaveDocument, which writes and may load the
 * result again. These steps talk through globals such as g_saveAsInProgress, g_exportOptionsShown
 * and g_lastImageSaveKind, so each flag must be set before the call it serves and cleared after
 * it.
 */
#include "imageeditor/DibDoc.h"
#include "common/DisplayScale.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "fx/View.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/formats/Ani.h"
#include "iconmodel/formats/IcoCurObject.h"
#include "image/AlphaMask.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/Quantize.h"
#include "image/codecs/ExportOptions.h"
#include "image/codecs/GifFile.h"
#include "imagedialogs/ExportDialogs.h"
#include "imageeditor/AskOverwriteImage.h"
#include "imageeditor/DocumentSave.h"
#include "resources/iconmodel_ids.h"
#include "resources/imageeditor_ids.h"
#include "shell/FileDialogs.h"
#include "shell/MainFrame.h"
#include "shell/dialogs/AskSaveChangesDialog.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenOptions.h"
#include "ui/MessageBox.h"

int g_nUntitledImageCount = 0;
// TRUE only while an SVG document runs its Save As; OnSaveDocument then posts the reload command
// to the first view.
BOOL g_bReloadAsRaster = FALSE;
// Tells a caller of SaveModified why it got FALSE: TRUE when the user pressed Cancel, FALSE when
// the save itself did not happen.
BOOL g_bSaveModifiedCancelled = FALSE;
CString g_librarianShownFile;
CString g_librarianFolderText = u"@";
DibLibrarianLink g_dibLibrarianLink;

// The linked callback wins when it is set; otherwise the plain global answers.
// SetLibrarianFolderText follows the same rule.
CString LibrarianShownFile() { return g_dibLibrarianLink.shownFile ? g_dibLibrarianLink.shownFile() : g_librarianShownFile; }

void SetLibrarianFolderText(LPCWSTR text)
{
    if (g_dibLibrarianLink.setFolderText) g_dibLibrarianLink.setFolderText(text);
    else g_librarianFolderText = text;
}

void ForgetLibrarianFolderOf(LPCWSTR documentPath)
{
    // The empty path is ruled out first, so that an untitled document does not match a Librarian
    // that shows no file. The comparison ignores case, as Windows paths do.
    if (documentPath && *documentPath && LibrarianShownFile().CompareNoCase(documentPath) == 0) SetLibrarianFolderText(u"@");
}

// The position in this table is the save dialog's filter number less one, so the order must follow
// the dialog's filter list. Filter 5, for example, is entry 4, JPEG.
const int kImageSaveKinds[13] = {FILEKIND_BMP, FILEKIND_GIF,  FILEKIND_HDR, FILEKIND_JPEG2000, FILEKIND_JPEG,
                                 FILEKIND_PFM, FILEKIND_PNG,  FILEKIND_PNM, FILEKIND_PSD,      FILEKIND_TGA,
                                 FILEKIND_TIFF, FILEKIND_WBMP, FILEKIND_XPM};

int ImageSaveKindOfFilter(int filterIndex)
{
    // A number outside 1 to 13 falls back to the first filter, BMP, instead of reading past the
    // table.
    if (filterIndex < 1 || filterIndex > 13) filterIndex = 1;
    return kImageSaveKinds[filterIndex - 1];
}

int ImageSaveFilterOfKind(int kind)
{
    for (int i = 0; i < 13; ++i)
        if (kImageSaveKinds[i] == kind) return i + 1;
    // A kind that cannot be saved, or 0 for none, preselects BMP. PNG is entry 6 and so gives
    // filter 7.
    return 1;
}

namespace {

// Both hooks are null in normal use: the real file dialog is shown, and SaveWithName updates the
// recent list itself. A hook replaces that step entirely.
ImageSaveNamePrompt s_prompt = nullptr;
RecentAddressHook s_recentHook = nullptr;

// filterIndex goes both ways: on entry it preselects a filter, on return it holds the one the user
// chose.
BOOL PromptImageSaveName(CString& path, UINT titleId, int32_t& filterIndex)
{
    if (s_prompt) return s_prompt(path, titleId, 2, u"bmp", &filterIndex);
    return PromptFileNameWithPreview(path, titleId, 2, u"bmp", &filterIndex);
}

// Kinds that can be opened but not written back under their own name.
bool IsReadOnlyKind(int kind)
{
    switch (kind) {
    case FILEKIND_ANI: case FILEKIND_CUR: case 5: case 6: case FILEKIND_ICO: case FILEKIND_IFF:
    case FILEKIND_PCX: case FILEKIND_PICT: case FILEKIND_WMF: case FILEKIND_CUT: case FILEKIND_DDS:
    case FILEKIND_G3: case FILEKIND_KOALA: case FILEKIND_MNG: case 46: case FILEKIND_RAS:
    case FILEKIND_RAW: case FILEKIND_SGI: case FILEKIND_XBM:
        return true;
    default:
        return false;
    }
}

// The kinds whose options are asked when the image has 32 bits or is in GIF form.
bool IsBackgroundOptionKind(int kind)
{
    return kind == FILEKIND_HDR || kind == FILEKIND_PFM || kind == FILEKIND_XPM || kind == FILEKIND_PNM;
}

// Runs the options dialog of an HDR, PFM, XPM or PNM file; FALSE when cancelled.
BOOL RunBackgroundOptions(int kind)
{
    // The starting values here and in the PNM case do not matter, because the run functions
    // replace them with the stored settings. Only the OK or Cancel result is passed on; the
    // choices themselves lie in the profile.
    COLORREF background = 0xFFFFFF;
    switch (kind) {
    case FILEKIND_HDR: return RunHdrExportOptions(background);
    case FILEKIND_PFM: return RunPfmExportOptions(background);
    case FILEKIND_XPM: return RunXpmExportOptions(background);
    case FILEKIND_PNM: {
        int mode = 2, dithering = 0;
        BYTE textForm = 0;
        return RunPnmExportOptions(mode, dithering, textForm, background);
    }
    default: return TRUE;
    }
}

BOOL RunGifOptions(const CDIB& image)
{
    int transparency, colors, palette, dither, threshold;
    COLORREF matte;
    return RunGifExportOptions(image, transparency, matte, colors, palette, dither, threshold);
}

// These three let AddLayersFrom read the picture out of different object types. The casts are
// unchecked, so each may only be used on an array filled by the loader of its own type.
CDIB* GifFrameImage(CObject* o) { return static_cast<CDIB*>(o); }
CDIB* IcoCurImage(CObject* o) { return &static_cast<CIcoCurObject*>(o)->m_dib; }
CDIB* AniImage(CObject* o) { return &static_cast<CAniObject*>(o)->m_dib; }

// The array holds bare pointers and RemoveAll frees none of the objects, so they are deleted
// first.
void DeleteObjects(CObArray& objects)
{
    for (INT_PTR i = 0; i < objects.GetSize(); ++i) delete objects.GetAt(i);
    objects.RemoveAll();
}

// The folder the Librarian keeps its files in, ending with a backslash; empty when none is set.
CString LibrarianFolderPrefix()
{
    CString folder = AppSettings.librarianLocation;
    if (folder.IsEmpty()) folder = g_librarianRoot;
    // SetPathName compares the start of a path with this text, and the closing backslash makes the
    // match end at a whole folder name.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u"\\";
    return folder;
}

}  // namespace

// Returns the previous prompt, so a caller can put it back when done; null brings back the normal
// dialog.
ImageSaveNamePrompt SetImageSaveNamePrompt(ImageSaveNamePrompt prompt)
{
    ImageSaveNamePrompt old = s_prompt;
    s_prompt = prompt;
    return old;
}

RecentAddressHook SetRecentAddressHook(RecentAddressHook hook)
{
    RecentAddressHook old = s_recentHook;
    s_recentHook = hook;
    return old;
}

void MoveToFrontOfRecentAddresses(LPCWSTR path)
{
    // Runs from the end because RemoveAt moves the later entries down; going forward would skip
    // the entry after each removed one. Entries that differ only in case go too, so the path
    // appears once, at the front.
    for (INT_PTR i = g_recentAddresses.GetSize() - 1; i >= 0; --i)
        if (g_recentAddresses[i].CompareNoCase(path) == 0) g_recentAddresses.RemoveAt(i);
    g_recentAddresses.InsertAt(0, CString(path));
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDibDoc, CDocument)

BEGIN_MESSAGE_MAP(CDibDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_VIEW_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDibDoc::CDibDoc() = default;

CDibDoc::~CDibDoc()
{
    if (m_pVectorImage) DeleteSvgImage(m_pVectorImage);
    m_layers.DeleteAll();
}

// Must follow each change of m_dib. The save code decides from m_nBitCount, not from the image,
// whether options are asked and whether a PSD needs converting.
void CDibDoc::RefreshSizeFromImage()
{
    m_nWidth = m_dib.GetWidth();
    m_nHeight = m_dib.GetHeight();
    m_nBitCount = m_dib.GetBitCount();
}

BOOL CDibDoc::SetImage(const CDIB& image)
{
    if (image.IsEmpty()) return FALSE;
    // a picture of another size goes before the copy is made, so the two are never held at once;
    // one of the same size takes the copy in its own block
    if (m_dib.m_hDib && GlobalSize(m_dib.m_hDib) != GlobalSize(image.m_hDib)) m_dib.SetDib(nullptr);
    m_dib = image;
    if (m_dib.IsEmpty()) return FALSE;
    RefreshSizeFromImage();
    return TRUE;
}

// The document takes over the handle, so the caller must not free it afterwards. On FALSE, given
// only for a null handle, the present picture stays.
BOOL CDibDoc::TakeImage(HGLOBAL dib)
{
    if (!dib) return FALSE;
    if (dib == m_dib.m_hDib) m_dib.m_hDib = nullptr;   // kept: the assignment below must not free it
    m_dib = CDIB();
    m_dib.SetDib(dib);
    RefreshSizeFromImage();
    return TRUE;
}

void CDibDoc::RenderVectorAtScale(float scale)
{
    if (!m_bVector || !m_pVectorImage) return;
    // The picture is drawn anew from the parsed drawing, not stretched from the old pixels, so
    // repeated scaling loses nothing. If drawing fails, the present picture stays.
    HGLOBAL rendered = RasterizeSvgImage(m_pVectorImage, scale);
    if (!rendered) return;
    CDIB image;
    image.SetDib(rendered);
    SetImage(image);
}

// ----- new and open

BOOL CDibDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument()) return FALSE;
    CNewDocumentRequest& request = NewDocumentRequest;
    if (request.image) {
        HGLOBAL dib = request.image;
        request.image = nullptr;   // the document owns it from here
        WORD bits = 0;
        {
            // The inner block ends the lock before the handle is converted or freed below.
            DibLock lock(dib);
            if (!lock) {
                GlobalFree(dib);
                return FALSE;
            }
            bits = DibBitCount(lock.Header());
        }
        // Pictures of 15 and 16 bits are widened to 24. If the conversion fails, the document
        // keeps the picture as it came.
        if (bits == 15 || bits == 16) {
            if (HGLOBAL wide = ConvertDibTo24BitsAnyDepth(dib)) {
                GlobalFree(dib);
                dib = wide;
            }
        }
        m_dib.SetDib(dib);
        RefreshSizeFromImage();
        CString title;
        if (request.titleGiven) {
            title = request.title;
        } else {
            // The counter rises only when a title has to be made up, so requests that bring their
            // own title leave no gaps in the numbers.
            title.Format(IDS_UNTITLED_IMAGE, ++g_nUntitledImageCount);
        }
        SetTitle(title);
        SetModifiedFlag(!request.keepNotModified);
    } else if (request.imageDocument) {
        const int width = AppSettings.newPicWidth > 0 ? AppSettings.newPicWidth : 256;
        const int height = AppSettings.newPicHeight > 0 ? AppSettings.newPicHeight : 256;
        HGLOBAL blank = CreateDib(width, height, 32);   // zeroed: fully transparent
        if (!blank) return FALSE;
        m_dib.SetDib(blank);
        RefreshSizeFromImage();
        // The blank picture counts as unmodified, so closing it untouched asks nothing.
        SetModifiedFlag(FALSE);
    }
    return TRUE;
}

void CDibDoc::AddLayersFrom(CObArray& images, CDIB* (*imageOf)(CObject*), UINT nameId, BOOL gifFrames)
{
    // A single image gets no layers. The save code relies on this: any entry in m_layers means a
    // file of several frames or a layered PSD. The images are copied, so the caller still deletes
    // its own array.
    if (images.GetSize() < 2) return;
    for (INT_PTR i = 0; i < images.GetSize(); ++i) {
        CPsdLayer* layer = new CPsdLayer;
        layer->m_image = *imageOf(images.GetAt(i));
        if (gifFrames) {
            // The colour table is kept before the transparent index is applied, so it is the table
            // the frame was read with.
            layer->m_image.StoreColorTable(layer->m_image.m_nColorTableBits);
            layer->m_image.ApplyTransparentIndex();
        }
        layer->m_strName.Format(nameId, static_cast<int>(i + 1));
        m_layers.Add(layer);
    }
}

// TRUE means a picture was loaded. FALSE with fatal set ends the opening at once; FALSE without it
// lets OnOpenDocument ask for another file. The old picture and layers are gone in either case.
BOOL CDibDoc::ReadFile(const CString& path, BOOL& fatal)
{
    fatal = FALSE;
    m_bPsdForm = FALSE;
    m_strSourcePath = path;
    m_layers.DeleteAll();
    m_dib.SetDib(nullptr);
    switch (GetFileKind(path)) {
    case FILEKIND_SVG: {
        m_bVector = TRUE;
        // the text goes to the SVG library as Unicode (UTF-8), so that every script survives
        const CString text = ExpandSvgCssClasses(path);
        if (m_pVectorImage) {
            DeleteSvgImage(m_pVectorImage);
            m_pVectorImage = nullptr;
        }
        // Leaving early here or after a failed parse leaves m_dib empty, which the SVG check at
        // the end turns into fatal.
        if (text.IsEmpty()) break;
        m_pVectorImage = ParseSvgText(text);
        if (!m_pVectorImage) break;
        if (HGLOBAL rendered = RasterizeSvgImage(m_pVectorImage, 1.0)) m_dib.SetDib(rendered);
        m_nVectorWidth = m_dib.GetWidth();
        m_nVectorHeight = m_dib.GetHeight();
        break;
    }
    case FILEKIND_PSD:
        m_dibComposite.Load(path, nullptr, &m_layers);
        if (!m_dibComposite.IsEmpty()) m_dib = m_dibComposite;
        m_bPsdForm = TRUE;
        break;
    case FILEKIND_GIF: {
        m_bGifForm = TRUE;
        CObArray frames;
        LoadGifFrames(path, frames);
        if (frames.GetSize() > 0) {
            // The first frame becomes the document's picture. If there are more, all of them, the
            // first included, also become layers.
            m_dib = *GifFrameImage(frames.GetAt(0));
            m_dib.StoreColorTable(m_dib.m_nColorTableBits);
            m_dib.ApplyTransparentIndex();
            AddLayersFrom(frames, GifFrameImage, IDS_LAYER_FRAME, TRUE);
        }
        DeleteObjects(frames);
        break;
    }
    case FILEKIND_CUR: {
        CObArray images;
        LoadIcoCurFile(images, path);
        if (images.GetSize() > 0) {
            m_dib = *IcoCurImage(images.GetAt(0));
            AddLayersFrom(images, IcoCurImage, IDS_LAYER_IMAGE, FALSE);
        }
        DeleteObjects(images);
        break;
    }
    case FILEKIND_ANI: {
        CObArray frames;
        LoadAniFile(path, frames);
        if (frames.GetSize() > 0) {
            m_dib = *AniImage(frames.GetAt(0));
            AddLayersFrom(frames, AniImage, IDS_LAYER_FRAME, FALSE);
        }
        DeleteObjects(frames);
        break;
    }
    default:
        // A picture decoded beforehand is used instead of reading the file a second time.
        if (!g_preloadedImage.IsEmpty()) m_dib = g_preloadedImage;
        else m_dib.Load(path);
        break;
    }
    // Emptied whatever the kind was, so that a preloaded picture cannot turn up in the next file
    // opened.
    g_preloadedImage.SetDib(nullptr);
    if (GetFileKind(path) == FILEKIND_SVG) {
        // a drawing that cannot be parsed or has no size fails without the Load Error dialog
        if (m_dib.IsEmpty() || m_nVectorWidth <= 0 || m_nVectorHeight <= 0) fatal = TRUE;
        return !fatal;
    }
    if (GetFileKind(path) != FILEKIND_GIF) m_bGifForm = FALSE;
    return !m_dib.IsEmpty();
}

BOOL CDibDoc::OnOpenDocument(LPCWSTR lpszPathName)
{
    CWaitCursor wait;
    m_layers.DeleteAll();
    CString path = lpszPathName ? lpszPathName : u"";
    // Remembered because the user may point to another file below, while the framework still
    // passes the original path to SetPathName.
    m_strRequestedPath = path;
    for (;;) {
        if (!FileExists(path)) {
            // The path is passed on to be replaced by the user's choice; the loop then starts over
            // and checks the new file like the first.
            if (!AskLocateMissingFile(path)) return FALSE;
            continue;
        }
        BOOL fatal = FALSE;
        if (ReadFile(path, fatal)) break;
        if (fatal) return FALSE;
        if (!AskLocateMissingFile(path)) return FALSE;
    }
    m_nFileSize = GetFileSizeIfExists(path);
    RefreshSizeFromImage();
    static const int screenDepth = GetScreenColorDepth();
    (void)screenDepth;
    SetModifiedFlag(FALSE);
    return TRUE;
}

// ----- paths

void CDibDoc::SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU)
{
    m_bInLibrarian = FALSE;
    m_strLibrarianFolder.Empty();
    CString path = lpszPathName ? lpszPathName : u"";
    if (!m_strRequestedPath.IsEmpty() && path.CompareNoCase(m_strRequestedPath) == 0 && !m_strSourcePath.IsEmpty())
        path = m_strSourcePath;
    // Valid for one call only. If D:\a.png was requested and E:\a.png was read in its place, the
    // first SetPathName with the D: path takes the E: one; later calls take their path as given.
    m_strRequestedPath.Empty();
    lpszPathName = path;
    const CString librarian = LibrarianFolderPrefix();
    // the prefix ends at a backslash, so that "C:\Lib" does not claim "C:\Lib2\a.png"
    if (!path.IsEmpty() && !librarian.IsEmpty() && path.GetLength() > librarian.GetLength() &&
        path.Left(librarian.GetLength()).CompareNoCase(librarian) == 0) {
        m_bInLibrarian = TRUE;
        m_strLibrarianFolder = GetFileNamePart(GetFolderPart(path));
        // Files in the Librarian's folder stay off the recent file list, whatever the caller asked
        // for.
        bAddToMRU = FALSE;
    }
    CDocument::SetPathName(lpszPathName, bAddToMRU);
}

// ----- the Save and Save As commands

BOOL CDibDoc::RunSaveAs()
{
    // While the flag is set, the file dialog bears the Save As title and OnSaveDocument loads the
    // written file again. It is cleared whether or not the save succeeded.
    g_saveAsInProgress = TRUE;
    const BOOL saved = DoSave(nullptr, TRUE);
    g_saveAsInProgress = FALSE;
    return saved;
}

void CDibDoc::OnFileSave()
{
    const CString path = GetPathName();
    if (path.IsEmpty()) {
        RunSaveAs();
        return;
    }
    const int kind = GetFileKind(path);
    // The file cannot be written in its own format, so after the notice the user is led to Save As
    // instead of being left without a way to save.
    if (IsReadOnlyKind(kind)) {
        AppMessageBox(IDS_FORMAT_READONLY, MB_ICONINFORMATION);
        RunSaveAs();
        return;
    }
    switch (kind) {
    case FILEKIND_GIF:
        // Layers exist only when the GIF had at least two frames; writing m_dib alone would lose
        // the others.
        if (m_layers.GetSize() > 0) {
            AppMessageBox(IDS_GIF_FRAMES_READONLY, MB_ICONINFORMATION);
            RunSaveAs();
            return;
        }
        // A picture in GIF form can go back onto its own colour table without questions. Any other
        // picture must first be reduced, so its options are asked, and Cancel ends the command
        // before anything is written.
        if (!m_bGifForm) {
            const CDIB copy(m_dib);
            if (!RunGifOptions(copy)) return;
            g_exportOptionsShown = TRUE;
        }
        break;
    case FILEKIND_PSD:
        if (m_layers.GetSize() > 0) {
            AppMessageBox(IDS_PSD_LAYERS_READONLY, MB_ICONINFORMATION);
            RunSaveAs();
            return;
        }
        break;
    case FILEKIND_SVG:
        AppMessageBox(IDS_SVG_READONLY, MB_ICONINFORMATION);
        // Set around this one Save As only: the saved raster file is to be opened again as a
        // picture, no longer as a drawing.
        g_bReloadAsRaster = TRUE;
        RunSaveAs();
        g_bReloadAsRaster = FALSE;
        return;
    default:
        break;
    }
    DoFileSave();
}

void CDibDoc::OnFileSaveAs() { RunSaveAs(); }

BOOL CDibDoc::DoFileSave() { return ::DoFileSave(*this); }

BOOL CDibDoc::DoSave(LPCWSTR lpszPathName, BOOL bReplace)
{
    const BOOL saved = SaveWithName(lpszPathName, bReplace);
    // options confirmed for a save that did not happen must not reach the next one
    g_exportOptionsShown = FALSE;
    return saved;
}

BOOL CDibDoc::SaveWithName(LPCWSTR lpszPathName, BOOL bReplace)
{
    // A null path means that the user picks the name, and then the format's options are asked as
    // well; with a given path they are asked only when forced or when the picture needs them.
    const BOOL askOptions = lpszPathName == nullptr || g_forceExportOptions;
    CString name = lpszPathName ? lpszPathName : u"";
    if (name.IsEmpty()) {
        name = GetPathName();
        // The document's present format becomes the one preselected in the file dialog.
        if (!name.IsEmpty() && GetFileKind(name)) g_lastImageSaveKind = GetFileKind(name);
        if (bReplace && name.IsEmpty()) {
            name = GetTitle();
            const int kind = GetFileKind(name);
            if (kind) g_lastImageSaveKind = kind;
            else SetExtensionForKind(name, g_lastImageSaveKind);
        }
    }
    BOOL fromDialog = FALSE;
    if (lpszPathName == nullptr) {
        int32_t filter = ImageSaveFilterOfKind(g_lastImageSaveKind);
        // No to the overwrite question brings the name dialog back with the name entered so far.
        // Closing the question gives up the save.
        for (;;) {
            if (!PromptImageSaveName(name, g_saveAsInProgress ? IDS_SAVE_IMAGE_AS_TITLE : IDS_SAVE_IMAGE_TITLE, filter))
                return FALSE;
            g_lastImageSaveKind = ImageSaveKindOfFilter(filter);
            // The extension is added before the existence check, so the question concerns the name
            // really written: with the PNG filter, "photo" is checked as a PNG file.
            if (GetFileKind(name) == 0) SetExtensionForKind(name, g_lastImageSaveKind);
            if (!FileExists(name)) break;
            const int answer = AskOverwriteImageFile(name);
            if (answer == IDYES) break;
            if (answer != IDNO) return FALSE;
        }
        fromDialog = TRUE;
    }

    // The extension decides, not the filter: "a.png" typed under the BMP filter is written as PNG.
    // The last save kind counts only for an unknown extension, and OnSaveDocument resolves it by
    // the same rule.
    int kind = GetFileKind(name);
    if (kind == 0) kind = g_lastImageSaveKind;
    if (askOptions && kind == FILEKIND_GIF) {
        const CDIB copy(m_dib);
        if (!RunGifOptions(copy)) return FALSE;
        g_exportOptionsShown = TRUE;
    } else if (askOptions && kind == FILEKIND_JPEG2000) {
        int lossy = 0, compression = 10;
        const CDIB copy(m_dib);
        if (!RunJp2ExportOptions(copy, lossy, compression)) return FALSE;
        g_exportOptionsShown = TRUE;
    } else if (askOptions && kind == FILEKIND_WBMP) {
        if (!RunWbmpExportOptions()) return FALSE;
        g_exportOptionsShown = TRUE;
    } else if (kind == FILEKIND_JPEG && (askOptions || m_dib.m_nJpegQuality == -1 || m_nBitCount == 32)) {
        // A plain save also comes here when the image has no quality of its own (-1) or has 32
        // bits, since JPEG holds no transparency and needs a background colour. The dialog works
        // on a copy, so Cancel leaves the image as it was.
        CDIB copy(m_dib);
        copy.m_nJpegQuality = m_dib.m_nJpegQuality;
        if (!RunJpegExportOptionsForDib(copy)) return FALSE;
        // the quality chosen is the one written
        m_dib.m_nJpegQuality = copy.m_nJpegQuality;
        g_exportOptionsShown = TRUE;
    } else if (IsBackgroundOptionKind(kind) && (askOptions || m_nBitCount == 32 || m_bGifForm)) {
        if (!RunBackgroundOptions(kind)) return FALSE;
        g_exportOptionsShown = TRUE;
    }

    BOOL saved;
    {
        CWaitCursor wait;
        // a failed write leaves the file that was there untouched (the writers replace a file
        // only once the new one is complete), so nothing is deleted here
        saved = OnSaveDocument(name);
    }
    // OnSaveDocument has already shown the error and restored the picture; the document keeps its
    // old name and the recent list stays as it is.
    if (!saved) return FALSE;

    if (fromDialog) {
        m_bInLibrarian = FALSE;
        // GetPathName still returns the old name here, so this must come before SetPathName below.
        ForgetLibrarianFolderOf(GetPathName());
    }
    // the document takes its new name before the recent lists are refilled, so that the
    // recently-used field shows the saved file rather than the name it had
    if (bReplace) SetPathName(name, TRUE);
    if (fromDialog) {
        if (s_recentHook) {
            s_recentHook(name);
        } else {
            // Only names chosen in the dialog enter the list. The main window may be missing or of
            // another class, so it is checked before the cast.
            MoveToFrontOfRecentAddresses(name);
            CWnd* main = AfxGetMainWnd();
            if (main && main->IsKindOf(RUNTIME_CLASS(CMainFrame))) static_cast<CMainFrame*>(main)->RefreshRecentLists();
        }
    }
    return TRUE;
}

BOOL CDibDoc::OnSaveDocument(LPCWSTR lpszPathName)
{
    const CString path = lpszPathName ? lpszPathName : u"";
    int kind = GetFileKind(path);
    if (kind == 0) kind = g_lastImageSaveKind;
    const BOOL optionsConfirmed = g_exportOptionsShown;
    CDIB backup;
    // The savers may change m_dib while they convert it, so a full copy is kept to undo that when
    // the write fails.
    backup = m_dib;   // with its resolution and save hints
    BOOL converted = FALSE;
    BOOL saved = FALSE;
    {
        CWaitCursor wait;
        if (kind == FILEKIND_GIF && !optionsConfirmed && m_bGifForm && m_dib.m_pColorTable &&
            m_dib.m_nColorTableBits >= 1 && m_dib.m_nColorTableBits <= 8 && m_dib.GetBitCount() == 32) {
            // back onto the colour table the GIF was read with
            const int bits = m_dib.m_nColorTableBits;
            // With 4 table bits, for instance, the pixels are matched to the kept table and
            // written as a GIF of 1 << 4 = 16 colours. If the reduction fails, saved stays FALSE
            // and the error path below runs.
            HGLOBAL indexed = ReduceDib32ToPalette(m_dib.m_hDib, bits, m_dib.m_pColorTable, m_dib.m_nTransparentIndex);
            if (indexed) {
                saved = SaveDibAsGif(indexed, 1 << bits, path, nullptr, 0, 128, FALSE, FALSE, 0,
                                     m_dib.m_nTransparentIndex) == 0;
                GlobalFree(indexed);
            }
        } else if (kind == FILEKIND_GIF) {
            saved = SaveDibForDocument(m_dib, path, kind, optionsConfirmed, &converted);
            // From now on the picture counts as being in GIF form, so the next plain save asks for
            // no GIF options.
            if (saved) m_bGifForm = TRUE;
        } else if (kind == FILEKIND_PSD && m_nBitCount != 32) {
            CDIB opaque;
            // A PSD is written from 32 bits here. The widened picture replaces the document's own
            // only after the file was written.
            opaque.SetDib(ConvertDibTo32BitsWithTransparency(m_dib.m_hDib, kTransparencyKeep, 0));
            saved = !opaque.IsEmpty() && SaveDibAsPsd(opaque.m_hDib, path) == 0;
            if (saved) SetImage(opaque);
        } else {
            saved = SaveDibForDocument(m_dib, path, kind, optionsConfirmed, &converted);
        }
    }
    if (!saved) {
        m_dib = backup;
        RefreshSizeFromImage();
        AppMessageBox(IDS_IMAGE_SAVE_ERROR, MB_ICONERROR);
        g_exportOptionsShown = FALSE;
        return FALSE;
    }
    RefreshSizeFromImage();
    // After any of these the file may differ from the picture on screen, for example through
    // colour reduction or JPEG loss, so it is loaded again and the views show what was really
    // saved.
    if (g_saveAsInProgress || converted || optionsConfirmed) {
        if (OnOpenDocument(path)) UpdateAllViews(nullptr);
    }
    SetModifiedFlag(FALSE);
    g_exportOptionsShown = FALSE;
    if (g_bReloadAsRaster) {
        POSITION pos = GetFirstViewPosition();
        // Posted, not sent, so the reload starts only after the running save has returned.
        if (CView* view = pos ? GetNextView(pos) : nullptr)
            view->PostMessage(WM_COMMAND, ID_FILE_RELOAD_IN_IMAGE_EDITOR, 0);
    }
    return TRUE;
}

// ----- closing

int CDibDoc::AskSaveChanges(const CString& strName)
{
    CDialAskSaveChanges dialog;
    dialog.m_documentName = strName;
    return static_cast<int>(dialog.DoModal());
}

// TRUE lets the closing go on, FALSE keeps the document open. The same answer FALSE stands for
// Cancel and for a save that failed or was given up.
BOOL CDibDoc::SaveModified()
{
    CString name = GetPathName();
    if (name.IsEmpty()) name = GetTitle();
    if (name.IsEmpty()) name.LoadString(IDS_ICON_UNTITLED);
    g_bSaveModifiedCancelled = FALSE;
    POSITION pos = GetFirstViewPosition();
    // Without a view there is no window the question could belong to, so such a document closes
    // without asking, even when modified.
    if (!pos || !IsModified()) return TRUE;

    MessageBeep(MB_ICONEXCLAMATION);
    const int answer = AskSaveChanges(name);
    if (answer == IDCANCEL) {
        g_bSaveModifiedCancelled = TRUE;
        return FALSE;
    }
    // No lets the document close and drops the changes; nothing is written.
    if (answer == IDNO) return TRUE;

    const CString path = GetPathName();
    // The folder may have vanished since the file was opened. If it is not created, the document
    // stays open and the changes are kept.
    if (!path.IsEmpty() && !AskCreateMissingFolder(path)) return FALSE;
    int kind = path.IsEmpty() ? 0 : GetFileKind(path);
    if (kind == 0) kind = g_lastImageSaveKind;
    if (kind == 0) kind = FILEKIND_BMP;
    if (!path.IsEmpty() && kind == FILEKIND_GIF && m_layers.GetSize() > 0) {
        // Refused as in OnFileSave, but without going on to Save As; FALSE keeps the document open
        // with its frames.
        AppMessageBox(IDS_GIF_FRAMES_READONLY, MB_ICONINFORMATION);
        return FALSE;
    }
    if (!path.IsEmpty() && IsBackgroundOptionKind(kind) && (m_nBitCount == 32 || m_bGifForm)) {
        // These formats need a background colour for a picture with transparency. It is asked
        // before the write, and the flag tells the save that the options are settled.
        if (!RunBackgroundOptions(kind)) return FALSE;
        g_exportOptionsShown = TRUE;
    }
    if (!DoFileSave()) return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}
