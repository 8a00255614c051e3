// CIconView: the export commands and the two Add to the Librarian commands. The work is done by
// iconeditor/ExportCommands.cpp and ExportLibrarian.cpp; the view supplies its document, its
// current format, the dropping of its floating selection and its frame.
#include "iconeditor/IconView.h"
#include "common/FileKinds.h"
#include "fx/CmdUI.h"
#include "iconeditor/ExportCommands.h"
#include "iconeditor/ExportLibrarian.h"
#include "iconeditor/IconDoc.h"
#include "shell/MainFrame.h"
#include "shell/OpenDocument.h"
#include "shell/frame/DocumentFrames.h"
#include "resources/commands_ids.h"

namespace {

// The callback holds the plain view pointer, so it may be run only while the view exists. Through
// it the export functions, which get just the document and a format index, can have the floating
// selection dropped.
std::function<void()> DropStep(CIconView* view)
{
    return [view] { view->DropFloatingSelection(); };
}

// Sends the menu command instead of showing the bar itself, and only when the bar has a window
// that is hidden. SendMessage returns after the command was handled, so the caller goes on with
// that step finished.
void ShowLibrarianBar()
{
    if (g_mainFrame && g_mainFrame->m_pLibrarianBar && g_mainFrame->m_pLibrarianBar->m_hWnd &&
        !g_mainFrame->m_pLibrarianBar->IsWindowVisible())
        g_mainFrame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
}

LibrarianCommandContext MakeContext(CIconView* view)
{
    LibrarianCommandContext context;
    // The high bit tells whether Shift is held; it is sampled here, once, when the command builds
    // its context.
    context.shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    CFrameWnd* frame = view->GetParentFrame();
    if (frame && frame->m_hWnd) context.frameAddress = GetFrameAddress(frame->m_hWnd);
    context.currentFormat = view->m_nCurrentFormat;
    context.dropSelection = DropStep(view);
    // The frame pointer is copied into the callback. A null frame or one of another class makes
    // the cast give null, and the refresh then does nothing.
    context.refreshTitle = [frame] {
        if (auto* quelvarFrame = dynamic_cast<CQuelvarMDI*>(frame)) quelvarFrame->RefreshTitle();
    };
    return context;
}

void GiveFocusBack(CIconView* view)
{
    // The view object must still exist here because its handle is read first; the test covers a
    // window that is gone.
    if (view->m_hWnd && ::IsWindow(view->m_hWnd)) view->SetFocus();
}

}  // namespace

void CIconView::OnExportBitmap()
{
    if (CIconDoc* doc = GetDocument()) ExportFormatAsBitmap(*doc, m_nCurrentFormat, DropStep(this));
}

void CIconView::OnExportPsd()
{
    // PSD, PNG, GIF and JPEG 2000 share this one function and differ only in the file kind passed.
    if (CIconDoc* doc = GetDocument()) ExportFormatWithAlpha(*doc, m_nCurrentFormat, FILEKIND_PSD, DropStep(this));
}

void CIconView::OnExportPng()
{
    if (CIconDoc* doc = GetDocument()) ExportFormatWithAlpha(*doc, m_nCurrentFormat, FILEKIND_PNG, DropStep(this));
}

void CIconView::OnExportGif()
{
    if (CIconDoc* doc = GetDocument()) ExportFormatWithAlpha(*doc, m_nCurrentFormat, FILEKIND_GIF, DropStep(this));
}

void CIconView::OnExportJp2()
{
    if (CIconDoc* doc = GetDocument())
        ExportFormatWithAlpha(*doc, m_nCurrentFormat, FILEKIND_JPEG2000, DropStep(this));
}

void CIconView::OnExportOtherFormat()
{
    if (CIconDoc* doc = GetDocument()) ExportFormatAsOtherType(*doc, m_nCurrentFormat, DropStep(this));
}

void CIconView::OnExportAllFormats()
{
    if (CIconDoc* doc = GetDocument()) ExportAllFormats(*doc, m_nCurrentFormat, DropStep(this));
}

void CIconView::OnUpdateExportAllFormats(CCmdUI* pCmdUI) { pCmdUI->Enable(IsIcon()); }

void CIconView::OnAddToLibrarian()
{
    CIconDoc* doc = GetDocument();
    if (!doc) return;
    // The bar comes first, then the context is built and the document added; the focus returns to
    // the view last, after the steps that could move it.
    ShowLibrarianBar();
    AddDocumentToLibrarian(*doc, MakeContext(this));
    GiveFocusBack(this);
}

void CIconView::OnUpdateAddToLibrarian(CCmdUI* pCmdUI)
{
    CIconDoc* doc = GetDocument();
    pCmdUI->Enable(doc && CanAddDocumentToLibrarian(*doc));
}

void CIconView::OnAddToLibrarianAsImageObject()
{
    CIconDoc* doc = GetDocument();
    if (!doc) return;
    ShowLibrarianBar();
    AddImageObjectToLibrarian(*doc, MakeContext(this));
    GiveFocusBack(this);
}

void CIconView::OnUpdateAddToLibrarianAsImageObject(CCmdUI* pCmdUI) { pCmdUI->Enable(CanAddImageObjectToLibrarian()); }
