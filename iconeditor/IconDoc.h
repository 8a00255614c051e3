// The icon document: one list of editable image formats (CIconObject) that the icon editor's
// view paints, and what is needed to write it back where it came from. Four templates make it:
// Windows icon projects, Mac icon projects, single-image projects and toolbar image strips.
//
// Content comes from an ICO, CUR or Mac icon file (Serialize), from an icon of a library,
// librarian folder or program file (a source view, which the document may stay linked to: its
// Save stores the icon back there), from any raster image opened as an image project or a strip
// (written back in the image's own format), or from the shell's new-document request.
//
// Formats are kept in display order (SortFormats: depth, then width, then height descending);
// ICO files hold them in file order (SortFormatsForSave) and the list is put back afterwards.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/Document.h"
#include "fx/FxString.h"
#include "fx/Gdi.h"
#include "image/Dib.h"
#include "shell/frame/DocumentFrames.h"

class CIconObject;
class CWnd;
class CArchive;
class CFile;

// What an icon document asks of the view it was taken from (the library bar, an icon-library
// view, a program view). The views register themselves through g_pfnIconSourceView.
class IIconSourceView {
public:
    virtual ~IIconSourceView() = default;
    // Fills the list with new formats of the icon at index; the icon's name goes to name when
    // the view names its icons (left as it is otherwise).
    virtual void LoadGroupIntoDoc(int index, CObArray& formats, CString& name) = 0;
    // Replaces the icon at index from the formats (their icon images are current) and marks the
    // file that holds it modified. sourceName is the item the document was taken from; FALSE when
    // the icon cannot be stored there (for the library bar: that library is not the one open).
    virtual BOOL UpdateGroupFromDoc(int index, const CString& sourceName, const CObArray& formats) = 0;
    // Shows the owner's modified state after an update.
    virtual void ShowModifiedState() = 0;
    // The name the document frames show for the source: the selected folder of the library bar,
    // else the title of the view's document.
    virtual CString GetSourceName() = 0;
};
// Finds the source-view side of a window; the libraries install it. Null (or no function): the
// window is no source view.
extern IIconSourceView* (*g_pfnIconSourceView)(CWnd* window);

// 0 none, 1 the next Save As writes a Windows icon, 2 a Mac icon; read and cleared by DoSave.
extern int g_saveAsKindRequest;
// Called with the path an icon, strip or image was saved under when the name came from the save
// dialog: the program puts it at the front of its recent-project list. The application installs it.
extern void (*g_pfnNoteSavedProject)(LPCWSTR path);

// Row tables of the new-format proposals and of the formats made from an image.
struct IconFormatRow {
    int size;
    int depth;
    int sizeIndex;    // for FindFormat
    int depthIndex;
};
extern const IconFormatRow proposedFormatsWindows[29];
extern const IconFormatRow proposedFormatsMac[12];
struct IconImageRow {
    int depth;
    int width;
    int height;
};
extern const IconImageRow fromImageFormatsWindows[25];
extern const IconImageRow fromImageFormatsMac[19];

// The colour of the four corners that wins the vote (x, y from the top: (0, 0), (w-1, 0),
// (w-1, h-1), (0, h-1) of the rectangle width x height at the top-left): the corner equal to the
// most corners, the first one on a tie. CLR_INVALID when the pixels cannot be read.
COLORREF CornerVoteColor(HGLOBAL dib, int width, int height);

class CIconDoc : public CDocument, public IFrameTitleSource {
    DECLARE_DYNCREATE(CIconDoc)
public:
    CIconDoc();
    ~CIconDoc() override;

    // What the frame's title tells: the Librarian folder and the source it is embedded in.
    void GetFrameTitleParts(FrameTitleParts& parts) const override;

