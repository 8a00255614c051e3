/*
 * Shows a program file's icons in a list and lets the user open, replace, export and print them.
 * At the first update the list takes over the icons that the document has read, and from then on
 * selection, export and replacement work on the list. The document's file kind decides what is
 * allowed: a 16-bit module's icons cannot be replaced, a module with appended data takes only a
 * replacement with matching images, and full mode lifts that limit. A replacement changes the list
 * and marks the change; the program file is not touched until a save.
 */
#include "iconlib/ExeView.h"
#include "common/DrawPrimitives.h"
#include "common/FileKinds.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconView.h"
#include "iconlib/FileExeDoc.h"
#include "iconlib/FileExeQuestions.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcoFile.h"
#include "resources/iconlib_ids.h"
#include "resources/mainwincmd_ids.h"
#include "resources/programfiles_ids.h"
#include "shell/NewDocumentCommands.h"
#include "shell/ViewFramePlacement.h"
#include "shell/frame/DocumentFrames.h"
#include "ui/MessageBox.h"

IMPLEMENT_DYNCREATE(CFileExeView, CView)

BEGIN_MESSAGE_MAP(CFileExeView, CIconListView)
    ON_WM_CREATE()
    ON_COMMAND(ID_PROGRAM_REPLACE_ICON, OnReplaceIcon)
    ON_UPDATE_COMMAND_UI(ID_PROGRAM_REPLACE_ICON, OnUpdateReplaceIcon)
    ON_COMMAND(ID_PROGRAM_FULL_MODE, OnFullMode)
    ON_UPDATE_COMMAND_UI(ID_PROGRAM_FULL_MODE, OnUpdateAlways)
END_MESSAGE_MAP()

CFileExeDoc* CFileExeView::GetDocument() const { return dynamic_cast<CFileExeDoc*>(m_pDocument); }

int CFileExeView::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1) return -1;
    // each icon is captioned with its position, not a name
    m_list.m_numberedCaptions = TRUE;
    return CreateListFromSettings();
}

CIconListView::ListSettings CFileExeView::GetListSettings() const
{
    // Addresses, not values, so that a change made through them lands in the application's
    // settings.
    return {&AppSettings.exeDisplaySize, &AppSettings.exeDisplayColor, &AppSettings.exeShowInfo, &AppSettings.showExeToolBar};
}

CPalette* CFileExeView::GetPalette() const
{
    CFileExeDoc* doc = GetDocument();
    return doc ? &doc->m_palette : nullptr;
}

CString CFileExeView::SelectionCaption(int index, const CIconGroup*) const
{
    CString format, caption;
    // A missing or empty string resource falls back to the built-in text; index 0 becomes Icon 1.
    if (!format.LoadString(IDS_ICON_NUMBER) || format.IsEmpty()) format = u"Icon %d";
    caption.Format(format, index + 1);
    return caption;
}

void CFileExeView::OnDraw(CDC* pDC)
{
    if (!pDC) return;
    RECT client;
    GetClientRect(&client);
    // two frames in the view's colour, the second one pixel inside the first, then the double
    // frame around the list
    HBRUSH brush = CreateSolidBrush(ThemeColors.clrControlBack);
    FrameRect(pDC->m_hDC, &client, brush);
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    FrameRect(pDC->m_hDC, &inner, brush);
    DeleteObject(brush);
    if (m_list.m_hWnd) {
        RECT list;
        m_list.GetWindowRect(&list);
        // GetWindowRect gives screen coordinates, while the frame is drawn in the view's client
        // coordinates.
        ScreenToClient(&list);
        DrawDoubleFrame(pDC->m_hDC, list);
    }
}

void CFileExeView::PlaceOwnFrame() { ArrangeViewFrame(this); }

