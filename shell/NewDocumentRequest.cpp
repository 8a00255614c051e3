#include "shell/NewDocumentRequest.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "resources/docframes_ids.h"

CNewDocumentRequest NewDocumentRequest;
int32_t g_projectCounter = 1;
int32_t g_currentProjectType = 0;
BOOL g_askNewDocumentOptions = TRUE;

CNewDocumentRequest::~CNewDocumentRequest()
{
    DeletePendingTemplate();
    if (image) {
        GlobalFree(image);
        image = nullptr;
    }
}

void CNewDocumentRequest::ClearPresetImage()
{
    // Assigning an empty image frees the packed bitmap, the palette, the colour table and the
    // library copy, and resets the resolution and save hints.
    presetImage = CDIB();
}

void CNewDocumentRequest::SetPresetImage(HGLOBAL dib)
{
    ClearPresetImage();
    presetImage.SetDib(dib);
}

void CNewDocumentRequest::DeletePendingTemplate()
{
    delete pendingTemplate;
    pendingTemplate = nullptr;
}

void TakeNextProjectName()
{
    CString format;
    format.LoadString(IDS_PROJECT_NAME_FORMAT);
    if (format.IsEmpty())
        format = u"Project%d";
    NewDocumentRequest.projectName.Format(format, g_projectCounter);
    ++g_projectCounter;
}
