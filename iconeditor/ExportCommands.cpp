// The icon editor's export commands (see ExportCommands.h).
#include "iconeditor/ExportCommands.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/UserMessages.h"
#include "fx/WaitCursor.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "image/PackedDib.h"
#include "image/codecs/ExportOptions.h"
#include "image/codecs/GifFile.h"
#include "image/codecs/ImageLibrary.h"
#include "image/codecs/PsdFile.h"
#include "resources/iconexport_ids.h"
#include "resources/imageeditor_ids.h"
#include <algorithm>
#include <iterator>

// Turns one format of an icon document, or each of them in turn, into ordinary image files. A
// command takes its prompts from CurrentExportPrompts, settles options and file name through them,
// lets dropSelection run, copies the format into a CDIB and hands that to a writer. There are two
// writer paths: WriteExportImage picks the codec by kind, while the any-format commands call
// SaveDibWithExportOptions with just the image and the path. The remembered filter index and kind
// are globals and carry over from one command to the next.
IIconExportPrompts* g_iconExportPrompts = nullptr;
// The bitmap export's two lists share this index although their orders differ, so the same number
// can mean another kind once the mode changes.
int32_t g_iconExportFilterIndex = 1;
// Set from the chosen filter entry by the bitmap and any-format exports, not by
// ExportFormatWithAlpha. It follows the entry, so it can differ from the kind of a typed
// extension.
int g_iconExportKind = FILEKIND_BMP;

// Commands fetch the reference once and keep it to their end, so an installed object must outlive
// the running command.
IIconExportPrompts& CurrentExportPrompts()
{
    return g_iconExportPrompts ? *g_iconExportPrompts : ProgramExportPrompts();
}

namespace {

// The any-format list (filter type 2), entry by entry.
constexpr int kAnyFormatKinds[] = {FILEKIND_BMP,  FILEKIND_GIF, FILEKIND_HDR, FILEKIND_JPEG2000, FILEKIND_JPEG,
                                   FILEKIND_PFM,  FILEKIND_PNG, FILEKIND_PNM, FILEKIND_PSD,      FILEKIND_TGA,
                                   FILEKIND_TIFF, FILEKIND_WBMP, FILEKIND_XPM};
// The bitmap export's two lists: with the transparency kept and with it removed.
constexpr int kAlphaListKinds[] = {FILEKIND_BMP, FILEKIND_PSD, FILEKIND_PNG, FILEKIND_GIF, FILEKIND_JPEG2000};
constexpr int kFlatListKinds[] = {FILEKIND_BMP, FILEKIND_PSD, FILEKIND_PNG, FILEKIND_JPEG, FILEKIND_GIF,
                                  FILEKIND_JPEG2000};

// Filter entries count from 1, so entry 1 reads kinds[0]. An entry outside the list gives 0, which
// callers take as no kind: entry 6 is JPEG 2000 in the flat list but 0 in the alpha list of five.
template <size_t N>
int KindAt(const int (&kinds)[N], int entry)
{
    return entry >= 1 && entry <= static_cast<int>(N) ? kinds[entry - 1] : 0;
}

// The kinds the bitmap export writes.
bool IsBitmapExportKind(int kind)
{
    // The flat list holds every kind of the alpha list plus JPEG, so searching it alone covers
    // both modes.
    return std::find(std::begin(kFlatListKinds), std::end(kFlatListKinds), kind) != std::end(kFlatListKinds);
}

// A colour setting kept as decimal text; empty (or not a number) reads as the default.
COLORREF ColorFromText(const CString& text, COLORREF fallback)
{
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty()) return fallback;
    unsigned long long value = 0;
    for (int i = 0; i < trimmed.GetLength(); ++i) {
        const WCHAR c = trimmed[i];
        if (c < u'0' || c > u'9') return fallback;
        value = value * 10 + static_cast<unsigned>(c - u'0');
        // Tested after every digit, so value is at most 0xFFFFFFFF before the next multiplication
        // by ten and the 64-bit sum cannot overflow, however long the text.
        if (value > 0xFFFFFFFFull) return fallback;
    }
    // The top byte is dropped to leave a plain RGB value: "255" is pure red, since COLORREF keeps
    // red in its lowest byte, and "16777216" comes out as 0, black.
    return static_cast<COLORREF>(value) & 0xFFFFFF;
}