void CFileExeView::OnInitialUpdate()
{
    if (AppSettings.reorganiseAuto) {
        m_arranging = TRUE;
        ArrangeViewFrame(this);
        m_arranging = FALSE;
    }
    CFileExeDoc* doc = GetDocument();
    // the list takes over the icons the document read
    if (doc) m_list.SetGroups(doc->m_groups);
    CView::OnInitialUpdate();
    if (!doc) return;
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd) return;
    // Posted, so the main window handles it after this update has returned to the message loop.
    // The value is 0 for the kinds below kModule32 and 1 for a module with appended data; a plain
    // 32-bit module sends nothing.
    if (doc->m_nFileKind < CFileExeDoc::kModule32)
        main->PostMessage(WM_QV_PROGRAM_INFO, 0);
    else if (doc->m_nFileKind == CFileExeDoc::kModule32Appended)
        main->PostMessage(WM_QV_PROGRAM_INFO, 1);
}

// Only the file kind changes. That is enough to skip ReplacementMatches and to unlock the image
// formats in OpenSelected, while the appended data stays in the document and is still put back on
// saving.
void CFileExeView::OnFullMode()
{
    CFileExeDoc* doc = GetDocument();
    if (!doc || doc->m_nFileKind != CFileExeDoc::kModule32Appended) return;
    doc->m_nFileKind = CFileExeDoc::kModule32;
    if (auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame())) frame->RefreshTitle();
}

void CFileExeView::LoadGroupIntoDoc(int serial, CObArray& formats, CString&)
{
    // The serial is the m_nSerial that OpenSelected puts into the item, not a place in the list.
    // The objects added to formats are new and pass to the caller.
    CIconGroup* icon = m_list.GetGroupAt(serial);
    if (!icon) return;
    for (int i = 0; i < icon->GetImageCount(); ++i)
        if (CQvIcon* image = icon->GetImage(i)) formats.Add(new CIconObject(*image, FALSE));
}

BOOL CFileExeView::WriteIconsAsLibrary(const CString& path, const int* indexes, int count)
{
    CObArray icons;
    // Null indexes stand for the whole list, and count is then ignored. The array borrows the
    // list's icons and does not delete them.
    if (!indexes) {
        const int n = m_list.m_hWnd ? m_list.GetCount() : 0;
        for (int i = 0; i < n; ++i)
            if (CIconGroup* icon = m_list.GetGroup(i)) icons.Add(icon);
    } else {
        for (int i = 0; i < count; ++i)
            if (CIconGroup* icon = m_list.GetGroup(indexes[i])) icons.Add(icon);
    }
    CWaitCursor wait;
    // a DLL gets no name list; the writer shows its message when it fails
    return WriteIconLibraryDll(path, &icons, GetFileKind(path) != FILEKIND_DLL);
}

// ------------------------------------------------------------------------------------ open

void CFileExeView::OpenSelected(BOOL asNew)
{
    int first = -1;
    if (m_list.GetSelItems(1, &first) < 1 || first < 0) return;
    CIconGroup* icon = m_list.GetGroup(first);
    CFileExeDoc* doc = GetDocument();
    if (!icon || !doc) return;
    IconItem item;
    item.path = doc->GetTitle();
    item.index = icon->m_nSerial;
    item.source = this;
    if (asNew) {
        OpenIconItemAsNew(item);
        return;
    }
    // the editor learns that its icon comes from a program, and whether the program keeps
    // its image formats
    g_editingProgramIcon = TRUE;
    g_programIconFormatsLocked = doc->m_nFileKind != CFileExeDoc::kModule32;
    OpenIconItem(item);
    // The flags are up only during OpenIconItem, so the editor has to read them while it is being
    // opened.
    g_editingProgramIcon = FALSE;
    g_programIconFormatsLocked = FALSE;
}

// ------------------------------------------------------------------------------------ replace

