/*
 * Packs a string id or a ready text into a UserMessage and passes it synchronously to the one
 * installed sink, whose answer goes back to the caller.
 */
#include "common/UserMessages.h"
#include "fx/Dialog.h"
#include "fx/Resource.h"
#include <vector>

namespace {

UserMessageSink s_sink = nullptr;

int Report(const UserMessage& message)
{
    return s_sink ? s_sink(message) : 0;
}

}  // namespace

UserMessageSink SetUserMessageSink(UserMessageSink sink)
{
    UserMessageSink old = s_sink;
    s_sink = sink;
    return old;
}

int ReportUserMessage(UINT stringId, UINT flags, std::initializer_list<LPCWSTR> args)
{
    const std::vector<LPCWSTR> list(args);
    // The message only borrows the argument pointers and their array, so a sink must copy whatever
    // it needs after it returns.
    const UserMessage message = {stringId, nullptr, list.data(), static_cast<int>(list.size()), flags};
    return Report(message);
}

int ReportUserMessageText(LPCWSTR text, UINT flags)
{
    const UserMessage message = {0, text, nullptr, 0, flags};
    return Report(message);
}

CString UserMessageText(const UserMessage& message)
{
    CString format;
    if (message.stringId)
        AfxLoadString(message.stringId, format);
    else if (message.text)
        format = message.text;
    CString text;
    AfxFormatStrings(text, format, message.args, message.args ? message.argCount : 0);
    return text;
}
