// CDibDoc: the document of the bitmap-image editor (raster images and SVG drawings). It holds
// one image, and for files that carry several pictures (animated GIF and cursor frames, the
// images of a cursor file, the layers of a Photoshop file) a list of layers of which the view
// shows one. It reads every format of the image core, writes the formats of the save list with
// their export options, asks before overwriting and reads back what it wrote when the file
// differs from the image in memory.
#pragma once
#include "resources/commands_ids.h"
#include "fx/Document.h"
#include "image/Dib.h"
#include "image/codecs/PsdFile.h"
#include "image/codecs/SvgRender.h"
#include "shell/frame/DocumentFrames.h"

// Program-wide values of the bitmap editor (the shared save values are in globals/AppGlobals.h).
extern int g_nUntitledImageCount;      // untitled images made so far in this run
extern BOOL g_bReloadAsRaster;         // this Save As turns an SVG drawing into a raster file
extern BOOL g_bSaveModifiedCancelled;  // the last save-changes question was cancelled

// The commands ID_FILE_RELOAD_IN_IMAGE_EDITOR (reopens the document's file in the image editor,
// posted to the first view after an SVG drawing was saved as a raster file) and
// ID_VIEW_SAVE (the Save command of the image view's own menu) are in commands_ids.h.

// The file kinds offered by the image save dialog, by filter position 1 to 13.
extern const int kImageSaveKinds[13];
// The file kind of a 1-based filter position (positions outside 1..13 count as 1).
int ImageSaveKindOfFilter(int filterIndex);
// The filter position of a file kind, 1 when the list does not hold it.
int ImageSaveFilterOfKind(int kind);

class CDibDoc : public CDocument, public IFrameTitleSource {
    DECLARE_DYNCREATE(CDibDoc)
public:
    CDibDoc();
    ~CDibDoc() override;

    // Marks files inside the Librarian folder and keeps them out of the recent-file list.
    void SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCWSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCWSTR lpszPathName) override;
    BOOL SaveModified() override;
    // The "Save Changes?" dialog: IDYES, IDNO or IDCANCEL.
    int AskSaveChanges(const CString& strName) override;
    BOOL DoSave(LPCWSTR lpszPathName, BOOL bReplace = TRUE) override;
    BOOL DoFileSave() override;
    // The frame's title: the image's size and depth, and the librarian folder it came from.
    void GetFrameTitleParts(FrameTitleParts& parts) const override
    {
        parts.fromLibrarian = m_bInLibrarian;
        parts.librarianFolder = m_strLibrarianFolder;
        parts.imageWidth = m_nWidth;
        parts.imageHeight = m_nHeight;
        parts.imageBits = m_bGifForm && m_dib.m_nColorTableBits > 0 ? m_dib.m_nColorTableBits : m_nBitCount;
    }

    // Replaces the image by a deep copy of image and refreshes the size and bit count; FALSE
    // (nothing changed) when image holds no bitmap. The modified flag is the caller's.
    BOOL SetImage(const CDIB& image);
    // Installs the packed bitmap, which the document owns from here, as SetImage installs an
    // image that holds it alone (no colour table, resolution or save hints), without a copy.
    BOOL TakeImage(HGLOBAL dib);
    // An SVG document renders its drawing again at scale into its image; nothing for raster
    // documents or when rendering fails.
    void RenderVectorAtScale(float scale);
    // Sets the path alone (no title, no recent list): a reload clears it while the file opens
    // again and gives it back when that fails.
    void SetPathField(const CString& path) { m_strPathName = path; }

    CDIB m_dib;
    CString m_strSourcePath;     // the path of the last open attempt
    DWORD m_nFileSize = 0;       // bytes of that file after a successful open
    int m_nWidth = 1, m_nHeight = 1;
    int m_nBitCount = 0;
    BOOL m_bGifForm = FALSE;     // read from a GIF, or last written as one with the GIF options
    BOOL m_bInLibrarian = FALSE;
    CString m_strLibrarianFolder;
    BOOL m_bVector = FALSE;      // an SVG drawing
    int m_nVectorWidth = 0, m_nVectorHeight = 0;
    SvgImage* m_pVectorImage = nullptr;
    CDIB m_dibComposite;         // the merged picture of a layered Photoshop file
    CPsdLayers m_layers;         // frames, images or layers; empty for single pictures
    BOOL m_bPsdForm = FALSE;     // read from a Photoshop file

private:
    // The path the last open was asked for: when the file was found elsewhere through the Load
    // Error dialog, the document takes the path it was read from instead.
    CString m_strRequestedPath;

protected:
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    DECLARE_MESSAGE_MAP()

    // DoSave's flow; DoSave clears the confirmed export options after it.
    BOOL SaveWithName(LPCWSTR lpszPathName, BOOL bReplace);
    // The framework's Save As with g_saveAsInProgress raised around it.
    BOOL RunSaveAs();
    void RefreshSizeFromImage();
    // One attempt at reading path into the document; FALSE when the image could not be read
    // (retryable through the Load Error dialog); fatal is set when no retry makes sense.
    BOOL ReadFile(const CString& path, BOOL& fatal);
    // Frames or images appended as layers named by the string nameId with their number.
    void AddLayersFrom(CObArray& images, CDIB* (*imageOf)(CObject*), UINT nameId, BOOL gifFrames);
};

// ----- the shell and librarian services the document reaches through hooks

// The save dialog with preview (filter set 2 holds the image save formats); tests replace it.
// Returns the previous prompt; null restores the shell's dialog.
typedef BOOL (*ImageSaveNamePrompt)(CString& path, UINT titleId, int filterSet, LPCWSTR defaultExt,
                                    int32_t* filterIndex);
ImageSaveNamePrompt SetImageSaveNamePrompt(ImageSaveNamePrompt prompt);

// A name chosen in the save dialog goes to the front of the recently used addresses and the
// main window's recent lists are refreshed. The application installs its own routine; without
// one the shared list g_recentAddresses is updated here.
typedef void (*RecentAddressHook)(LPCWSTR path);
RecentAddressHook SetRecentAddressHook(RecentAddressHook hook);
// Moves path to the front of g_recentAddresses, removing an entry equal to it (case ignored).
void MoveToFrontOfRecentAddresses(LPCWSTR path);

// The Librarian bar as the bitmap editor sees it: the folder its Add to the Librarian writes into
// ("@" while there is none), which the bar keeps up to date, and the library file the bar shows
// with the call that makes the bar load its location again. The application links the last two
// to the bar; a call left null reads or writes the plain values instead.
struct DibLibrarianLink {
    CString (*shownFile)() = nullptr;
    void (*setFolderText)(LPCWSTR text) = nullptr;
};
extern DibLibrarianLink g_dibLibrarianLink;
extern CString g_librarianShownFile;
extern CString g_librarianFolderText;
CString LibrarianShownFile();
void SetLibrarianFolderText(LPCWSTR text);
