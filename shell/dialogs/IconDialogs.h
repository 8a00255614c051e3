// The small questions the icon, image, library and librarian commands ask before they act:
// naming what goes into the librarian, choosing a Mac or image file format, exporting icons
// dragged out of a library, creating a missing library, removing icons and changing the trash
// icons. Each only exchanges its fields and ends with a result; the command acts on it.
#pragma once
#include "ui/QvDialog.h"

// Names of librarian items take at most this many characters.
constexpr int kLibraryNameMaxChars = 120;

// A dialog whose fields are a name (edit 5487) and, when it has the combo 5332, a format index
// of the list in the string-table texts the class names.
class CDialLibraryName : public CQvDialog {
public:
    CDialLibraryName(UINT templateId, UINT formatListId, int formatListCount, CWnd* parent);

    int m_formatIndex = 0;  // -1: none selected
    CString m_name;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    UINT m_formatListId;
    int m_formatListCount;
    BOOL m_filled = FALSE;
};

// "Add an Icon to the Librarian" (name only).
class CDialAddIconToLib : public CDialLibraryName {
public:
    explicit CDialAddIconToLib(CWnd* parent = nullptr);
};

// "Add Image to the Librarian" (name only); "&Convert to..." ends it with its id.
class CDialAddImageToLib : public CDialLibraryName {
public:
    explicit CDialAddImageToLib(CWnd* parent = nullptr);

protected:
    afx_msg void OnConvert();
    DECLARE_MESSAGE_MAP()
};

// "Add a Mac Icon to the Librarian": Mac file format and name.
class CDialAddIconToLibMac : public CDialLibraryName {
public:
    explicit CDialAddIconToLibMac(CWnd* parent = nullptr);
};

// "Add a New Image Object to the Librarian": image file format and name.
class CDialAddNewImageObjectToLib : public CDialLibraryName {
public:
    explicit CDialAddNewImageObjectToLib(CWnd* parent = nullptr);

protected:
    CDialAddNewImageObjectToLib(UINT templateId, CWnd* parent);
};

// "Add a New Image to the Librarian": as above, opening with no format selected and an empty
// name; a change of the format does nothing until OK.
class CDialAddNewImageConvertToLib : public CDialAddNewImageObjectToLib {
public:
    explicit CDialAddNewImageConvertToLib(CWnd* parent = nullptr);
};

// "Save as Mac Icons": the Mac file format.
class CDialExportMacIconsFormat : public CQvDialog {
public:
    explicit CDialExportMacIconsFormat(CWnd* parent = nullptr);
    int m_formatIndex = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL m_filled = FALSE;
};

// "Export Icons from a Library": separate files (mode 0) or one icon library named by the file
// name (mode 1); the name and its labels are enabled in mode 1 only.
class CDialExtractIconsDragDrop : public CQvDialog {
public:
    explicit CDialExtractIconsDragDrop(CWnd* parent = nullptr);
    CString m_fileName;
    int m_mode = 0;

    BOOL OnInitDialog() override;

protected:
    // A dialog of the same fields on another template.
    CDialExtractIconsDragDrop(UINT templateId, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateEnabling();
    afx_msg void OnModeClicked();
    DECLARE_MESSAGE_MAP()
};

// "File not found": offers to create the missing icon library of the path. IDOK " Yes ", 5148
// " No ", IDCANCEL.
class CDialAskToCreateIcl : public CQvDialog {
public:
    explicit CDialAskToCreateIcl(LPCWSTR path = u"", CWnd* parent = nullptr);
    CString m_path;

    BOOL OnInitDialog() override;

protected:
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};

// "Remove Icons...": IDOK "YES, Delete" or IDCANCEL; no control has the focus at first.
class CDialDeleteIcons : public CQvDialog {
public:
    explicit CDialDeleteIcons(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
};

// "Change Trash Icons": ends with 10 (empty trash icon), 11 (full trash icon) or IDCANCEL.
class CDialChangeTrashIcon : public CQvDialog {
public:
    explicit CDialChangeTrashIcon(CWnd* parent = nullptr);

protected:
    afx_msg void OnChoice(UINT id);
    DECLARE_MESSAGE_MAP()
};
