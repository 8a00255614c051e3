/*
 * Routes overwrite questions to two installable handlers, one for files and one for folders, which
 * share a single cancel flag.
 */
#include "common/ReplaceQuestion.h"

namespace {

AskReplaceHandler g_fileHandler = nullptr;
AskReplaceHandler g_folderHandler = nullptr;
BOOL g_cancelled = FALSE;

int Ask(AskReplaceHandler handler, LPCWSTR source, LPCWSTR target)
{
    // Must come before the handler call: the handler reports a cancel by setting this flag, and a
    // later reset would erase it.
    g_cancelled = FALSE;
    if (!handler) {
        g_cancelled = TRUE;
        return 0;
    }
    return handler(source, target);
}

}  // namespace

int AskReplaceFile(LPCWSTR source, LPCWSTR target) { return Ask(g_fileHandler, source, target); }

int AskReplaceFolder(LPCWSTR source, LPCWSTR target) { return Ask(g_folderHandler, source, target); }

BOOL IsReplaceCancelled() { return g_cancelled; }

void SetReplaceCancelled(BOOL cancelled) { g_cancelled = cancelled; }

AskReplaceHandler SetAskReplaceFileHandler(AskReplaceHandler handler)
{
    // The old handler is returned so that a caller can restore it.
    AskReplaceHandler previous = g_fileHandler;
    g_fileHandler = handler;
    return previous;
}

AskReplaceHandler SetAskReplaceFolderHandler(AskReplaceHandler handler)
{
    AskReplaceHandler previous = g_folderHandler;
    g_folderHandler = handler;
    return previous;
}
