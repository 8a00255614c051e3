// The dialogs that choose the host version and the plug-in folder before the raster-editor
// export module or the vector-editor plug-in is installed.
#pragma once
#include "ui/QvDialog.h"

class CDialInstallPlugin : public CQvDialog {
public:
    CDialInstallPlugin(UINT templateId, UINT firstVersionsId, CWnd* parent);

    CString m_folder;
    BOOL m_subFolder = TRUE;
    int m_version = 0;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    UINT m_firstVersionsId;
};

class CDialInstallPhotoshopPlugin : public CDialInstallPlugin {
public:
    explicit CDialInstallPhotoshopPlugin(CWnd* parent = nullptr);
};

class CDialInstallIllustratorPlugin : public CDialInstallPlugin {
public:
    explicit CDialInstallIllustratorPlugin(CWnd* parent = nullptr);
};

// The "..." button of a dialog with a folder edit (5447): the folder browser, preset with the
// edit's text; a chosen folder replaces the text, which gets the focus, all selected.
void BrowseForFolderIntoEdit(HWND dialog);
