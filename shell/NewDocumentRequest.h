// What the next new document is to contain. A document template makes a new document through
// the document's OnNewDocument, which takes no arguments; the shell therefore fills this one
// program-wide record just before it asks a template for a new document and clears its one-shot
// fields right after the template returns. The icon and bitmap documents read it in their
// constructors and OnNewDocument.
//
// Most fields are one-shot. projectName, kind, fromImageKind and the three format fields keep
// their last values; presetImage, imageFiles and pendingTemplate are filled by one command and
// consumed by a later one (File > New, command 57600).
//
// Several fields also carry a second name, the one the documents' code uses; both names are the
// same storage. Take care with two crossed names: `presetImage` is the CDIB an icon is made
// from, and `image` is the packed bitmap that a new image or bitmap document takes over.
#pragma once
#include <windows.h>
#include <cstdint>
#include "fx/FxString.h"
#include "fx/Collections.h"
#include "image/Dib.h"
#include "globals/StartupState.h"

class CWnd;
class CZvTemplate;

// A logical palette of up to 256 entries, laid out as LOGPALETTE so that it can be handed to
// CreatePalette as it stands.
struct NewDocumentPalette {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[256] = {};
    const LOGPALETTE* AsLogPalette() const { return reinterpret_cast<const LOGPALETTE*>(this); }
};

struct CNewDocumentRequest {
    CNewDocumentRequest() = default;
    CNewDocumentRequest(const CNewDocumentRequest&) = delete;
    CNewDocumentRequest& operator=(const CNewDocumentRequest&) = delete;
    ~CNewDocumentRequest();

    // Name of the next icon project, image project or strip; also the default name of the
    // new-project dialogs. Loaded from "NewProjTitre" at start and saved at exit.
    CString projectName;
    // A path whose name (the text before its last dot) becomes projectName at the next
    // 57600, 33322 or 33323; emptied by the command that used it.
    CString nameSourcePath;
    CString& fromImageTitle = nameSourcePath;
    // Full path of a file that does not exist yet and for which a new document is made; the
    // icon document takes its file name as title.
    CString originPath;
    CString& path = originPath;
    // The item to open from a library, program or the librarian: its file, its index as the
    // source object counts it, and the window object that holds it (asked for the icon).
    CString sourcePath;
    CString& sourceName = sourcePath;
    int32_t itemIndex = 0;
    int32_t& sourceIndex = itemIndex;
    CWnd* sourceObject = nullptr;
    CWnd*& sourceWindow = sourceObject;
    // The new icon document keeps a link to its source item.
    BOOL linkToSource = FALSE;
    // 0 Windows icon project, 1 Mac icon project, 2 bitmap image project, 3 toolbar image
    // strip. The icon document reads it as "Mac" when it is not 0. Keeps its last value.
    int32_t kind = 0;
    int32_t& macIcon = kind;
    // The project type chosen for a from-image request (0 Windows, 1 Mac, 2 image, 3 strip).
    int32_t fromImageKind = 0;
    int32_t& fromImageMac = fromImageKind;
    // The image a new icon project is built from; owned by the request.
    CDIB presetImage;
    CDIB& sourceImage = presetImage;
    // Image files of which each becomes one image format (icon project) or one frame (strip).
    CStringArray imageFiles;
    // A loaded project template with its source picture, owned; File > New deletes it.
    CZvTemplate* pendingTemplate = nullptr;
    CZvTemplate*& projectTemplate = pendingTemplate;
    // A new document is being made by 57600, 33322, 33323 or the create-a-missing-file path.
    BOOL creating = FALSE;
    // The user chose the formats in the new-icon dialog instead of the from-image table.
    BOOL customFormats = FALSE;
    BOOL& singleFormat = customFormats;
    // The next image project (template 8) or bitmap document (template 7) is made on request.
    BOOL imageDocument = FALSE;
    BOOL& imageRequested = imageDocument;
    // The packed bitmap the new image or bitmap document takes over and frees.
    HGLOBAL image = nullptr;
    // The next toolbar-strip document is a new strip made by 33400.
    BOOL strip = FALSE;
    BOOL& stripRequested = strip;
    // The next bitmap document takes title instead of "Image%d".
    BOOL titleGiven = FALSE;
    BOOL& snapshotTitleGiven = titleGiven;
    CString title;
    CString& snapshotTitle = title;
    // The next bitmap document made from image is not marked modified.
    BOOL keepNotModified = FALSE;
    BOOL& openNotModified = keepNotModified;
    // Size and colour depth of the first format of a new icon made without an image.
    int32_t formatWidth = 32;
    int32_t formatHeight = 32;
    int32_t formatBitsPerPixel = 32;
    int32_t& iconWidth = formatWidth;
    int32_t& iconHeight = formatHeight;
    int32_t& iconDepth = formatBitsPerPixel;
    // Index of the preset chosen in the new-image dialog.
    int32_t imagePreset = 0;
    // Palette of a new strip or blank image.
    NewDocumentPalette palette;
    // Status-bar progress while formats are made from presetImage.
    BOOL showProgress = FALSE;
    // Set by the icon document while it makes formats from presetImage.
    BOOL buildingFromImage = FALSE;
    // The from-image dialog adds formats to an open project.
    BOOL addingFormats = FALSE;

    // Empties presetImage (packed bitmap freed, palette deleted, hints released).
    void ClearPresetImage();
    // Replaces presetImage by a packed bitmap (taken over); its palette is rebuilt.
    void SetPresetImage(HGLOBAL dib);
    // Deletes pendingTemplate and sets it to none.
    void DeletePendingTemplate();
};

extern CNewDocumentRequest NewDocumentRequest;

// The project counter: 1 at start; TakeNextProjectName sets projectName to "Project%d" (string
// 55601) with the counter and then increments it.
extern int32_t g_projectCounter;
void TakeNextProjectName();

// The project type of the run (0 to 3, as kind): set at start-up from "NewIconType", preselected
// and changed by the project-type question, never saved.
extern int32_t g_currentProjectType;

// When 0 no new-project question is shown and the remembered choices are used (start-up clears
// it while it makes the start-up icon document).
extern BOOL g_askNewDocumentOptions;
