// The program's answers to the export and Librarian questions: its save dialog, overwrite
// questions, option dialogs and naming dialogs.
#include "iconeditor/AskOverwriteIcon.h"
#include "iconeditor/ExportCommands.h"
#include "iconeditor/ExportLibrarian.h"
#include "iconeditor/dialogs/IconOptionDialogs.h"
#include "common/UserMessages.h"
#include "image/Dib.h"
#include "imagedialogs/ExportDialogs.h"
#include "imageeditor/AskOverwriteImage.h"
#include "resources/iconexport_ids.h"
#include "shell/FileDialogs.h"
#include "shell/dialogs/IconDialogs.h"

namespace {

// Runs a naming dialog with the name and (when it has one) the format index; FALSE on Cancel.
BOOL RunNameDialog(CDialLibraryName& dialog, CString& name, int* format)
{
    // Name and format index go into the dialog before DoModal and come back only after OK, so
    // Cancel leaves both of the caller's variables as they were.
    dialog.m_name = name;
    if (format) dialog.m_formatIndex = *format;
    if (dialog.DoModal() != IDOK) return FALSE;
    name = dialog.m_name;
    // A negative index from the dialog is dropped and the caller keeps its own: 2 passed in and -1
    // chosen stays 2.
    if (format && dialog.m_formatIndex >= 0) *format = dialog.m_formatIndex;
    return TRUE;
}

// Has no data members, so one instance can serve every caller; each dialog built here is a local
// that lives for one question.
class CProgramExportPrompts : public IIconExportPrompts {
public:
    BOOL PromptFileName(CString& path, UINT titleId, int filterType, LPCWSTR defaultExt, int32_t& filterIndex) override
    {
        return PromptFileNameWithPreview(path, titleId, filterType, defaultExt, &filterIndex);
    }
    int AskOverwriteImage(const CString& path) override { return AskOverwriteImageFile(path); }
    int AskOverwriteIcon(const CString& path) override
    {
        CDialAskOverwriteIconProject dialog;
        FillOverwriteTexts(path, dialog.m_path, dialog.m_sizeText, dialog.m_dateText);
        // The beep has to come before DoModal, which does not return until the dialog is closed.
        MessageBeep(MB_ICONEXCLAMATION);
        return static_cast<int>(dialog.DoModal());
    }
    BOOL RunBitmapOptions(int& mode, COLORREF& background) override
    {
        CDialSaveIconAsBmpOptions dialog;
        dialog.m_nMode = mode;
        dialog.m_clrBackground = background;
        if (dialog.DoModal() != IDOK) return FALSE;
        mode = dialog.m_nMode;
        background = dialog.m_clrBackground;
        return TRUE;
    }
    BOOL RunGifOptions(const CDIB& image, GifChoice& choice) override
    {
        return RunGifExportOptions(image, choice.transparency, choice.matte, choice.colors, choice.palette,
                                   choice.dither, choice.threshold);
    }
    BOOL RunJp2Options(const CDIB& image, int& lossy, int& compression) override
    {
        return RunJp2ExportOptions(image, lossy, compression);
    }
    // The leading :: is required: the plain name would find this member, which would then call
    // itself without end.
    BOOL AskExportOptions(CDIB& image, LPCWSTR path) override { return ::AskExportOptions(image, path); }
    BOOL AskIconName(CString& name) override
    {
        CDialAddIconToLib dialog;
        // A Windows icon name comes without a format choice, and the null pointer makes
        // RunNameDialog leave m_formatIndex alone.
        return RunNameDialog(dialog, name, nullptr);
    }
    BOOL AskMacIconName(CString& name, int& format) override
    {
        CDialAddIconToLibMac dialog;
        return RunNameDialog(dialog, name, &format);
    }
    BOOL AskImageName(CString& name, int& format) override
    {
        CDialAddNewImageConvertToLib dialog;
        return RunNameDialog(dialog, name, &format);
    }
    BOOL AskImageObjectName(CString& name, int& format) override
    {
        // The format index counts within this dialog's own three types, so it must not be mixed
        // with the one AskImageName uses.
        CDialAddImageObjectToLibrarian dialog;
        return RunNameDialog(dialog, name, &format);
    }
    int AskReplaceFile(const CString& path) override
    {
        // With MB_YESNO there is no Cancel answer: the caller has IDYES and IDNO to handle.
        return ReportUserMessage(IDS_REPLACE_LIBRARIAN_FILE, MB_YESNO | MB_ICONWARNING, {path.GetString()});
    }
};

}  // namespace

IIconExportPrompts& ProgramExportPrompts()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // and must not delete it.
    static CProgramExportPrompts prompts;
    return prompts;
}
