// The hooks that the lower layers declare, each with the way to read whether it is set, and the
// hooks the program leaves empty on purpose, each with its reason. A hook added to a lower layer
// gets a row here (the census fails until it has one).
#include "tests/app/census/CommandCensus.h"
#include "colors/ColorBarInput.h"
#include "browser/PreviewMaker.h"
#include "packagebuilder/PackageWizard.h"
#include "search/ImageSearch.h"
#include "search/SearchDialogs.h"
#include "common/ReplaceQuestion.h"
#include "common/StatusProgress.h"
#include "common/UserMessages.h"
#include "shell/DownloadChannel.h"
#include "shell/FileAssociations.h"
#include "shell/LanguageModules.h"
#include "shell/OnlineUpdate.h"
#include "shell/PluginInstall.h"
#include "shell/dialogs/DialogHelpers.h"
#include "ui/LoadErrorDialog.h"
#include "ui/MessageBox.h"
#include "browser/DropTable.h"
#include "browser/ExplorerView.h"
#include "browser/FileCommands.h"
#include "browser/SnapshotCommand.h"
#include "globals/FullScreenHost.h"
#include "iconeditor/ExportCommands.h"
#include "iconeditor/ExportLibrarian.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconViewProjectDialogs.h"
#include "iconeditor/OptimizerDialogs.h"
#include "iconeditor/dialogs/IconImageCommands.h"
#include "iconlib/FileExeQuestions.h"
#include "iconlib/IconExportCmds.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconListDrag.h"
#include "iconmodel/IconObjectOps.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibView.h"
#include "librarian/LibrarianItemHooks.h"
#include "search/SearchLinks.h"
#include "search/SearchView.h"
#include "shell/AppHooks.h"
#include "shell/MainFrameLinks.h"
#include "shell/NewDocumentCommands.h"
#include "shell/OpenDocument.h"
#include "shell/Welcome.h"
#include "shell/dialogs/Preferences.h"
#include "shell/frame/CoolBarMain.h"
#include "shell/frame/DocumentFrames.h"

