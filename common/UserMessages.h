// How the layers below the user interface tell the user something: a message of the string
// table (or a text of its own), the strings its %1, %2, ... stand for, and the MB_ flags of its
// buttons and symbol. Code reports the message here and goes on with the answer; the sink that
// shows it is installed from above: the program installs its own message boxes at start, tests
// install theirs. Without a sink nothing is shown.
#pragma once
#include <windows.h>
#include <initializer_list>
#include "fx/FxString.h"

struct UserMessage {
    UINT stringId;        // the string-table text, or 0 for text
    LPCWSTR text;         // the message itself when stringId is 0 ("Title|body" as the boxes take it)
    const LPCWSTR* args;  // what %1 .. %argCount of the text stand for
    int argCount;
    UINT flags;           // MB_ button set and symbol
};

// Gets every reported message; returns the answer (IDOK, IDYES, IDNO, IDCANCEL, ...).
typedef int (*UserMessageSink)(const UserMessage& message);
// Installs the sink (null: none); returns the previous one.
UserMessageSink SetUserMessageSink(UserMessageSink sink);

// Reports a message of the string table with its arguments (at most 9); returns the sink's
// answer, or 0 when no sink is installed.
int ReportUserMessage(UINT stringId, UINT flags, std::initializer_list<LPCWSTR> args = {});
// The same with a text that is not in the string table.
int ReportUserMessageText(LPCWSTR text, UINT flags);

// The message's text as the user reads it: the string-table text (or the text) with its
// arguments put in.
CString UserMessageText(const UserMessage& message);
