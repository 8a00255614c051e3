// The icon snapshot command: gathering, the one-icon picture, the sheet dialogs with their
// settings, reading the entries and opening the result.
#include "browser/SnapshotCommand.h"
#include "browser/SnapshotDialogs.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/StatusProgress.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconSnapshot.h"
#include "iconeditor/IconSnapshotDialog.h"
#include "iconmodel/IconGroup.h"
#include "resources/optimizers_ids.h"
#include "resources/snapshots_ids.h"
#include "shell/NewDocumentCommands.h"
#include "shell/NewDocumentRequest.h"
#include "ui/MessageBox.h"
#include <algorithm>
#include <climits>

INT_PTR (*g_pfnRunSnapshotDialog)(CDialog& dialog) = nullptr;
BOOL (*g_pfnSnapshotCtrlDown)() = nullptr;

namespace {

// All four dialogs of the command go through here, so one hook can answer them without a window.
INT_PTR RunDialog(CDialog& dialog)
{
    return g_pfnRunSnapshotDialog ? g_pfnRunSnapshotDialog(dialog) : dialog.DoModal();
}

BOOL CtrlDown()
{
    // GetKeyState is negative when the key is down, as its high bit is the sign. It tells the
    // state as of the messages this thread has taken from its queue.
    return g_pfnSnapshotCtrlDown ? g_pfnSnapshotCtrlDown() : ::GetKeyState(VK_CONTROL) < 0;
}

COLORREF TextColor(BOOL custom, COLORREF color)
{
    // The top byte of a COLORREF is no part of an RGB colour, so it is masked off: 0x02FFFFFF
    // becomes 0xFFFFFF.
    return custom ? (color & 0xFFFFFF) : kSnapshotDefaultText;
}

// The one-icon picture: its dialog's values go back to the settings whatever the answer.
void SingleIconPicture(const SnapshotSource& source)
{
    CObArray formats;
    // A library icon has no path, so the icon pointer decides which reader is used.
    if (source.icon) {
        SnapshotFormatsOfIcon(*source.icon, formats);
    } else if (!ReadSnapshotFormats(source.path, FALSE, formats)) {
        AppMessageBox(IDS_NO_ICON_FORMAT_IN_FILE, MB_OK);
        return;
    }
    // These settings are shared with the detailed sheet, apart from the main title that only the
    // sheet has: a choice made in one dialog is what the other shows next.
    AppSettingsValues& s = AppSettings;
    CDialIconSnapshot dialog;
    dialog.m_nOrder = s.iconSnapshotOrder;
    dialog.m_bShow32 = s.iconSnapshotFormat32bpp;
    dialog.m_bShow24 = s.iconSnapshotFormat24bpp;
    dialog.m_bShow8 = s.iconSnapshotFormat8bpp;
    dialog.m_bShow4 = s.iconSnapshotFormat4bpp;
    dialog.m_bIconTitle = s.iconSnapshotTextTitle;
    dialog.m_bFormatCaptions = s.iconSnapshotTextFormats;
    dialog.m_nBackground = s.iconSnapshotBackground;
    dialog.m_strBackgroundFile = s.iconSnapshotBackgroundFilename;
    dialog.m_nBackgroundMode = s.iconSnapshotBackgroundMode;
    dialog.m_bCustomTextColor = s.iconSnapshotTextCustomColor;
    dialog.m_crTextColor = s.iconSnapshotTextColor;
    dialog.m_strTitle = source.name;
    // The answer is only remembered here; the values are written back first and the answer is
    // tested after that.
    const BOOL ok = RunDialog(dialog) == IDOK;
    // a radio group left without a choice keeps the stored value
    if (dialog.m_nOrder >= 0) s.iconSnapshotOrder = std::min(dialog.m_nOrder, 1);
    s.iconSnapshotFormat32bpp = dialog.m_bShow32;
    s.iconSnapshotFormat24bpp = dialog.m_bShow24;
    s.iconSnapshotFormat8bpp = dialog.m_bShow8;
    s.iconSnapshotFormat4bpp = dialog.m_bShow4;
    s.iconSnapshotTextTitle = dialog.m_bIconTitle;
    s.iconSnapshotTextFormats = dialog.m_bFormatCaptions;
    if (dialog.m_nBackground >= 0) s.iconSnapshotBackground = std::min(dialog.m_nBackground, 5);
    s.iconSnapshotBackgroundFilename = dialog.m_strBackgroundFile;
    // Unlike the background, a mode of -1 is not skipped but becomes 0.
    s.iconSnapshotBackgroundMode = std::clamp(dialog.m_nBackgroundMode, 0, 2);
    s.iconSnapshotTextCustomColor = dialog.m_bCustomTextColor;
    s.iconSnapshotTextColor = dialog.m_crTextColor & 0xFFFFFF;
    if (!ok) {
        // The formats were read before the dialog was shown, so Cancel has to free them too.
        FreeSnapshotFormats(formats);
        return;
    }
    HGLOBAL picture = nullptr;
    {
        CSlotWaitCursor wait;
        // Takes the values from the settings, not from the dialog, because there they have been
        // brought into range. The wait cursor lasts only for this block and is gone when the
        // document opens.
        picture = RenderIconSnapshot(formats, s.iconSnapshotOrder == 1, dialog.m_strTitle, s.iconSnapshotFormat32bpp,
                                     s.iconSnapshotFormat24bpp, s.iconSnapshotFormat8bpp, s.iconSnapshotFormat4bpp,
                                     s.iconSnapshotTextTitle, s.iconSnapshotTextFormats, s.iconSnapshotBackground,
                                     nullptr, nullptr, 0, TextColor(s.iconSnapshotTextCustomColor, s.iconSnapshotTextColor),
                                     s.iconSnapshotBackgroundFilename, s.iconSnapshotBackgroundMode);
    }
    // The formats are needed only while rendering; the finished picture is a memory block of its
    // own.
    FreeSnapshotFormats(formats);
    if (picture) OpenSnapshotDocument(picture, dialog.m_strTitle);
}

// Reads every source; files without an icon are left out.
void ReadEntries(const std::vector<SnapshotSource>& sources, BOOL library, SnapshotEntryList& entries)
{
    CSlotWaitCursor wait;
    StatusProgressScope progress(g_progressEnabled, IDS_READING_ICONS);
    const int n = static_cast<int>(sources.size());
    for (int i = 0; i < n; ++i) {
        // With four sources a library counts 1, 2, 3, 4 and files count 0, 1, 2, 3, the number
        // already finished.
        progress.Step(library ? i + 1 : i, n);
        const SnapshotSource& source = sources[i];
        auto entry = std::make_unique<SnapshotEntry>();
        if (source.icon) {
            SnapshotFormatsOfIcon(*source.icon, entry->formats);
        } else if (!ReadSnapshotFormats(source.path, source.image, entry->formats)) {
            // The entry has not been handed to the list yet, so it is released with its pointer
            // here.
            continue;
        }
        entry->name = source.name;
        entries.push_back(std::move(entry));
    }
}

// Loads the settings into the dialog, stores them after OK, then builds the render options from
// the stored values. Cancel returns before anything is stored, so settings and title stay as they
// were.
void QuickSheet(SnapshotEntryList& entries, const SnapshotCommandContext& context)
{
    AppSettingsValues& s = AppSettings;
    CDialIconsQuickSnapshot dialog;
    // The dialog's width is unsigned: a stored value of zero or less is raised to 1 first, as a
    // negative one would turn into a huge width.
    dialog.m_nSheetWidth = static_cast<UINT>(std::max(s.iconsQuickSnapshotWidth, 1));
    dialog.m_nIconSize = s.iconsQuickSnapshotIconSize;
    dialog.m_bIconNames = s.iconsQuickSnapshotTextTitle;
    dialog.m_bMainTitle = s.iconsQuickSnapshotTextMainTitle;
    dialog.m_nBackground = s.iconsQuickSnapshotBackground;
    // The background file is one setting for all three dialogs, while the quick sheet keeps its
    // own background choice and mode.
    dialog.m_strBackgroundFile = s.iconSnapshotBackgroundFilename;
    dialog.m_nBackgroundMode = s.iconsQuickSnapshotBackgroundMode;
    dialog.m_bCustomTextColor = s.iconsQuickSnapshotTextCustomColor;
    dialog.m_crTextColor = s.iconsQuickSnapshotTextColor;
    dialog.m_strTitle = context.offerTitle ? context.offerTitle(kQuickSheet) : CString();
    if (RunDialog(dialog) != IDOK) return;
    // Read as soon as the dialog closes, since the user may let go of the key while the sheet is
    // being rendered.
    const BOOL guides = context.guidesWithCtrl && CtrlDown();
    // a width beyond the integers kept in the settings is kept at their largest
    s.iconsQuickSnapshotWidth = static_cast<int>(std::min<UINT>(std::max<UINT>(dialog.m_nSheetWidth, 1), INT_MAX));
    // A size index outside 0 to 15 is ignored and the stored one stays; it is not moved to the
    // nearest end.
    if (dialog.m_nIconSize >= 0 && dialog.m_nIconSize < 16) s.iconsQuickSnapshotIconSize = dialog.m_nIconSize;
    s.iconsQuickSnapshotTextTitle = dialog.m_bIconNames;
    s.iconsQuickSnapshotTextMainTitle = dialog.m_bMainTitle;
    // The highest choice is 4 here, but 5 in the other two dialogs, so the two background settings
    // are not interchangeable.
    if (dialog.m_nBackground >= 0) s.iconsQuickSnapshotBackground = std::min(dialog.m_nBackground, 4);
    s.iconSnapshotBackgroundFilename = dialog.m_strBackgroundFile;
    s.iconsQuickSnapshotBackgroundMode = std::clamp(dialog.m_nBackgroundMode, 0, 2);
    s.iconsQuickSnapshotTextCustomColor = dialog.m_bCustomTextColor;
    s.iconsQuickSnapshotTextColor = dialog.m_crTextColor & 0xFFFFFF;
    // Stored before rendering, so the typed title is remembered even if no sheet comes of it.
    if (context.storeTitle) context.storeTitle(kQuickSheet, dialog.m_strTitle);

    QuickSheetOptions o;
    // The layout comes from the caller and is not a setting; the user cannot change it in the
    // dialog.
    o.form = context.form;
    o.width = s.iconsQuickSnapshotWidth;
    o.sizeIndex = s.iconsQuickSnapshotIconSize;
    o.names = s.iconsQuickSnapshotTextTitle;
    o.mainTitle = s.iconsQuickSnapshotTextMainTitle;
    o.background = s.iconsQuickSnapshotBackground;
    o.backgroundMode = s.iconsQuickSnapshotBackgroundMode;
    o.backgroundFile = s.iconSnapshotBackgroundFilename;
    o.textColor = TextColor(s.iconsQuickSnapshotTextCustomColor, s.iconsQuickSnapshotTextColor);
    o.title = dialog.m_strTitle;
    o.guides = guides;
    // Without a sheet nothing opens and no message is shown, unlike in the detailed sheet.
    if (HGLOBAL sheet = RenderQuickSheet(entries, o)) OpenSnapshotDocument(sheet, dialog.m_strTitle);
}

// Follows the same steps as the quick sheet, but on the settings of the one-icon picture. Here
// Cancel stores nothing, whereas the one-icon dialog keeps its values even then.
void DetailedSheet(SnapshotEntryList& entries, const SnapshotCommandContext& context)
{
    AppSettingsValues& s = AppSettings;
    CDialIconsDetailedSnapshot dialog;
    dialog.m_nOrder = s.iconSnapshotOrder;
    dialog.m_bShow32 = s.iconSnapshotFormat32bpp;
    dialog.m_bShow24 = s.iconSnapshotFormat24bpp;
    dialog.m_bShow8 = s.iconSnapshotFormat8bpp;
    dialog.m_bShow4 = s.iconSnapshotFormat4bpp;
    dialog.m_bIconTitle = s.iconSnapshotTextTitle;
    dialog.m_bMainTitle = s.iconSnapshotTextMainTitle;
    dialog.m_bFormatCaptions = s.iconSnapshotTextFormats;
    dialog.m_nBackground = s.iconSnapshotBackground;
    dialog.m_strBackgroundFile = s.iconSnapshotBackgroundFilename;
    dialog.m_nBackgroundMode = s.iconSnapshotBackgroundMode;
    dialog.m_bCustomTextColor = s.iconSnapshotTextCustomColor;
    dialog.m_crTextColor = s.iconSnapshotTextColor;
    dialog.m_strTitle = context.offerTitle ? context.offerTitle(kDetailedSheet) : CString();
    if (RunDialog(dialog) != IDOK) return;
    // Order and background keep their stored values when the dialog reports no choice (-1); larger
    // values are cut to the last choice.
    if (dialog.m_nOrder >= 0) s.iconSnapshotOrder = std::min(dialog.m_nOrder, 1);
    s.iconSnapshotFormat32bpp = dialog.m_bShow32;
    s.iconSnapshotFormat24bpp = dialog.m_bShow24;
    s.iconSnapshotFormat8bpp = dialog.m_bShow8;
    s.iconSnapshotFormat4bpp = dialog.m_bShow4;
    s.iconSnapshotTextTitle = dialog.m_bIconTitle;
    s.iconSnapshotTextMainTitle = dialog.m_bMainTitle;
    s.iconSnapshotTextFormats = dialog.m_bFormatCaptions;
    if (dialog.m_nBackground >= 0) s.iconSnapshotBackground = std::min(dialog.m_nBackground, 5);
    s.iconSnapshotBackgroundFilename = dialog.m_strBackgroundFile;
    s.iconSnapshotBackgroundMode = std::clamp(dialog.m_nBackgroundMode, 0, 2);
    s.iconSnapshotTextCustomColor = dialog.m_bCustomTextColor;
    s.iconSnapshotTextColor = dialog.m_crTextColor & 0xFFFFFF;
    if (context.storeTitle) context.storeTitle(kDetailedSheet, dialog.m_strTitle);

    DetailedSheetOptions o;
    // Order 1 is the reversed one; 0 leaves the formats in their normal order.
    o.reverse = s.iconSnapshotOrder == 1;
    o.show32 = s.iconSnapshotFormat32bpp;
    o.show24 = s.iconSnapshotFormat24bpp;
    o.show8 = s.iconSnapshotFormat8bpp;
    o.show4 = s.iconSnapshotFormat4bpp;
    o.iconTitle = s.iconSnapshotTextTitle;
    o.mainTitle = s.iconSnapshotTextMainTitle;
    o.captions = s.iconSnapshotTextFormats;
    o.background = s.iconSnapshotBackground;
    o.backgroundMode = s.iconSnapshotBackgroundMode;
    o.backgroundFile = s.iconSnapshotBackgroundFilename;
    o.textColor = TextColor(s.iconSnapshotTextCustomColor, s.iconSnapshotTextColor);
    o.title = dialog.m_strTitle;
    HGLOBAL sheet = RenderDetailedSheet(entries, o);
    // every format filtered out: no sheet, and the user is told why
    if (!sheet) {
        AppMessageBox(IDS_NO_ICON_IN_SELECTION, MB_OK);
        return;
    }
    OpenSnapshotDocument(sheet, dialog.m_strTitle);
}

}  // namespace

