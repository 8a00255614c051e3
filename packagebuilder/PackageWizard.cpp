/*
 * Turns the selected icons of a list into an install package by walking the user through five
 * modal pages and then starting the build. The pages and the checks between them work on one
 * PackageWizardData, passed by reference, so a value corrected by a check shows up when its page
 * is opened again. Only after the final checks pass is that data copied into the global
 * g_installBuildJob, and SavePackageSettings writes the settings from that job, so FillBuildJob
 * has to run first. The overwrite question, the opening of the package and the sounds go through
 * replaceable function pointers.
 */
#include "packagebuilder/PackageWizard.h"

#include "common/PathUtils.h"
#include "common/Qvzb.h"
#include "common/TempFiles.h"
#include "fx/Collections.h"
#include "fx/WinApp.h"
#include "iconmodel/IconGroup.h"
#include "iconlib/AskOverwriteInstall.h"
#include "packagebuilder/CompileProgressDialog.h"
#include "packagebuilder/InstallPayload.h"
#include "packagebuilder/PackageWizardPages.h"
#include "resources/packagebuilder_ids.h"
#include "shell/SettingsStore.h"
#include "ui/MessageBox.h"

#include <shellapi.h>
#include <vector>

namespace {

const WCHAR kSection[] = u"compiler";
// Passed as the fallback when a setting is read, so that a missing entry can be told from one
// stored empty. An author the user has blanked stays blank, while an entry that was never written
// comes back as the marker and gets its default.
const WCHAR kMarker[] = u"@";

// While a hook is null, the matching function below uses the real dialog, the shell or the system
// sound.
AskOverwritePackageFn s_askOverwriteHook = nullptr;
OpenPackageFn s_openHook = nullptr;
PackageBeepFn s_beepHook = nullptr;

CString LoadStringId(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The string resource itself is the format, so it may hold at most one placeholder, a %s; a second
// one would read an argument that is not passed.
CString FormatStringId(UINT id, LPCWSTR argument)
{
    CString text;
    text.Format(LoadStringId(id), argument);
    return text;
}

// Trim changes the object it is called on, so a copy is trimmed and the caller's text stays as it
// is.
CString Trimmed(const CString& text)
{
    CString copy = text;
    copy.Trim();
    return copy;
}

// Page numbers of the run.
enum WizardPage { kPageLocation, kPageInfo, kPageReadme, kPageEula, kPageReady, kPageCount };

// What the checks after "Next >>" decide: the page to show next.
struct PageChecks {
    // The checks trim and normalise these fields in place, so later pages, the summary and the
    // build job get the cleaned values.
    PackageWizardData& data;
    CWnd* parent;

    int AfterLocation()
    {
        data.fileName.Trim();
        if (data.fileName.IsEmpty() || !IsAcceptablePackageFileName(data.fileName)) {
            AppMessageBox(IDS_NEED_INSTALL_FILENAME, MB_ICONERROR);
            return kPageLocation;
        }
        data.location.Trim();
        if (data.location.IsEmpty()) {
            AppMessageBox(IDS_NEED_INSTALL_LOCATION, MB_ICONERROR);
            return kPageLocation;
        }
        // Done before the tests below, so that the question, the folder test and the output path
        // use the same spelling: "D:\Out\" becomes "D:\Out", while "D:\" stays.
        data.location = NormalisePackageLocation(data.location);
        // Yes creates nothing yet; the folder is made in Final, so a Cancel on a later page leaves
        // no empty folder behind. For a drive root the question is skipped, since a root cannot be
        // created.
        if (!IsDriveRoot(data.location) && !FolderExists(data.location) &&
            AppMessageBoxText(FormatStringId(IDS_ASK_CREATE_FOLDER, data.location), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return kPageLocation;
        const CString output = MakeInstallOutputPath(data.location, data.fileName);
        // Asked each time page 1 is left with Next while the file exists. Final does not ask
        // again, so a No has to lead back to page 1 here.
        if (FileExists(output)) {
            PackageBeep(MB_ICONWARNING);
            if (!AskOverwritePackage(output, parent)) return kPageLocation;
        }
        return kPageInfo;
    }

    int AfterInfo()
    {
        data.title.Trim();
        if (data.title.IsEmpty()) {
            AppMessageBox(IDS_NEED_TITLE, MB_ICONERROR);
            return kPageInfo;
        }
        return kPageReadme;
    }

    int AfterReadme()
    {
        // The text is required only while its box is ticked. The licence page has no such check:
        // RunWizardPages goes on from it directly, and FillBuildJob clears the flag of an empty
        // licence.
        if (data.infoFlag) {
            data.infoText.Trim();
            if (data.infoText.IsEmpty()) {
                AppMessageBox(IDS_EMPTY_INFO_TEXT, MB_ICONERROR);
                return kPageReadme;
            }
        }
        return kPageEula;
    }

    // The last checks before the build. The folder is created now; an existing package is kept
    // until a successful build replaces it, so the test of the location writes a temporary file
    // of its own beside it. False leads back to page 1.
    bool Final()
    {
        // The folder is tested again because it may still be waiting to be created since page 1,
        // or may have vanished while the later pages were open.
        if (!FolderExists(data.location) && !CreateFolderPath(data.location)) {
            AppMessageBoxText(FormatStringId(IDS_CANT_CREATE_FOLDER, data.location), MB_ICONERROR);
            return false;
        }
        const CString output = MakeInstallOutputPath(data.location, data.fileName);
        CString probe;
        if (!CreateEmptyTempFile(GetFolderPart(output), probe)) {
            AppMessageBoxText(FormatStringId(IDS_CANT_CREATE_OUTPUT, output), MB_ICONERROR);
            return false;
        }
        ::DeleteFileW(probe);
        return true;
    }
};

void FillBuildJob(const PackageWizardData& data)
{
    // A global, because SavePackageSettings takes no data and reads the values from here.
    InstallBuildJob& job = g_installBuildJob;
    job.fileName = data.fileName;
    job.location = data.location;
    job.outputPath = MakeInstallOutputPath(data.location, data.fileName);
    job.title = data.title;
    job.author = data.author;
    job.comment = data.comment;
    job.copyright = data.copyright;
    job.web = data.web;
    job.infoText = data.infoText;
    // The flag counts only together with a text: infoFlag 1 with an empty infoText gives 0.
    // SavePackageSettings stores this result, so the box is then clear in the next run.
    job.infoTextFlag = data.infoFlag && !data.infoText.IsEmpty() ? 1 : 0;
    job.licenceText = data.licenceText;
    job.licenceFlag = data.licenceFlag && !data.licenceText.IsEmpty() ? 1 : 0;
}

// Runs the pages; true when "Go and Compile!" passed the final checks.
bool RunWizardPages(PackageWizardData& data, CWnd* parent)
{
    // The five page objects live through the whole loop, but each DoModal creates the window anew
    // and fills it from data. That is how going back shows the values entered earlier.
    CWizCompilerInstallLocation location(data, parent);
    CWizCompilerInstallInfo info(data, parent);
    CWizCompilerInstallReadme readme(data, parent);
    CWizCompilerInstallEula eula(data, parent);
    CWizCompilerInstallReady ready(data, parent);
    // The WizardPage values are the indexes here, so the order of this array and of the enum must
    // agree.
    CDialog* pages[kPageCount] = {&location, &info, &readme, &eula, &ready};
    PageChecks checks{data, parent};

    int page = kPageLocation;
    for (;;) {
        const INT_PTR answer = pages[page]->DoModal();
        // Going back runs no checks; the page has already stored its values. The lower bound keeps
        // the index from becoming -1.
        if (answer == IDC_WIZ_PREVIOUS && page > kPageLocation) {
            --page;
            continue;
        }
        // Every other result, such as IDCANCEL or a dialog that could not be created, ends the run
        // before the job or the settings are touched.
        if (answer != IDC_WIZ_NEXT) return false;
        switch (page) {
        case kPageLocation: page = checks.AfterLocation(); break;
        case kPageInfo: page = checks.AfterInfo(); break;
        case kPageReadme: page = checks.AfterReadme(); break;
        case kPageEula: page = kPageReady; break;
        default:
            // Only page 5 reaches this case. A failed final check concerns the folder or the file,
            // and both are edited on page 1.
            if (checks.Final()) return true;
            page = kPageLocation;
            break;
        }
    }
}

} // namespace

// ----------------------------------------------------------------------------- the steps

CString ProposePackageTitle(LPCWSTR source)
{
    // A null source counts as empty and takes the fixed title. "C:\Icons\Tools.icl" is cut to
    // "Tools.icl", then to "Tools", and gives "Tools Icon Library".
    const CString text = source ? source : u"";
    if (text.IsEmpty()) return LoadStringId(IDS_MY_ICON_LIBRARY);
    return FormatStringId(IDS_LIBRARY_TITLE, StripExtension(GetFileNamePart(text)));
}

void LoadPackageSettings(PackageWizardData& data)
{
    CWinApp* app = AfxGetApp();
    // Without an application object each read yields its fallback, so the defaults further down
    // still apply.
    auto text = [app](LPCWSTR key, LPCWSTR fallback) {
        return app ? app->GetProfileString(kSection, key, fallback) : CString(fallback);
    };
    auto number = [app](LPCWSTR key, int fallback) {
        return app ? int(app->GetProfileInt(kSection, key, fallback)) : fallback;
    };
    data.location = text(u"CompileInstallLocation", u"");
    data.fileName = text(u"CompileInstallFilename", u"");
    data.copyright = text(u"CompileCopyright", kMarker);
    data.author = text(u"CompileAuthor", kMarker);
    data.web = text(u"CompileWeb", u"");
    data.comment = text(u"CompileComment", u"");
    // Any stored number other than 0 becomes 1, the value a ticked check box has in the data
    // exchange.
    data.infoFlag = number(u"bReadmeText", 0) ? 1 : 0;
    data.infoText = text(u"sReadmeText", u"");
    data.licenceFlag = number(u"bEulaText", 1) ? 1 : 0;
    data.licenceText = text(u"sEulaText", kMarker);

    if (data.location.IsEmpty()) {
        data.location = GetDocumentsFolder();
        // A length above 3 leaves a drive root such as "D:\" whole, while "D:\Docs\" loses its
        // last character.
        if (data.location.GetLength() > 3 && data.location[data.location.GetLength() - 1] == u'\\')
            data.location = data.location.Left(data.location.GetLength() - 1);
    }
    if (data.fileName.IsEmpty()) data.fileName = u"Install";
    // No company or user name is known to the program: the copyright names none and the author
    // stays empty.
    if (data.copyright == kMarker) data.copyright = FormatStringId(IDS_DEFAULT_COPYRIGHT, u"");
    if (data.author == kMarker) data.author.Empty();
    if (data.licenceText == kMarker) data.licenceText = LoadTextResource(u"DEFAULTEULA");
}

void SavePackageSettings()
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // Reads the job and not the wizard's data, so calling this before FillBuildJob would store the
    // values of an earlier run or empty ones.
    const InstallBuildJob& job = g_installBuildJob;
    app->WriteProfileString(kSection, u"CompileInstallFilename", job.fileName);
    app->WriteProfileString(kSection, u"CompileInstallLocation", job.location);
    app->WriteProfileString(kSection, u"sReadmeText", job.infoText);
    app->WriteProfileInt(kSection, u"bReadmeText", job.infoTextFlag);
    app->WriteProfileString(kSection, u"sEulaText", job.licenceText);
    app->WriteProfileInt(kSection, u"bEulaText", job.licenceFlag);
    app->WriteProfileString(kSection, u"CompileCopyright", job.copyright);
    app->WriteProfileString(kSection, u"CompileTitle", job.title);
    app->WriteProfileString(kSection, u"CompileWeb", job.web);
    app->WriteProfileString(kSection, u"CompileAuthor", job.author);
    app->WriteProfileString(kSection, u"CompileComment", job.comment);
}

CString BuildPackageSummary(const PackageWizardData& data)
{
    CString out;
    // Each line ends in CR LF because a Windows edit control needs both characters to break a
    // line. An empty CString gives the blank line between two sections.
    auto line = [&out](const CString& text) {
        out += text;
        out += u"\r\n";
    };
    line(LoadStringId(IDS_SUMMARY_FILE));
    line(FormatStringId(IDS_SUMMARY_FILENAME, data.fileName));
    line(FormatStringId(IDS_SUMMARY_LOCATION, data.location));
    line(CString());
    line(LoadStringId(IDS_SUMMARY_LIBRARY));
    line(FormatStringId(IDS_SUMMARY_TITLE, data.title));
    line(FormatStringId(IDS_SUMMARY_COPYRIGHT, data.copyright));
    line(FormatStringId(IDS_SUMMARY_AUTHOR, data.author));
    line(FormatStringId(IDS_SUMMARY_WEB, data.web));
    line(FormatStringId(IDS_SUMMARY_COMMENT, data.comment));
    line(CString());
    line(LoadStringId(IDS_SUMMARY_INFO));
    line(LoadStringId(data.infoFlag ? IDS_SUMMARY_INFO_YES : IDS_SUMMARY_INFO_NO));
    line(CString());
    line(LoadStringId(IDS_SUMMARY_EULA));
    line(LoadStringId(data.licenceFlag ? IDS_SUMMARY_EULA_YES : IDS_SUMMARY_EULA_NO));
    line(CString());
    return out;
}

bool IsAcceptablePackageFileName(LPCWSTR name)
{
    if (!name || !*name) return false;
    // Stays true only for names such as "." and "..", which mean folders; ".a" clears it at the
    // second character and is accepted.
    bool onlyDots = true;
    for (const WCHAR* p = name; *p; ++p) {
        if (*p < 0x20) return false;
        for (const WCHAR* bad = u"\\/:*?\"<>|"; *bad; ++bad)
            if (*p == *bad) return false;
        if (*p != u'.') onlyDots = false;
    }
    return !onlyDots;
}

bool IsDriveRoot(LPCWSTR location)
{
    // The tests run from left to right, so no character behind the terminator is read: "C:" ends
    // at index 2 and gives false. The first character may be anything, and "C:\x" fails on the
    // last test.
    return location && location[0] && location[1] == u':' && location[2] == u'\\' && !location[3];
}

CString NormalisePackageLocation(const CString& location)
{
    CString folder = Trimmed(location);
    // Only one backslash goes, so "D:\Out\\" keeps one. The length test leaves a lone "\" as it
    // is.
    if (!IsDriveRoot(folder) && folder.GetLength() > 1 && folder[folder.GetLength() - 1] == u'\\')
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

// ----------------------------------------------------------------------------- the command

void CompileInstallPackage(IPackageIconList& icons, LPCWSTR titleSource, CWnd* parent)
{
    const int count = icons.GetIconCount();
    if (count <= 0) return;
    int selected = 0;
    for (int i = 0; i < count; ++i)
        if (icons.IsIconSelected(i)) ++selected;
    // With one of five icons selected, all five go into the package; with two selected, just those
    // two. A list of a single icon needs no widening.
    if (selected == 1 && count > 1) icons.SelectAllIcons();

    PackageWizardData data;
    LoadPackageSettings(data);
    // The title is proposed afresh in each run and does not come from the settings.
    data.title = ProposePackageTitle(titleSource);
    if (!RunWizardPages(data, parent)) return;

    FillBuildJob(data);
    SavePackageSettings();

    // The selection is asked for again because SelectAllIcons may have changed it since the count
    // above. The array gets plain pointers, and a null icon is left out.
    CObArray list;
    for (int i = 0; i < count; ++i)
        if (icons.IsIconSelected(i))
            if (CIconGroup* icon = icons.GetIcon(i)) list.Add(icon);
    {
        // The inner block ends the dialog's life before the list it was given is emptied.
        CDialInterludeCompileInstall progress(&list, parent);
        progress.DoModal();
    }
    list.RemoveAll();   // the icons belong to the list control
}

// ----------------------------------------------------------------------------- seams

AskOverwritePackageFn SetAskOverwritePackageHook(AskOverwritePackageFn hook)
{
    // The old hook is handed back so that a caller can restore it afterwards.
    AskOverwritePackageFn old = s_askOverwriteHook;
    s_askOverwriteHook = hook;
    return old;
}

bool AskOverwritePackage(LPCWSTR path, CWnd* parent)
{
    if (s_askOverwriteHook) return s_askOverwriteHook(path, parent);
    CDialAskOverwriteInstall dialog(parent);
    dialog.SetFile(path);
    // Closing the dialog in any other way counts as No, which sends the user back to page 1.
    return dialog.DoModal() == IDYES;}

OpenPackageFn SetOpenPackageHook(OpenPackageFn hook)
{
    OpenPackageFn old = s_openHook;
    s_openHook = hook;
    return old;
}

void OpenBuiltPackage(LPCWSTR path)
{
    if (s_openHook) {
        s_openHook(u"open", path);
        return;
    }
    ::ShellExecuteW(nullptr, u"open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

PackageBeepFn SetPackageBeepHook(PackageBeepFn hook)
{
    PackageBeepFn old = s_beepHook;
    s_beepHook = hook;
    return old;
}

void PackageBeep(UINT type)
{
    if (s_beepHook) s_beepHook(type);
    else ::MessageBeep(type);
}
