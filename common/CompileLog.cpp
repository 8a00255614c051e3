#include "common/CompileLog.h"
#include "fx/Resource.h"
#include "resources/compilelog_ids.h"

CStringArray g_compileLog;

CString FormatCompileMessage(LPCWSTR format, LPCWSTR a, LPCWSTR b, LPCWSTR c, LPCWSTR d)
{
    // The placeholders are filled here rather than by a printf-style formatter: a format from the
    // string table or a caller must never make it read arguments that are not there.
    const LPCWSTR args[4] = {a, b, c, d};
    int next = 0;
    CString out;
    for (LPCWSTR p = format ? format : u""; *p; ++p) {
        if (p[0] == u'%' && p[1] == u's') {
            if (next < 4 && args[next]) out += args[next];
            ++next;
            ++p;
        } else if (p[0] == u'%' && p[1] == u'%') {
            out += u'%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void AddCompileMessage(LPCWSTR text) { g_compileLog.Add(CString(text ? text : u"")); }

void AddCompileMessageFormat(LPCWSTR format, LPCWSTR a, LPCWSTR b, LPCWSTR c, LPCWSTR d)
{
    g_compileLog.Add(FormatCompileMessage(format, a, b, c, d));
}

void AddCompilingMessage(LPCWSTR name, LPCWSTR b, LPCWSTR c, LPCWSTR d)
{
    AddCompileMessageFormat(AfxLoadText(IDS_COMPILE_COMPILING), name, b, c, d);
}

void AddCompileError(LPCWSTR text) { AddCompileMessage(AfxLoadText(IDS_COMPILE_ERROR_PREFIX) + (text ? text : u"")); }

void AddCompileErrorFormat(LPCWSTR format, LPCWSTR a, LPCWSTR b, LPCWSTR c, LPCWSTR d)
{
    AddCompileMessageFormat(AfxLoadText(IDS_COMPILE_ERROR_PREFIX) + (format ? format : u""), a, b, c, d);
}

void ClearCompileMessages() { g_compileLog.RemoveAll(); }