// Writes the form ColorFromText reads back; white becomes "16777215".
CString ColorText(COLORREF color)
{
    CString text;
    text.Format(u"%lu", static_cast<unsigned long>(color & 0xFFFFFF));
    return text;
}

// The format as a 32-bit image with alpha (the whole format, a floating selection merged in
// copies), the document left as it is.
void CopyFormatWithAlpha(CIconDoc& doc, int format, CDIB& image) { doc.GetFormatDib(image, 0, format, TRUE, 1); }

// Asks for the name until it is chosen: the overwrite question for an existing file, "No"
// showing the dialog again with that name. FALSE on Cancel.
BOOL ChooseExportName(IIconExportPrompts& ui, CString& path, UINT titleId, int filterType, LPCWSTR extension,
                      int32_t& filterIndex)
{
    for (;;) {
        if (!ui.PromptFileName(path, titleId, filterType, extension, filterIndex)) return FALSE;
        if (!FileExists(path)) return TRUE;
        const int answer = ui.AskOverwriteImage(path);
        if (answer == IDYES) return TRUE;
        // An answer that is neither yes nor no ends the whole command, not just the question.
        if (answer != IDNO) return FALSE;
    }
}

ExportResult WriteOrReport(CDIB& image, int kind, const CString& path, const IIconExportPrompts::GifChoice* gif)
{
    BOOL written = FALSE;
    {
        // The inner scope takes the wait cursor away before the error message can appear.
        CWaitCursor wait;
        written = WriteExportImage(image, kind, path, gif);
    }
    if (written) return ExportResult::Written;
    ReportUserMessage(IDS_IMAGE_SAVE_ERROR, MB_ICONERROR);
    return ExportResult::Failed;
}

}  // namespace

int ExportKindOfEntry(int entry) { return KindAt(kAnyFormatKinds, entry); }

// The inverse of ExportKindOfEntry: PNG sits at index 6 and gives entry 7. The fallback to entry 1
// means the dialog is always given a valid entry to preselect.
int ExportEntryOfKind(int kind)
{
    for (size_t i = 0; i < std::size(kAnyFormatKinds); ++i)
        if (kAnyFormatKinds[i] == kind) return static_cast<int>(i) + 1;
    return 1;
}

CString ExportStartName(CIconDoc& doc)
{
    const CString path = doc.GetPathName();
    if (!path.IsEmpty()) return GetFileNamePart(path);
    return doc.GetTitle();
}

// For "Logo.PNG" and a 48 x 48 format of depth 32 the stem is "Logo_48_48_32" and the extension
// goes to lower case. The chosen name itself is only a pattern.
CString AllFormatsFileName(const CString& chosenPath, int width, int height, int depth)
{
    CString folder, name;
    SplitPath(chosenPath, folder, name);
    CString stem;
    stem.Format(u"%s_%d_%d_%d", StripExtension(name).GetString(), width, height, depth);
    return MakeUniqueFileName(folder, stem, GetExtensionLower(name));
}

// Read afresh on each call, so a change in the stored options takes effect without being passed
// along.
double StoredJp2Rate()
{
    int lossy = 0, compression = 10;
    LoadJp2ExportOptions(lossy, compression);
    return Jp2RateFromOptions(lossy, compression);
}