BOOL CFileExeView::ReplacementMatches(const CIconGroup& newIcon, const CIconGroup& oldIcon)
{
    const int count = newIcon.GetImageCount();
    if (count != oldIcon.GetImageCount()) return FALSE;
    // Moves past each match, so no old image is used twice and the order counts. For new images
    // 16x16, 32x32 against old ones 32x32, 16x16, the first is found at 1, from becomes 2, nothing
    // is left for the second and the result is FALSE.
    int from = 0;
    for (int i = 0; i < count; ++i) {
        const CQvIcon* image = newIcon.GetImage(i);
        if (!image) return FALSE;
        int found = -1;
        for (int j = from; j < count && found < 0; ++j) {
            const CQvIcon* old = oldIcon.GetImage(j);
            if (old && old->m_nWidth == image->m_nWidth && old->m_nHeight == image->m_nHeight &&
                old->m_nColors == image->m_nColors && (old->m_b32Bit != 0) == (image->m_b32Bit != 0))
                found = j;
        }
        if (found < 0) return FALSE;
        from = found + 1;
    }
    return TRUE;
}

void CFileExeView::OnReplaceIcon()
{
    CFileExeDoc* doc = GetDocument();
    int index = -1;
    if (!doc || m_list.GetSelItems(1, &index) < 1 || index < 0) return;
    // a 16-bit module cannot be written back: its icons are not replaced
    if (doc->m_nFileKind == CFileExeDoc::kModule16) return;
    CIconGroup* old = m_list.GetGroup(index);
    if (!old) return;
    CString path;
    if (!g_programFilePrompts.promptReplaceFile || !g_programFilePrompts.promptReplaceFile(path)) return;
    CObArray icons;
    LoadIconFileGroups(path, icons);
    // One new group is made from the file's first icon and all the loaded groups are deleted, so
    // icon is the one object to free on the failing paths below.
    CIconGroup* icon = icons.GetSize() > 0 && icons[0] ? new CIconGroup(static_cast<CIconGroup*>(icons[0])) : nullptr;
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
    icons.RemoveAll();
    if (!icon) return;
    if (doc->m_nFileKind != CFileExeDoc::kModule32 && !ReplacementMatches(*icon, *old)) {
        AppMessageBox(IDS_REPLACE_NOT_MATCHING, MB_ICONERROR);
        delete icon;
        return;
    }
    // the new images get ids when they are written; the icon keeps the old resource's identity
    for (int i = 0; i < icon->GetImageCount(); ++i)
        if (CQvIcon* image = icon->GetImage(i)) image->m_nResId = image->m_nResLang = -1;
    icon->m_strResName = old->m_strResName;
    icon->m_nResId = old->m_nResId;
    icon->m_nResLang = old->m_nResLang;
    // WriteChangedGroups skips an icon without this flag.
    icon->m_bModified = 1;
    // Inserting before deleting keeps the old icon in the list if the insertion fails. With index
    // 3 the new icon lands at 3 and pushes the old one to 4, which is then deleted as inserted +
    // 1.
    const int inserted = static_cast<int>(m_list.SendMessage(LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(icon)));
    if (inserted < 0) {
        delete icon;
        return;
    }
    m_list.SetSel(inserted, TRUE);
    m_list.DeleteString(inserted + 1);
    MarkModified();
    RECT r;
    if (m_list.GetItemRect(inserted, &r) != LB_ERR) m_list.InvalidateRect(&r, FALSE);
}

void CFileExeView::OnUpdateReplaceIcon(CCmdUI* pCmdUI)
{
    CFileExeDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->m_nFileKind != CFileExeDoc::kModule16 && m_list.m_hWnd && m_list.GetSelCount() > 0);
}

// ------------------------------------------------------------------------------------ print

void CFileExeView::OnPrintCommand()
{
    // Printing is reached through a hook; while it is not set, the command does nothing.
    if (g_iconLibActions.print) g_iconLibActions.print(this, FALSE);
}

void CFileExeView::OnPrintPreviewCommand()
{
    if (g_iconLibActions.print) g_iconLibActions.print(this, TRUE);
}