    void Serialize(CArchive& ar) override;
    void SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCWSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCWSTR lpszPathName) override;
    BOOL SaveModified() override;
    BOOL DoSave(LPCWSTR lpszPathName, BOOL bReplace = TRUE) override;

    // The source view's name for the frames' titles; empty without a source view.
    void GetSourceName(CString& name);

    // Index of the first format of the size and depth the two indexes name, else -1.
    int FindFormat(int sizeIndex, int depthIndex) const;
    // The first row of the proposal table the project lacks, as indexes or as pixels and bits.
    BOOL FindMissingProposedFormat(int& sizeIndex, int& depthIndex) const;
    BOOL FindMissingMenuFormat(int& size, int& depth) const;
    // The format best suited as the source of a new format of that size and depth; -1 when none.
    int FindBestSourceFormat(int sizeIndex, int depthIndex) const;
    // A new format, converted from the format at sourceIndex unless it is -1; display order kept.
    BOOL AddFormat(int width, int height, int depth, int sourceIndex, int option);
    void SortFormats();
    void SortFormatsForSave();
    // The format at index as a 32-bit image with alpha, or flattened onto the background.
    void GetFormatDib(CDIB& dib, COLORREF background, int index, BOOL withAlpha, int alphaOption);

    int GetFormatCount() const { return static_cast<int>(m_formats.GetSize()); }
    CIconObject* GetFormat(int index) const;

    // Saving.
    void OnFileSave();
    void OnFileSaveAs();
    // Drops the floating selection of every format and discards every undo history.
    void PrepareForSave();
    // Lists the formats a Mac icon file cannot hold and asks whether to go on; TRUE to go on.
    BOOL ConfirmMacCompatibility();
    // Writes the icon to a new temporary file (.icns for a Mac project, else .ico); its path in
    // path. FALSE, with no file left, when it cannot be written.
    BOOL SaveToTempFile(CString& path);
    // Writes the icon to the path; the previous file stays as it was unless the write completes.
    BOOL SerializeToFile(LPCWSTR path);
    // The strip (one row of all formats) or the image (the first format), at 32 bits with alpha
    // in full and at the file's depth in reduced.
    BOOL BuildStripDib(CDIB& reduced, CDIB& full);
    BOOL BuildImageDib(CDIB& reduced, CDIB& full);

    // The steps of the save that ask the user; tests replace them.
    // Asks for a file name: title and filter list by string id, default extension and filter
    // position (1-based); the chosen name in name and position in position. FALSE on Cancel.
    virtual BOOL PromptSaveName(CString& name, UINT titleId, UINT filterId, LPCWSTR extension, int& position,
                                BOOL imageFilters);
    // The overwrite question for an existing file: IDYES, IDNO or IDCANCEL.
    virtual int AskOverwrite(const CString& path, int kind);
    // The save-changes question on closing: IDYES, IDNO or IDCANCEL.
    int AskSaveChanges(const CString& name) override;
    // Shows the export-option dialogs the file kind needs; FALSE on Cancel.
    virtual BOOL RunExportOptions(int kind, BOOL asking, CDIB& working);

    BOOL m_readError = FALSE;
    CObArray m_formats;                  // CIconObject*, owned, display order
    BOOL m_librarianItem = FALSE;
    CString m_librarianFolder;
    CString m_shortName;
    CString m_sourceName;
    int m_sourceIndex = 0;
    CWnd* m_sourceWindow = nullptr;
    CString m_openPath;
    CString m_savePath;
    BOOL m_macIcon = FALSE;
    CDIB m_fileImage;
    CDIB m_reducedImage;
    CDIB m_fullImage;
    BOOL m_imageStrip = FALSE;
    int m_stripColumns = 0;
    int m_stripRows = 0;
    int m_stripDepth = 0;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
    COLORREF m_stripTransparentColor = 0;
    CPalette m_stripPalette;
    BOOL m_imageProject = FALSE;
    int m_imageDepth = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    COLORREF m_imageTransparentColor = static_cast<COLORREF>(-1);
    CPalette m_imagePalette;
    BOOL m_gifFile = FALSE;
    BOOL m_animatedGif = FALSE;
    BOOL m_layeredPsd = FALSE;
    int m_gifColorCount = 0;
    int m_gifTransparentIndex = -1;
    int m_resolution = 0;
    // the last reading refused an image or strip image above 1024 x 1024
    BOOL m_tooLarge = FALSE;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void DeleteFormats();
    BOOL AppendFormat(CIconObject* format);
    // Reading by kind (Serialize).
    void ReadImageStrip();
    void ReadImageProject(int kind);
    void ReadMacIcon(CFile& file);
    void ReadWindowsIcon(CFile& file);
    // Takes g_preloadedImage or loads the open path into m_fileImage; FALSE when there is none.
    BOOL TakeFileImage(CDIB& image);
    // Writing an ICO file into an open file.
    void WriteIco(CFile& file);
    // The icon written into a new file at path (SaveToTempFile, SerializeToFile).
    BOOL WriteIconFile(LPCWSTR path);
    BOOL SaveIconProject(LPCWSTR path);
    BOOL SaveToSource();
    BOOL SaveImage(LPCWSTR path);
    BOOL DoSaveIcon(LPCWSTR path, BOOL replace);
    BOOL DoSaveImage(LPCWSTR path, BOOL replace);
    // A name chosen in the save dialog: the librarian forgets the old file, the document takes
    // the name when it is replaced, and the name goes to the front of the recent lists.
    void NoteSavedName(const CString& path, BOOL replace);
    // New documents.
    BOOL NewStrip();
    BOOL NewImageProject();
    BOOL NewIconProject();
    BOOL NewFromTemplate();
    BOOL NewFromImage();
    BOOL NewFromFiles();
    BOOL NewBlankIcon();
    void SetNewTitle(const CString& title, const CString& path);
    CIconObject* MakeFormat(int width, int height, int depth, BOOL mac);
    void MarkPngIfLarge(CIconObject* format);
    BOOL FillFromImage(CIconObject* format, HGLOBAL dib, COLORREF* key, BOOL keyedDither);
};