// The writers report success as 0, hence the comparisons. An empty image or path fails before any
// writer is called, so callers may hand over the result of a failed copy. A null gif means the
// stored GIF options.
BOOL WriteExportImage(CDIB& image, int kind, LPCWSTR path, const IIconExportPrompts::GifChoice* gif)
{
    if (image.IsEmpty() || !path || !*path) return FALSE;
    switch (kind) {
    case FILEKIND_BMP: return WriteBmpFile(path, image.m_hDib, 0, AppSettings.saveBmp32V4Header) == 0;
    case FILEKIND_GIF: {
        IIconExportPrompts::GifChoice stored;
        if (!gif) {
            LoadGifExportOptions(stored.transparency, stored.matte, stored.colors, stored.palette, stored.dither,
                                 stored.threshold);
            gif = &stored;
        }
        // colour entry n stands for 2^(n + 2) colours, 0 for an automatic count
        const int count = gif->colors > 0 ? 1 << (gif->colors + 2) : 0;
        // Colour entry 1 gives a count of 8 and entry 6 gives 256. The threshold is scaled by six,
        // so the default of 20 goes in as 120.
        return SaveDibAsGif(image.m_hDib, count, path, nullptr, gif->matte, gif->threshold * 6, gif->transparency == 0,
                            gif->dither, gif->palette, -1) == 0;
    }
    case FILEKIND_JPEG: return SaveDibAsJpeg(image.m_hDib, AppSettings.jpegQuality, path) == 0;
    case FILEKIND_PNG: return SaveDibAsPng(image.m_hDib, 0, path) == 0;
    case FILEKIND_PSD: return SaveDibAsPsd(image.m_hDib, path) == 0;
    case FILEKIND_JPEG2000: return SaveDibAsJp2(image.m_hDib, StoredJp2Rate(), path) == 0;
    default: return FALSE;
    }
}

ExportResult ExportFormatAsBitmap(CIconDoc& doc, int format, const std::function<void()>& dropSelection)
{
    IIconExportPrompts& ui = CurrentExportPrompts();
    int mode = AppSettings.saveIcoToBmpMode == 1 ? 1 : 0;
    COLORREF background = ColorFromText(AppSettings.saveIcoToBmpTransparent, 0xFFFFFF);
    if (!ui.RunBitmapOptions(mode, background)) return ExportResult::Cancelled;
    mode = mode == 1 ? 1 : 0;
    // Stored as soon as the options dialog is accepted, so a Cancel in a later dialog does not
    // undo them.
    AppSettings.saveIcoToBmpMode = mode;
    AppSettings.saveIcoToBmpTransparent = ColorText(background);

    const UINT filterId = mode == 1 ? IDS_EXPORT_BMP_FLAT_FILTERS : IDS_EXPORT_BMP_ALPHA_FILTERS;
    // Entry 4 is JPEG in the flat list but GIF in the alpha list, so a remembered 4 goes back to
    // BMP instead of silently turning into another format.
    if (mode == 0 && g_iconExportFilterIndex == 4) g_iconExportFilterIndex = 1;
    CString path = ExportStartName(doc);
    int kind = 0;
    for (;;) {
        int32_t entry = g_iconExportFilterIndex;
        if (!ui.PromptFileName(path, IDS_SAVE_IMAGE_AS_TITLE, static_cast<int>(filterId), u"bmp", entry))
            return ExportResult::Cancelled;
        // Remembered before the name is checked, so a refused name or a "No" brings the dialog
        // back on the same entry.
        g_iconExportFilterIndex = entry;
        const int entryKind = mode == 1 ? KindAt(kFlatListKinds, entry) : KindAt(kAlphaListKinds, entry);
        if (entryKind) g_iconExportKind = entryKind;
        // The typed extension wins over the filter entry: "logo.png" under the BMP entry is
        // written as PNG. The entry decides only when the name has no known kind.
        kind = GetFileKind(path);
        if (!kind) kind = entryKind ? entryKind : FILEKIND_BMP;
        if (!IsBitmapExportKind(kind)) {
            // a type this command does not write: said, and the name asked again
            ReportUserMessage(IDS_EXPORT_TYPE_NOT_WRITTEN, MB_ICONWARNING);
            continue;
        }
        if (!FileExists(path)) break;
        const int answer = ui.AskOverwriteImage(path);
        if (answer == IDYES) break;
        if (answer != IDNO) return ExportResult::Cancelled;
    }

    // The selection is touched only now, so a Cancel in the dialogs above leaves it floating. The
    // GIF and JPEG 2000 dialogs come later because they are given the copied picture.
    if (dropSelection) dropSelection();
    CDIB image;
    if (mode == 0) {
        CopyFormatWithAlpha(doc, format, image);
    } else {
        doc.GetFormatDib(image, background, format, FALSE, 0);
        // A 32-bit copy is flattened to 24 bits over the background. If the conversion fails the
        // image is emptied, so the export ends in the save error rather than in a file with
        // unflattened pixels.
        if (!image.IsEmpty() && image.GetBitCount() == 32) {
            HGLOBAL flat = ConvertDibTo24BitsOnColor(image.m_hDib, background);
            if (flat) image.SetDib(flat);
            else image.SetDib(nullptr);
        }
    }
    IIconExportPrompts::GifChoice gif;
    // An empty image skips the option dialogs and goes on to WriteExportImage, which refuses it,
    // so the user sees the save error.
    if (kind == FILEKIND_GIF && !image.IsEmpty() && !ui.RunGifOptions(image, gif)) return ExportResult::Cancelled;
    if (kind == FILEKIND_JPEG2000 && !image.IsEmpty()) {
        int lossy = 0, compression = 10;
        // The two locals go no further than this dialog; the writer's rate comes from the stored
        // options through StoredJp2Rate.
        if (!ui.RunJp2Options(image, lossy, compression)) return ExportResult::Cancelled;
    }
    return WriteOrReport(image, kind, path, &gif);
}

