// A program file (EXE, DLL, OCX, DRV, CPL, SCR) opened as a container of icons. Its icons are
// read from the file's resources and written back into the same file, or into a copy of it,
// keeping the file's code, its other resources and any data appended after its sections.
//
// A save rewrites only the icons whose modified flag is set, deletes the images no icon uses any
// more and gives new images the lowest free ids; icon-group resources are never deleted. The
// update is made on a temporary copy, the appended data is put back after it, and the file is
// replaced only when every step succeeded.
#pragma once
#include <windows.h>
#include "fx/DocumentRead.h"
#include <vector>
#include "fx/Collections.h"
#include "fx/Document.h"
#include "fx/FxString.h"
#include "fx/Gdi.h"
#include "shell/frame/DocumentFrames.h"

class CQvIcon;
class IconWriteFeedback;
class CFileExeView;

// The outcome of writing icons into a program file; the numbers of the failures are the
// " (error code %03d)" shown.
enum ProgramIconsWrite {
    kProgramSaved = 0,
    kProgramCancelled = 1,      // the user did not want the file overwritten: no message
    kProgramWriteFailed = 2,    // ending the update, restoring the appended data or replacing
                                // the file failed: the message suggests "Save As"
    kProgramNoUpdate = 103,
    kProgramGroupFailed = 104,
    kProgramNoImageData = 105,
    kProgramImageFailed = 106,
    kProgramNoIcons = 109,
    kProgramNoFreeId = 111,
    kProgramCopyFailed = 113,
};

class CFileExeDoc : public CDocument, public IFrameTitleSource, public IReadBeforeWindow {
    DECLARE_DYNCREATE(CFileExeDoc)

public:
    // Kinds of module: 16-bit (NE), 32-bit (PE), 32-bit with data after its sections.
    enum { kModule16 = 0, kModule32 = 2, kModule32Appended = 3 };
    // An image resource as it stands in the file.
    struct ImageId {
        DWORD id;
        DWORD language;
    };

    CFileExeDoc();
    ~CFileExeDoc() override;
    CFileExeDoc(const CFileExeDoc&) = delete;
    CFileExeDoc& operator=(const CFileExeDoc&) = delete;

    // Reads the icons of the file (unless OnReadDocument just did); TRUE when there is at least
    // one.
    BOOL OnOpenDocument(LPCWSTR path) override;
    // Reads the icons of the file before the document's window is made; TRUE when there is at
    // least one. Without one the no-icon flag is raised and "The specified file does not contains
    // icons or is invalid" shown, and no window of the document ever appears.
    BOOL OnReadDocument(LPCWSTR path) override;
    // Fills the icon groups, the module kind and the appended data from the file.
    void ReadIcons(CString path);
    BOOL OnSaveDocument(LPCWSTR path) override { return SaveIconsToProgram(path); }
    // Writes the changed icons into the file at path (in save-as mode into a copy of the source
    // file made there); TRUE on success. On failure the file keeps its former content, the
    // message has been shown and the document stays modified.
    BOOL SaveIconsToProgram(CString path);
    // The same without the message: what happened.
    int WriteIconsToProgram(const CString& path);
    // Empties the group list (the groups are not deleted) and frees the appended data.
    void DeleteContents() override;
    void ClearGroupChangeFlags();
    // The image-id list from the images of the groups that hold a resource id.
    void RecordImageIds();

    // The document's window side: the path (with the Librarian flag and folder), the question
    // before closing (the linked icon editors, then the document), Save and Save As.
    void SetPathName(LPCWSTR path, BOOL addToRecent = TRUE) override;
    BOOL SaveModified() override;
    BOOL OnSave();
    BOOL OnSaveAs();
    CFileExeView* GetView() const;
    void GetFrameTitleParts(FrameTitleParts& parts) const override;

    CPalette m_palette;
    BOOL m_bLibrarian = FALSE;
    CString m_strLibrarianFolder;

    CObArray m_groups;                 // CIconGroup*, in list order; the document never deletes them
    std::vector<ImageId> m_imageIds;   // the images as they stand in the file
    int m_nFileKind = kModule32;
    std::vector<BYTE> m_appendedData;  // the bytes after the module's last section
    CString m_strSourcePath;           // the file as last opened or saved

private:
    CString m_readAhead;               // the file OnReadDocument read, until OnOpenDocument takes it

public:

protected:
    // Asked before a file is overwritten in place (dialog 1506 while "WarnOverwriteProgram" is
    // set); FALSE ends the save without a message.
    virtual BOOL ConfirmOverwrite(const CString& path);
    // Fills the group list with the icons to save, in list order. The program view's list holds
    // them; without a view the list is saved as it stands.
    virtual void FillGroupsForSave();
    BOOL PromptSaveAsName(CString& strPathName) override;
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    DECLARE_MESSAGE_MAP()

private:
    // Updates the resources of the copy at temp: deletes the unused images and writes the
    // changed icons; an image given an id goes to numbered.
    int UpdateIcons(const CString& temp, const IconWriteFeedback& feedback, std::vector<CQvIcon*>& numbered);
    int WriteChangedGroups(HANDLE update, const IconWriteFeedback& feedback, std::vector<CQvIcon*>& numbered);
};