// Pairs the name of each listed hook with a small function that tells whether the hook is set now,
// and lists apart the names whose emptiness is expected, with the reason. The two tables are tied
// together by the name text alone: an entry of the second speaks for the row of the first that is
// spelled the same, so a renamed hook has to change in both. A struct of hooks mostly gets a row
// per member, so one unset member shows under its own name. The table is built on the first call,
// and later calls share it.
std::vector<CensusHook>& CensusHooks()
{
    // A function-local static is built when control first gets here, so code that asks for the
    // table while other files' globals are still being constructed gets a complete one. The rows
    // with a written-out lambda read the hook when the lambda is called, not when the table is
    // built, so a hook set after the first call still reads as set. SetStatusProgressSink() is
    // read through its getter. SetColorBarInputHooks() installs a group and is judged by the one
    // member askSwatchName: a group installed without that member reads as not set, whatever else
    // it holds.
    static std::vector<CensusHook> hooks = {
        // globals/FullScreenHost.h
        CENSUS_HOOK(g_pFullScreenWnd),
        // iconmodel/IconObjectOps.h
        CENSUS_HOOK(g_pfnColorBarBackground),
        // shell/AppHooks.h
        CENSUS_HOOK(g_shellHooks.registerDocTemplates),
        CENSUS_HOOK(g_shellHooks.openDocumentFile),
        CENSUS_HOOK(g_shellHooks.showSplash),
        CENSUS_HOOK(g_shellHooks.closeSplash),
        CENSUS_HOOK(g_shellHooks.buildStartupIcons),
        CENSUS_HOOK(g_shellHooks.showWhatsNew),
        CENSUS_HOOK(g_shellHooks.buildDrawingTools),
        CENSUS_HOOK(g_shellHooks.deleteDrawingTools),
        CENSUS_HOOK(g_shellHooks.listExternalEditors),
        CENSUS_HOOK(g_shellHooks.createWelcomeWindow),
        CENSUS_HOOK(g_shellHooks.createColorBar),
        CENSUS_HOOK(g_shellHooks.createLibrarianBar),
        CENSUS_HOOK(g_shellHooks.prepareLibrarianBar),
        CENSUS_HOOK(g_shellHooks.deleteBar),
        CENSUS_HOOK(g_shellHooks.colorBarFollowView),
        CENSUS_HOOK(g_shellHooks.colorBarLeaveView),
        CENSUS_HOOK(g_shellHooks.colorBarCommandSink),
        CENSUS_HOOK(g_shellHooks.librarianGoToFolder),
        CENSUS_HOOK(g_shellHooks.checkForNewVersion),
        CENSUS_HOOK(g_shellHooks.runUpdate),
        CENSUS_HOOK(g_shellHooks.showNewVersionNotice),
        CENSUS_HOOK(g_shellHooks.downloadDocument),
        CENSUS_HOOK(g_shellHooks.runSearchCommand),
        // shell/MainFrameLinks.h
        CENSUS_HOOK(g_newImageDocumentHook),
        CENSUS_HOOK(g_librarianLink),
        CENSUS_HOOK(g_fullScreenLinks.isImageItem),
        CENSUS_HOOK(g_fullScreenLinks.create),
        CENSUS_HOOK(g_fullScreenLinks.getZoomMode),
        CENSUS_HOOK(g_fullScreenLinks.destroy),
        // shell/NewDocumentCommands.h
        CENSUS_HOOK(g_photoshopTemplateForCommand),
        CENSUS_HOOK(g_shellDocumentHooks.hideWelcomeWindow),
        CENSUS_HOOK(g_shellDocumentHooks.refreshRecentLists),
        CENSUS_HOOK(g_shellDocumentHooks.firstOpenOfRun),
        CENSUS_HOOK(g_shellDocumentHooks.addToRecentFiles),
        CENSUS_HOOK(g_shellDocumentHooks.appDataFolder),
        CENSUS_HOOK(g_shellDocumentHooks.findPhotoshopProgram),
        CENSUS_HOOK(g_shellDocumentHooks.findDravelleProgram),
        CENSUS_HOOK(g_shellDocumentHooks.downloadAddress),
        CENSUS_HOOK(g_shellDocumentHooks.askSaveChanges),
        CENSUS_HOOK(g_shellDocumentHooks.showNewWindowsIconDialog),
        CENSUS_HOOK(g_shellDocumentHooks.showNewMacIconDialog),
        CENSUS_HOOK(g_shellDocumentHooks.showNewImageDialog),
        CENSUS_HOOK(g_shellDocumentHooks.showNewImageStripDialog),
        CENSUS_HOOK(g_shellDocumentHooks.showNewIconFromImageDialog),
        CENSUS_HOOK(g_shellDocumentHooks.canPasteImageInto),
        CENSUS_HOOK(g_shellDocumentHooks.pasteImageAsSelection),
        // shell/OpenDocument.h
        CENSUS_HOOK(g_openRoutineHooks.askCursorEdition),
        CENSUS_HOOK(g_openRoutineHooks.askCreateIconLibrary),
        // shell/Welcome.h
        CENSUS_HOOK(g_welcomeActions.kindImageIndex),
        CENSUS_HOOK(g_welcomeActions.openDocument),
        CENSUS_HOOK(g_welcomeActions.newIconFromImageFile),
        CENSUS_HOOK(g_welcomeActions.promptOpenFileNames),
        // shell/frame/CoolBarMain.h
        CENSUS_HOOK(g_recentlyUsedOpenHook),
        // shell/frame/DocumentFrames.h
        // the document frames with side bars: the icon editors' and the bitmap editors'; the lists
        // have none
        CensusHook{"g_frameSideBarFactories[]",
                   [] {
                       // One row covers five slots of the array, which is indexed by frame kind,
                       // and the first empty slot settles the answer. If only the kFrameVectorDoc
                       // slot is empty, the first four kinds pass, the fifth returns false and the
                       // whole row reads as not set, without telling which kind was missing. Slots
                       // of kinds outside the braces are not looked at, so a further document
                       // frame that gets side bars has to be added to this list, or its empty slot
                       // goes unnoticed.
                       for (FrameKind kind : {kFrameIconDoc, kFrameImageDoc, kFrameTbfDoc, kFrameDibDoc, kFrameVectorDoc})
                           if (!g_frameSideBarFactories[kind]) return false;
                       // Reached only after each of the five kinds has been found filled. A partly
                       // filled array therefore never counts as set, which a test of a single slot
                       // could not tell.
                       return true;
                   }},
        // imageeditor/DibDoc.h: the Librarian bar's shown library and its reload
        CENSUS_HOOK(g_dibLibrarianLink.shownFile),
        CENSUS_HOOK(g_dibLibrarianLink.setFolderText),
        // imageeditor/DibView.h
        CENSUS_HOOK(g_dibAdjustmentDialog),
        CENSUS_HOOK(g_dibPalettePrompt),
        // iconeditor/ExportCommands.h
        CENSUS_HOOK(g_iconExportPrompts),
        // iconeditor/ExportLibrarian.h
        CENSUS_HOOK(g_librarianEditorLink),
        // iconeditor/IconDoc.h
        CENSUS_HOOK(g_pfnIconSourceView),
        CENSUS_HOOK(g_pfnNoteSavedProject),
        // iconeditor/IconViewProjectDialogs.h
        CENSUS_HOOK(g_pfnIconProjectDialog),
        CENSUS_HOOK(g_pfnCaptureScreen),
        // iconeditor/OptimizerDialogs.h
        CENSUS_HOOK(g_pfnRunOptimizerDialog),
        // iconeditor/dialogs/IconImageCommands.h
        CENSUS_HOOK(g_iconDialogHook),
        // browser/DropTable.h
        CENSUS_HOOK(g_listDropHooks.iconListItemFromPoint),
        CENSUS_HOOK(g_listDropHooks.highlightIconListItem),
        CENSUS_HOOK(g_listDropHooks.isLibrarianIconList),
        CENSUS_HOOK(g_listDropHooks.findLibraryViewList),
        CENSUS_HOOK(g_listDropHooks.addToLibrarian),
        CENSUS_HOOK(g_listDropHooks.dropIntoLibraryView),
        CENSUS_HOOK(g_listDropHooks.clearLibrarianHighlights),
        CENSUS_HOOK(g_listDropHooks.driveType),
        // browser/ExplorerView.h
        CENSUS_HOOK(g_explorerLibrarianHooks.currentFolder),
        CENSUS_HOOK(g_explorerLibrarianHooks.listSort),
        CENSUS_HOOK(g_explorerLibrarianHooks.printOptions),
        CENSUS_HOOK(g_explorerLibrarianHooks.focusLibrarian),
        // browser/FileCommands.h
        CENSUS_HOOK(g_librarianBrowserLink),
        // browser/SnapshotCommand.h
        CENSUS_HOOK(g_pfnRunSnapshotDialog),
        CENSUS_HOOK(g_pfnSnapshotCtrlDown),
        // search/SearchLinks.h
        CENSUS_HOOK(g_searchLibrarianLink),
        // search/SearchView.h
        CENSUS_HOOK(g_pfnRunFoundItemSheet),
        CENSUS_HOOK(g_pfnRunFoundPrintOptions),
        CENSUS_HOOK(g_foundFilesShellVerbs.deletePaths),
        CENSUS_HOOK(g_foundFilesShellVerbs.properties),
        // iconlib/FileExeQuestions.h
        CENSUS_HOOK(g_programFilePrompts.askOverwriteProgram),
        CENSUS_HOOK(g_programFilePrompts.promptSaveAsName),
        CENSUS_HOOK(g_programFilePrompts.promptReplaceFile),
        // iconlib/IconExportCmds.h
        CENSUS_HOOK(g_iconListExportPrompts),
        // iconlib/IconLibDoc.h
        CENSUS_HOOK(g_iconLibPrompts.promptSaveName),
        CENSUS_HOOK(g_iconLibPrompts.promptExportName),
        CENSUS_HOOK(g_iconLibPrompts.promptOpenFiles),
        CENSUS_HOOK(g_iconLibPrompts.askOverwriteLibrary),
        CENSUS_HOOK(g_iconLibPrompts.askSaveAllIcons),
        CENSUS_HOOK(g_iconLibPrompts.askSaveChanges),
        CENSUS_HOOK(g_iconLibPrompts.askDeleteIcons),
        CENSUS_HOOK(g_iconLibPrompts.renameIcon),
        CENSUS_HOOK(g_iconLibPrompts.renameIcons),
        // iconlib/IconLibHooks.h
        CENSUS_HOOK(g_librarianIconLink),
        CENSUS_HOOK(g_iconLibActions.addToLibrarian),
        CENSUS_HOOK(g_iconLibActions.dropFiles),
        CENSUS_HOOK(g_iconLibActions.exportIco),
        CENSUS_HOOK(g_iconLibActions.exportMacIcon),
        CENSUS_HOOK(g_iconLibActions.print),
        CENSUS_HOOK(g_iconLibActions.snapshot),
        CENSUS_HOOK(g_iconLibActions.commitEditor),
        CENSUS_HOOK(g_iconLibActions.takeDraggedFiles),
        CENSUS_HOOK(g_iconLibActions.printSelectedOnly),
        // iconlib/IconListDrag.h
        CENSUS_HOOK(g_iconListDragHooks.writeLibrarianLibrary),
        // the hooks behind setters
        CENSUS_SETTER(SetUserMessageSink),
        CENSUS_SETTER(SetRecentAddressHook),
        CensusHook{"SetStatusProgressSink()", [] { return GetStatusProgressSink() != nullptr; }},
        CensusHook{"SetColorBarInputHooks()", [] { return CurrentInputHooks().askSwatchName != nullptr; }},
        CENSUS_SETTER(SetAskReplaceFileHandler),
        CENSUS_SETTER(SetAskReplaceFolderHandler),
        CENSUS_SETTER(SetLoadErrorBrowsePrompt),
        CENSUS_SETTER(SetMessageBoxTestHook),
        CENSUS_SETTER(SetLocateFileTestHook),
        CENSUS_SETTER(SetLanguageErrorHook),
        CENSUS_SETTER(SetProxyPromptTestHook),
        CENSUS_SETTER(SetAssociationServiceFactory),
        CENSUS_SETTER(SetWarnTypesDialogHook),
        CENSUS_SETTER(SetPluginShellExecuteSeam),
        CENSUS_SETTER(SetDialogOpenPrompt),
        CENSUS_SETTER(SetInstallerTrustSeam),
        CENSUS_SETTER(SetInstallerStartSeam),
        CENSUS_SETTER(SetAskOverwritePackageHook),
        CENSUS_SETTER(SetOpenPackageHook),
        CENSUS_SETTER(SetPackageBeepHook),
        CENSUS_SETTER(SetImageSaveNamePrompt),
        CENSUS_SETTER(SetImageSearchOpenHook),
        CENSUS_SETTER(SetSearchFolderBrowser),
        CENSUS_SETTER(SetPreviewSourceOpenHook),
        CENSUS_SETTER(SetShellOpenForTests),
        // librarian/LibrarianItemHooks.h
        CENSUS_HOOK(g_librarianItemHooks.runDialog),
        CENSUS_HOOK(g_librarianItemHooks.runSheet),
        CENSUS_HOOK(g_librarianItemHooks.promptOpenFiles),
        CENSUS_HOOK(g_librarianItemHooks.chooseFolder),
        CENSUS_HOOK(g_librarianItemHooks.openDocument),
        CENSUS_HOOK(g_librarianItemHooks.showFullScreen),
        CENSUS_HOOK(g_librarianItemHooks.openIconItem),
        CENSUS_HOOK(g_librarianItemHooks.shellProperties),
        CENSUS_HOOK(g_librarianItemHooks.folderProperties),
        CENSUS_HOOK(g_librarianItemHooks.showDeletedNotice),
        CENSUS_HOOK(g_librarianItemHooks.trackPopup),
    };
    // Hands out the static vector itself, not a copy. The reference stays good after the return,
    // but it is not const: a row that a caller adds, removes or changes stays so for each later
    // caller in the same run. Adding rows can also move the vector's storage, so iterators and
    // references to single rows should not be held across such a change.
    return hooks;
}