// The kind comes from the command and stays fixed whatever extension the name gets. A kind outside
// the four returns NotWritten before anything is asked or the selection dropped.
ExportResult ExportFormatWithAlpha(CIconDoc& doc, int format, int kind, const std::function<void()>& dropSelection)
{
    IIconExportPrompts& ui = CurrentExportPrompts();
    UINT titleId = 0, filterId = 0;
    LPCWSTR extension = u"";
    switch (kind) {
    case FILEKIND_PSD: titleId = IDS_EXPORT_PSD_TITLE, filterId = IDS_EXPORT_PSD_FILTER, extension = u"psd"; break;
    case FILEKIND_PNG: titleId = IDS_EXPORT_PNG_TITLE, filterId = IDS_EXPORT_PNG_FILTER, extension = u"png"; break;
    case FILEKIND_GIF: titleId = IDS_EXPORT_GIF_TITLE, filterId = IDS_EXPORT_GIF_FILTER, extension = u"gif"; break;
    case FILEKIND_JPEG2000:
        titleId = IDS_EXPORT_JP2_TITLE, filterId = IDS_EXPORT_JP2_FILTER, extension = u"jp2";
        break;
    default: return ExportResult::NotWritten;
    }
    CDIB image;
    IIconExportPrompts::GifChoice gif;
    if (kind == FILEKIND_GIF) {
        // the GIF options preview the picture: it is copied before the name is asked
        if (dropSelection) dropSelection();
        CopyFormatWithAlpha(doc, format, image);
        if (!image.IsEmpty() && !ui.RunGifOptions(image, gif)) return ExportResult::Cancelled;
    }
    CString path = ExportStartName(doc);
    // A local index, so these dialogs leave the bitmap export's remembered entry alone.
    int32_t entry = 1;
    if (!ChooseExportName(ui, path, titleId, static_cast<int>(filterId), extension, entry)) return ExportResult::Cancelled;
    // The other kinds are copied only once the name is chosen, so a Cancel there leaves the
    // selection floating.
    if (kind != FILEKIND_GIF) {
        if (dropSelection) dropSelection();
        CopyFormatWithAlpha(doc, format, image);
    }
    if (kind == FILEKIND_JPEG2000 && !image.IsEmpty()) {
        int lossy = 0, compression = 10;
        if (!ui.RunJp2Options(image, lossy, compression)) return ExportResult::Cancelled;
    }
    return WriteOrReport(image, kind, path, &gif);
}

