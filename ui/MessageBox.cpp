/*
 * Turns message-box requests from the program, the framework and the image core into two dialogs.
 * Style flags are reduced to a kind in AppMessageBoxText, ShowMessageDialog runs the dialog for
 * that kind and returns 1 or 2, and the answer is translated back to the ID the caller's button
 * set expects. The test hooks sit at the lowest level, so requests from these routes can be
 * answered without a window.
 */
#include "ui/MessageBox.h"
#include "fx/Dialog.h"
#include "fx/Resource.h"
#include "common/UserMessages.h"
#include "ui/LoadErrorDialog.h"
#include "ui/MessageBoxDialogs.h"

namespace {

MessageBoxTestHook s_messageBoxHook = nullptr;
LocateFileTestHook s_locateFileHook = nullptr;

// The answers of the button sets that are asked with the Yes/No box: Yes gives the first,
// anything else the second.
struct ButtonSetAnswers {
    UINT set;
    int yes;
    int other;
};
// MB_OK is left out on purpose of the lookup: a set not found here falls through to the OK box.
constexpr ButtonSetAnswers kButtonSets[] = {
    {MB_OKCANCEL, IDOK, IDCANCEL},
    {MB_ABORTRETRYIGNORE, IDRETRY, IDABORT},
    {MB_YESNOCANCEL, IDYES, IDCANCEL},
    {MB_YESNO, IDYES, IDNO},
    {MB_RETRYCANCEL, IDRETRY, IDCANCEL},
    {MB_CANCELTRYCONTINUE, IDTRYAGAIN, IDCANCEL},
};

// The owner window and the help id are dropped; only text and flags matter to the boxes.
int FrameworkMessageBox(HWND, LPCWSTR text, UINT type, UINT)
{
    return AppMessageBoxText(text, type);
}

int UserMessageBox(const UserMessage& message)
{
    return AppMessageBoxText(UserMessageText(message), message.flags);
}

}  // namespace

int AppMessageBoxText(LPCWSTR text, UINT flags)
{
    const UINT set = flags & MB_TYPEMASK;
    // The button set decides before the icon is looked at: MB_YESNO | MB_ICONWARNING shows the
    // question box, and an answer of 2 returns IDNO.
    for (const ButtonSetAnswers& answers : kButtonSets)
        if (answers.set == set) return ShowMessageDialog(text, kMessageKindQuestion) == 1 ? answers.yes : answers.other;
    const UINT icon = flags & MB_ICONMASK;
    const int kind = icon == MB_ICONERROR ? kMessageKindError : icon == MB_ICONWARNING ? kMessageKindWarning : kMessageKindInformation;
    ShowMessageDialog(text, kind);
    return IDOK;
}

int AppMessageBox(UINT stringId, UINT flags)
{
    CString text;
    AfxLoadString(stringId, text);
    return AppMessageBoxText(text, flags);
}

int ShowMessageDialog(LPCWSTR text, int kind)
{
    if (s_messageBoxHook) {
        const int answer = s_messageBoxHook(text ? text : u"", kind);
        // A hook's answer is brought to the same values as the real boxes: for a question 1 stays
        // 1 and 0 or 2 becomes 2, while other kinds give 1.
        if (answer >= 0) return kind != kMessageKindQuestion || answer == 1 ? 1 : 2;
    }
    if (kind == kMessageKindQuestion) {
        CDialMessageYesNo box;
        box.m_message = text ? text : u"";
        box.m_title.Empty();
        // Anything but IDOK counts as No, including a dialog that could not be created.
        return box.DoModal() == IDOK ? 1 : 2;
    }
    CDialMessageOk box;
    box.m_symbolCell = kind == kMessageKindError ? kSymbolCellError : kind == kMessageKindWarning ? kSymbolCellWarning : kSymbolCellInformation;
    box.m_message = text ? text : u"";
    box.m_title.Empty();
    box.DoModal();
    return 1;
}

int ShowMessageDialogId(UINT stringId, int kind)
{
    CString text;
    AfxLoadString(stringId, text);
    return ShowMessageDialog(text, kind);
}

BOOL AskLocateMissingFile(CString& path)
{
    if (s_locateFileHook) return s_locateFileHook(path);
    CDialLoadError dialog(path);
    if (dialog.DoModal() != IDOK) return FALSE;
    // Copied only after IDOK, so a cancelled dialog leaves the caller's path untouched.
    path = dialog.m_path;
    return TRUE;
}

void RouteFrameworkMessageBoxes()
{
    // Takes effect for framework boxes shown after this call, so it belongs early in start-up.
    AfxSetMessageBoxHandler(FrameworkMessageBox);
}

void RouteUserMessages()
{
    SetUserMessageSink(UserMessageBox);
}

MessageBoxTestHook SetMessageBoxTestHook(MessageBoxTestHook hook)
{
    MessageBoxTestHook old = s_messageBoxHook;
    s_messageBoxHook = hook;
    return old;
}

LocateFileTestHook SetLocateFileTestHook(LocateFileTestHook hook)
{
    LocateFileTestHook old = s_locateFileHook;
    s_locateFileHook = hook;
    return old;
}
