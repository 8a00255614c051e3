// Icon snapshots of the library views and of the Librarian.
#include "iconlib/SnapshotLibrary.h"
#include "common/PathUtils.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconLibView.h"
#include "iconlib/IconListBox.h"
#include "iconmodel/IconGroup.h"

namespace {

// The selected icons of a list as sources, in list order, named by their own (possibly empty) names.
std::vector<SnapshotSource> SelectedIcons(CIconListBox& list)
{
    std::vector<SnapshotSource> sources;
    // An empty result covers a missing window, an empty list and no selection alike; both snapshot
    // commands take it as nothing to do.
    if (!list.m_hWnd || list.GetCount() <= 0) return sources;
    for (int index : list.GetSelectedIndexes()) {
        const CIconGroup* icon = list.GetGroup(index);
        if (!icon) continue;
        SnapshotSource source;
        // The source points at the list's own icon, so the list must keep its icons until the
        // snapshot command returns.
        source.icon = icon;
        source.name = icon->m_strName;
        sources.push_back(source);
    }
    return sources;
}

}  // namespace

void CreateLibraryViewSnapshot(CFileIclView* view)
{
    if (!view) return;
    std::vector<SnapshotSource> sources = SelectedIcons(view->GetList());
    if (sources.empty()) return;
    CString& title = view->m_strSnapshotTitle;
    SnapshotCommandContext context;
    context.form = kLibrarySheetForm;
    context.silentWhenEmpty = TRUE;
    // Both callbacks capture by reference, so they may be called only while this function is
    // running.
    context.offerTitle = [&](int) {
        // The document's title fills in only while the memory is empty, so "Tools.icl" offers
        // "Tools" once and a typed title is kept after that. Storing an empty title brings the
        // document's title back at the next offer.
        if (title.IsEmpty())
            if (CDocument* doc = view->GetDocument()) title = StripExtension(doc->GetTitle());
        return title;
    };
    context.storeTitle = [&](int, const CString& typed) { title = typed; };
    RunIconSnapshotCommand(sources, context);
}

void InstallLibraryViewSnapshot()
{
    g_iconLibActions.snapshot = [](CView* view) {
        // Views of another class fail the cast and the action does nothing.
        if (auto* libraryView = dynamic_cast<CFileIclView*>(view)) CreateLibraryViewSnapshot(libraryView);
    };
}

CString OfferLibrarianSheetTitle(CString& snapshotText, const CString& sourceName, BOOL libraryMode, int sheetKind)
{
    // one remembered source name each for quick and detailed sheets of folders and of libraries
    static CString s_met[2][2];
    // The remembered names are kept per mode and kind, but the text is shared. With source
    // "Icons", a title typed for the quick sheet stays for later quick sheets, yet the first
    // detailed sheet finds its own slot different and sets the text back to "Icons".
    CString& met = s_met[libraryMode ? 1 : 0][sheetKind == kDetailedSheet ? 1 : 0];
    if (sourceName != met) {
        met = sourceName;
        snapshotText = sourceName;
    }
    return snapshotText;
}

void CreateLibrarianSnapshot(const LibrarianSnapshotRequest& request)
{
    std::vector<SnapshotSource> sources;
    if (request.libraryMode) {
        if (!request.iconList) return;
        sources = SelectedIcons(*request.iconList);
        if (sources.empty()) return;
    } else {
        sources = CollectSnapshotFiles(request.files, FALSE);
    }
    CString localText;
    // Without a title from the caller, a typed one lasts only for this call.
    CString& text = request.snapshotText ? *request.snapshotText : localText;
    SnapshotCommandContext context;
    context.form = kLibrarySheetForm;
    // Folder mode goes on with an empty source list, so the command can give its message.
    context.silentWhenEmpty = request.libraryMode;
    context.offerTitle = [&](int kind) {
        return OfferLibrarianSheetTitle(text, request.sourceName, request.libraryMode, kind);
    };
    context.storeTitle = [&](int, const CString& typed) { text = typed; };
    RunIconSnapshotCommand(sources, context);
}