void OpenSnapshotDocument(HGLOBAL picture, const CString& title)
{
    // Callers may pass the result of a failed rendering; no document is opened then.
    if (!picture) return;
    CString format;
    format.LoadString(IDS_SNAPSHOT_DOCUMENT_TITLE);
    // Format takes variable arguments, so the string is passed as a plain character pointer.
    NewDocumentRequest.title.Format(format, static_cast<LPCWSTR>(title));
    // The title travels through the shared request and not as a parameter. It must be set before
    // the document is made, and the flag is cleared afterwards so that the next new document does
    // not count as titled.
    NewDocumentRequest.titleGiven = TRUE;
    NewBitmapDocumentFromImage(picture);
    NewDocumentRequest.titleGiven = FALSE;
}

// Checks for an empty selection, sends a single icon straight to its picture, and otherwise asks
// for the sheet kind before reading any source, so that Cancel costs no file access.
void RunIconSnapshotCommand(const std::vector<SnapshotSource>& sources, const SnapshotCommandContext& context)
{
    if (sources.empty()) {
        if (!context.silentWhenEmpty) AppMessageBox(IDS_NO_ICON_IN_SELECTION, MB_OK);
        return;
    }
    // A single raster image does not qualify: it goes on to the sheet choice like a selection of
    // several.
    if (sources.size() == 1 && !sources[0].image) {
        SingleIconPicture(sources[0]);
        return;
    }
    CDialIconsSnapshotOptions choice;
    choice.m_nSheetKind = AppSettings.iconsSnapshotOptions;
    if (RunDialog(choice) != IDOK) return;
    // The kind is stored at OK, so it is remembered even if the sheet's own dialog is cancelled
    // later.
    if (choice.m_nSheetKind >= 0) AppSettings.iconsSnapshotOptions = std::min(choice.m_nSheetKind, 1);
    // The first source stands for all of them. This only selects the way progress is counted; each
    // source is still read by its own icon pointer.
    const BOOL library = sources[0].icon != nullptr;
    SnapshotEntryList entries;
    ReadEntries(sources, library, entries);
    // Sources were selected, but none of them could be read; this counts as an empty selection,
    // including the choice to stay silent.
    if (entries.empty()) {
        if (!context.silentWhenEmpty) AppMessageBox(IDS_NO_ICON_IN_SELECTION, MB_OK);
        return;
    }
    // Tests the setting, not the dialog, so a dialog left without a choice runs the kind used last
    // time.
    if (AppSettings.iconsSnapshotOptions == kDetailedSheet)
        DetailedSheet(entries, context);
    else
        QuickSheet(entries, context);
}

