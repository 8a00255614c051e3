// Compiling icons of a library into an installable package: the command's whole run. It takes
// the icons from the calling list, prepares the values from the settings of section "compiler",
// walks the user through the five wizard pages, checks the target, fills g_installBuildJob,
// saves the settings and runs the build under its progress dialog.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CIconGroup;
class CWnd;

// The icon list a package is compiled from, as the calling window shows it (the library view's
// or the Librarian's icon list). The icons stay owned by that list.
class IPackageIconList {
public:
    virtual ~IPackageIconList() = default;
    virtual int GetIconCount() const = 0;
    virtual bool IsIconSelected(int index) const = 0;
    virtual void SelectAllIcons() = 0;
    virtual CIconGroup* GetIcon(int index) const = 0;
};

// What the five pages edit; it lives for one run of the command.
struct PackageWizardData {
    CString location;
    CString fileName;
    CString title;
    CString copyright;
    CString author;
    CString web;
    CString comment;
    int infoFlag = 0;
    CString infoText;
    int licenceFlag = 1;
    CString licenceText;
};

// Runs the command on the list's icons. titleSource is the library document's path (library
// view) or the text of the Librarian tree's selected item; an empty one proposes "My Icon
// Library". Nothing happens when the list holds no icon. When exactly one of several icons is
// selected, the selection is widened to all icons first (and stays so after a Cancel).
void CompileInstallPackage(IPackageIconList& icons, LPCWSTR titleSource, CWnd* parent);

// ----- the steps of the run, each usable on its own

// The proposed title: "%s Icon Library" with the name part of source without its last
// extension, or "My Icon Library" when source is empty.
CString ProposePackageTitle(LPCWSTR source);
// Reads section "compiler" with its defaults; the marker "@" of the copyright, the author and
// the licence text becomes its default text.
void LoadPackageSettings(PackageWizardData& data);
// Writes section "compiler" from the build job.
void SavePackageSettings();
// The summary page 5 shows, line for line.
CString BuildPackageSummary(const PackageWizardData& data);
// A file name the package can be written under: no path separators, wildcards, quotes, angle
// brackets, bars or control characters, and not only dots.
bool IsAcceptablePackageFileName(LPCWSTR name);
// The location as used: trimmed, and one trailing backslash removed unless it is a drive root.
CString NormalisePackageLocation(const CString& location);
bool IsDriveRoot(LPCWSTR location);

// ----- seams of the run (tests replace them; null restores the default)

// The question before an existing package is replaced (dialog 1221); true for Yes.
typedef bool (*AskOverwritePackageFn)(LPCWSTR path, CWnd* parent);
AskOverwritePackageFn SetAskOverwritePackageHook(AskOverwritePackageFn hook);
bool AskOverwritePackage(LPCWSTR path, CWnd* parent);
// Opens the built package with the shell verb "open" (this starts the installer).
typedef void (*OpenPackageFn)(LPCWSTR verb, LPCWSTR path);
OpenPackageFn SetOpenPackageHook(OpenPackageFn hook);
void OpenBuiltPackage(LPCWSTR path);
// The sounds of the package builder (MessageBeep types: 0xFFFFFFFF simple, MB_ICONERROR, ...).
typedef void (*PackageBeepFn)(UINT type);
PackageBeepFn SetPackageBeepHook(PackageBeepFn hook);
void PackageBeep(UINT type);
