// The five pages of the package wizard and the copyright note. Each page is a modal dialog of
// its own on the run's PackageWizardData: "Next >>" and " << Previous " take the controls'
// values into the data and end the page with their own id, " Cancel " ends it with IDCANCEL.
#pragma once
#include "packagebuilder/PackageWizard.h"
#include "ui/QvDialog.h"

class CWizCompilerPage : public CQvDialog {
public:
    CWizCompilerPage(UINT templateId, PackageWizardData& data, CWnd* parent);

    PackageWizardData& m_data;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// Page 1: the package file's folder and name.
class CWizCompilerInstallLocation : public CWizCompilerPage {
public:
    CWizCompilerInstallLocation(PackageWizardData& data, CWnd* parent = nullptr);
    ~CWizCompilerInstallLocation() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnBrowse();
};

// Page 2: title, copyright, author, web address and comment.
class CWizCompilerInstallInfo : public CWizCompilerPage {
public:
    CWizCompilerInstallInfo(PackageWizardData& data, CWnd* parent = nullptr);
    ~CWizCompilerInstallInfo() override;
    // Ctrl+Enter in the comment acts as "Next >>".
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Pages 3 and 4: a check box and a text that the user may load from and save to a file.
class CWizCompilerTextPage : public CWizCompilerPage {
public:
    struct Texts {
        int flagId;
        LPCWSTR folderKey;   // section "folders"
        UINT openTitle;
        UINT saveTitle;
        bool saveNeedsExistingFile;
    };
    CWizCompilerTextPage(UINT templateId, const Texts& texts, int& flag, CString& text, PackageWizardData& data,
                         CWnd* parent);

    // The buttons' work once a file is chosen: a non-empty text of the file replaces the edit's
    // content (focus, caret and scroll at its start); an empty one beeps and changes nothing.
    void LoadTextFromFile(LPCWSTR path);
    // Writes the edit's text as UTF-8; a failure beeps.
    bool SaveTextToFile(LPCWSTR path);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void EnableTextControls();
    void OnLoadText();
    void OnSaveText();
    // Shows the open or save dialog in the folder of the page's key; the chosen path, or empty.
    CString ChooseTextFile(bool open);
    void PutTextIntoEdit(const CString& text);

    Texts m_texts;
    int& m_flag;
    CString& m_text;
};

class CWizCompilerInstallReadme : public CWizCompilerTextPage {
public:
    CWizCompilerInstallReadme(PackageWizardData& data, CWnd* parent = nullptr);
    ~CWizCompilerInstallReadme() override;
};

class CWizCompilerInstallEula : public CWizCompilerTextPage {
public:
    CWizCompilerInstallEula(PackageWizardData& data, CWnd* parent = nullptr);
    ~CWizCompilerInstallEula() override;
    // "Load Default": asks before replacing a non-empty text, then puts the default agreement.
    void OnLoadDefault();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// Page 5: the summary, rebuilt from the data each time the page is shown.
class CWizCompilerInstallReady : public CWizCompilerPage {
public:
    CWizCompilerInstallReady(PackageWizardData& data, CWnd* parent = nullptr);
    ~CWizCompilerInstallReady() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// "More Information about Copyright".
class CDialCopyrightInfo : public CQvDialog {
public:
    explicit CDialCopyrightInfo(CWnd* parent = nullptr);
};