std::vector<SnapshotSource> CollectSnapshotFiles(const std::vector<SnapshotFileItem>& items, BOOL imagesToo)
{
    std::vector<SnapshotSource> sources;
    for (const SnapshotFileItem& item : items) {
        if (!(item.flags & 4)) continue;
        const int kind = GetFileKindClass(item.path);
        // Icon files pass in any case, raster images only when imagesToo is set; other classes are
        // dropped without a message.
        if (kind != FILECLASS_ICON && !(imagesToo && kind == FILECLASS_IMAGE)) continue;
        SnapshotSource source;
        source.path = item.path;
        source.name = StripExtension(item.name);
        // This mark makes a single image go to the sheets and is passed on to the format reader.
        source.image = kind == FILECLASS_IMAGE;
        sources.push_back(source);
    }
    return sources;
}

// Writes the folder's name into the caller's viewTitle when the folder has changed, so the reset
// lasts beyond this call. If the quick sheet was last offered in folder A and is now offered in B,
// the title becomes B; a title then typed and stored is offered again while the folder stays B.
CString OfferBrowserSheetTitle(CString& viewTitle, const CString& folderName, int sheetKind)
{
    static CString s_metFolder[2];
    // Each kind has its own slot. Moving to B and using the quick sheet leaves the detailed slot
    // at A, so the first detailed sheet in B resets the title once more, even one typed for the
    // quick sheet.
    CString& met = s_metFolder[sheetKind == kDetailedSheet ? 1 : 0];
    if (folderName != met) {
        met = folderName;
        viewTitle = folderName;
    }
    return viewTitle;
}
