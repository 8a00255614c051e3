// The ten document templates, each with its document, frame and view classes.
#include "app/DocTemplates.h"
#include "fx/DocTemplate.h"
#include "fx/MDIFrameWnd.h"
#include "fx/WinApp.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconlib/ExeView.h"
#include "iconlib/FileExeDoc.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibView.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibView.h"
#include "shell/frame/DocumentFrames.h"
// searches: the found-files window
#include "search/SearchView.h"
#include "resources/mainwin_ids.h"
// the file browser
#include "browser/ExplorerDoc.h"
#include "browser/ExplorerView.h"

// These ids must stay in the same order as the entries array in RegisterDocTemplates, because
// nothing in the code ties the two lists together. Template 4, for example, is kDocTemplateIds[3],
// the browser, and is also the fourth entry registered.
const unsigned kDocTemplateIds[10] = {
    IDR_TEMPLATE_ICO,   IDR_TEMPLATE_ICNS, IDR_TEMPLATE_ICL,   IDR_TEMPLATE_BROWSER, IDR_TEMPLATE_FOUND,
    IDR_TEMPLATE_EXE,   IDR_TEMPLATE_DIB,  IDR_TEMPLATE_IMAGE, IDR_TEMPLATE_STRIP,   IDR_TEMPLATE_VECTOR,
};

// Each entry becomes one CMultiDocTemplate, so a new template needs a row here, an id in
// kDocTemplateIds and a larger size for both arrays.
void RegisterDocTemplates(CWinApp& app)
{
    struct Entry {
        unsigned id;
        CRuntimeClass* doc;
        CRuntimeClass* frame;
        CRuntimeClass* view;
    };
    // Rows may share classes: CIconDoc with CIconView serves four templates and CDibDoc with
    // CDibView two. The ICO and ICNS rows differ in nothing but their id. Keep the size equal to
    // the number of rows, since a missing row would be filled with zeros and still be registered.
    const Entry entries[10] = {
        {IDR_TEMPLATE_ICO, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CIconDocMDI), RUNTIME_CLASS(CIconView)},
        {IDR_TEMPLATE_ICNS, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CIconDocMDI), RUNTIME_CLASS(CIconView)},
        {IDR_TEMPLATE_ICL, RUNTIME_CLASS(CFileIclDoc), RUNTIME_CLASS(CFileIclMDI), RUNTIME_CLASS(CFileIclView)},
        {IDR_TEMPLATE_BROWSER, RUNTIME_CLASS(CExplorerDoc), RUNTIME_CLASS(CExplorerMDI), RUNTIME_CLASS(CExplorerView)},
        {IDR_TEMPLATE_FOUND, RUNTIME_CLASS(CSearchDoc), RUNTIME_CLASS(CSearchMDI), RUNTIME_CLASS(CSearchView)},
        {IDR_TEMPLATE_EXE, RUNTIME_CLASS(CFileExeDoc), RUNTIME_CLASS(CFileExeMDI), RUNTIME_CLASS(CFileExeView)},
        {IDR_TEMPLATE_DIB, RUNTIME_CLASS(CDibDoc), RUNTIME_CLASS(CDibDocMDI), RUNTIME_CLASS(CDibView)},
        {IDR_TEMPLATE_IMAGE, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CImageDocMDI), RUNTIME_CLASS(CIconView)},
        {IDR_TEMPLATE_STRIP, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CTbfDocMDI), RUNTIME_CLASS(CIconView)},
        {IDR_TEMPLATE_VECTOR, RUNTIME_CLASS(CDibDoc), RUNTIME_CLASS(CVectorDocMDI), RUNTIME_CLASS(CDibView)},
    };
    // The loop order is the registration order, which is what gives a template its number.
    for (const Entry& e : entries) app.AddDocTemplate(new CMultiDocTemplate(e.id, e.doc, e.frame, e.view));
}
