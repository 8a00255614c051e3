// The rename dialogs of icons and files, the expand- and shrink-selection dialogs with their
// stored patterns, and the question how a cursor file is opened.
#pragma once
#include "ui/QvDialog.h"

constexpr int kRenameMaxChars = 100;

// "Rename an icon" (1353), "Rename Icons" (1354) and "Rename Several Files" (1356). The name
// edit has the focus with its text selected at first; a name over 100 characters is refused.
class CDialRenameIcon : public CQvDialog {
public:
    explicit CDialRenameIcon(CWnd* parent = nullptr);
    CString m_name;

    BOOL OnInitDialog() override;

protected:
    CDialRenameIcon(UINT templateId, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
};

// The group renames add a running index to the name, optionally with leading zeros.
class CDialRenameIcons : public CDialRenameIcon {
public:
    explicit CDialRenameIcons(CWnd* parent = nullptr);
    BOOL m_addZeros = FALSE;

protected:
    CDialRenameIcons(UINT templateId, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDialRenameItems : public CDialRenameIcons {
public:
    explicit CDialRenameItems(CWnd* parent = nullptr);
};

// "Expand Selection..." (1368): the pattern of the files to add and whether they replace the
// selection; the combo lists the stored patterns ("SelectFilterList").
class CDialSelect : public CQvDialog {
public:
    explicit CDialSelect(CWnd* parent = nullptr);
    CString m_pattern;
    BOOL m_replaceSelection = FALSE;

protected:
    CDialSelect(UINT templateId, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    virtual const CStringArray& StoredPatterns() const;
    BOOL m_filled = FALSE;
};

// "Shrink Selection..." (1382): the pattern of the files to remove ("UnselectFilterList").
class CDialUnselect : public CDialSelect {
public:
    explicit CDialUnselect(CWnd* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const CStringArray& StoredPatterns() const override;
};

// "Support for Cursor Files" (1215): open in the external cursor editor (0) or as a read-only
// image (1), and whether to ask again. The radio of the current choice has the focus at first.
class CDialAskForCursorEdition : public CQvDialog {
public:
    explicit CDialAskForCursorEdition(CWnd* parent = nullptr);
    int m_choice = 0;
    BOOL m_doNotPrompt = FALSE;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