namespace {

// The save dialog of the any-format exports: the entry of the remembered kind preselected, the
// chosen entry's kind remembered, a name without a known extension completed with that kind's.
BOOL ChooseAnyFormatName(IIconExportPrompts& ui, CIconDoc& doc, CString& path, BOOL askOverwrite)
{
    path = ExportStartName(doc);
    for (;;) {
        // Worked out anew on each pass, so after a "No" the dialog opens on the entry just chosen.
        int32_t entry = ExportEntryOfKind(g_iconExportKind);
        if (!ui.PromptFileName(path, IDS_EXPORT_ANY_TITLE, 2, u"psd", entry)) return FALSE;
        // Only a name of no known kind is completed: with entry 7 (PNG) "logo" gets the PNG
        // extension, while "logo.gif" keeps its own although PNG is what is remembered.
        const int kind = ExportKindOfEntry(entry);
        if (kind) g_iconExportKind = kind;
        // completed before the overwrite question, so that the question is about the file
        // that will be written
        if (GetFileKind(path) == FILEKIND_NONE) SetExtensionForKind(path, g_iconExportKind);
        if (!askOverwrite || !FileExists(path)) return TRUE;
        const int answer = ui.AskOverwriteImage(path);
        if (answer == IDYES) return TRUE;
        if (answer != IDNO) return FALSE;
    }
}

}  // namespace

ExportResult ExportFormatAsOtherType(CIconDoc& doc, int format, const std::function<void()>& dropSelection)
{
    IIconExportPrompts& ui = CurrentExportPrompts();
    CString path;
    if (!ChooseAnyFormatName(ui, doc, path, TRUE)) return ExportResult::Cancelled;
    if (dropSelection) dropSelection();
    CDIB image;
    CopyFormatWithAlpha(doc, format, image);
    if (!image.IsEmpty() && !ui.AskExportOptions(image, path)) return ExportResult::Cancelled;
    BOOL written = FALSE;
    {
        CWaitCursor wait;
        // The writer is given no kind, only the path, which is why the name had to get its
        // extension earlier.
        written = !image.IsEmpty() && SaveDibWithExportOptions(image, path);
    }
    if (written) return ExportResult::Written;
    ReportUserMessage(IDS_IMAGE_SAVE_ERROR, MB_ICONERROR);
    return ExportResult::Failed;
}

ExportResult ExportAllFormats(CIconDoc& doc, int format, const std::function<void()>& dropSelection)
{
    if (doc.m_imageStrip || doc.m_imageProject) return ExportResult::NotWritten;
    IIconExportPrompts& ui = CurrentExportPrompts();
    CString path;
    if (!ChooseAnyFormatName(ui, doc, path, FALSE)) return ExportResult::Cancelled;
    if (dropSelection) dropSelection();
    // Copied from the current format just to ask the options once. It is not saved itself; its
    // JPEG quality is handed to each format in the loop.
    CDIB options;
    CopyFormatWithAlpha(doc, format, options);
    if (!options.IsEmpty() && !ui.AskExportOptions(options, path)) return ExportResult::Cancelled;

    // every format gets a file of its own; none is overwritten, and the files that could not be
    // written are counted and reported once at the end
    int failed = 0;
    const int count = doc.GetFormatCount();
    {
        CWaitCursor wait;
        for (int i = 0; i < count; ++i) {
            const CIconObject* object = doc.GetFormat(i);
            if (!object) {
                ++failed;
                continue;
            }
            const int depth = object->m_bAlpha ? 32 : object->m_nBitCount;
            // Worked out inside the loop, when the files of earlier formats already exist, so two
            // formats of the same size and depth get different names.
            const CString name = AllFormatsFileName(path, object->m_nWidth, object->m_nHeight, depth);
            CDIB image;
            CopyFormatWithAlpha(doc, i, image);
            image.m_nJpegQuality = options.m_nJpegQuality;
            if (name.IsEmpty() || image.IsEmpty() || !SaveDibWithExportOptions(image, name)) ++failed;
        }
    }
    // One failure is enough for Failed, yet the files already written stay. Two failures among
    // seven formats are reported as 2 and 7.
    if (!failed) return ExportResult::Written;
    CString failedText, countText;
    failedText.Format(u"%d", failed);
    countText.Format(u"%d", count);
    ReportUserMessage(IDS_EXPORT_FORMATS_FAILED, MB_ICONERROR, {failedText.GetString(), countText.GetString()});
    return ExportResult::Failed;
}