// The hooks left empty on purpose: each is a seam whose empty value means the program's own
// behaviour (tests put in theirs).
namespace {
// Each entry is a hook's name and the reason it may be empty. The name has to be spelled as in the
// table above: the full expression for a global, such as g_listDropHooks.driveType, and the
// setter's name followed by () for a hook behind a setter. An entry excuses one member, not its
// struct: driveType is listed here while the seven other members of g_listDropHooks are not. The
// first entry differs from the rest, as it is a window pointer that is filled while the window
// shows. The object is local to this source file and not named again in it, so its entries take
// effect through its construction.
const CensusHooksLeftEmpty kLeftEmpty{
    {"g_pFullScreenWnd", "the full-screen window that is open: set while one shows, empty at start"},
    {"g_shellHooks.showNewVersionNotice", "empty: the main window shows its own new-version notice"},
    {"g_newImageDocumentHook", "empty: a pasted image opens through NewImageDocumentFromImage"},
    {"g_recentlyUsedOpenHook", "empty: the recently-used bar opens through the application's open routine"},
    {"g_iconExportPrompts", "empty: the icon editor's exports ask with the program's dialogs"},
    {"g_pfnIconProjectDialog", "empty: the icon editor's project dialogs run modally"},
    {"g_pfnCaptureScreen", "empty: the capture command grabs the screen with CaptureScreenRectToDib"},
    {"g_pfnRunOptimizerDialog", "empty: the optimizer dialogs run modally"},
    {"g_iconDialogHook", "empty: the icon editor's dialogs run modally"},
    {"g_listDropHooks.driveType", "empty: drops ask the system for the drive type"},
    {"g_pfnRunSnapshotDialog", "empty: the snapshot dialogs run modally"},
    {"g_pfnSnapshotCtrlDown", "empty: the snapshot command reads the keyboard's Ctrl key"},
    {"g_pfnRunFoundItemSheet", "empty: the found-files window's item sheet runs modally"},
    {"g_pfnRunFoundPrintOptions", "empty: the found-files window's print options run modally"},
    {"g_programFilePrompts.promptSaveAsName", "empty: a program file's Save As uses the document's own file dialog"},
    {"g_iconListExportPrompts", "empty: the icon lists' exports ask with the program's dialogs"},
    {"SetAssociationServiceFactory()", "empty: the file associations are read through the system's service"},
    {"SetColorBarInputHooks()", "empty: the colour bar asks with its own dialogs and menus"},
    {"SetAskOverwritePackageHook()", "empty: the package wizard asks before replacing a package"},
    {"SetOpenPackageHook()", "empty: the package wizard opens the built package through the shell"},
    {"SetPackageBeepHook()", "empty: the package wizard beeps through the system"},
    {"SetImageSaveNamePrompt()", "empty: the bitmap editor's Save As shows the save dialog"},
    {"SetImageSearchOpenHook()", "empty: the image search opens its results through the program's open routine"},
    {"SetSearchFolderBrowser()", "empty: the search dialogs browse for folders with the shell's dialog"},
    {"SetPreviewSourceOpenHook()", "empty: the previews read their source files themselves"},
    {"SetMessageBoxTestHook()", "empty: the message boxes are shown (tests answer them through it)"},
    {"SetLocateFileTestHook()", "empty: the load-error box asks for the file's new place itself"},
    {"SetLanguageErrorHook()", "empty: a language module that does not fit shows its dialog"},
    {"SetProxyPromptTestHook()", "empty: the proxy login dialog is shown"},
    {"SetWarnTypesDialogHook()", "empty: the file-types warning dialog is shown"},
};

}  // namespace
