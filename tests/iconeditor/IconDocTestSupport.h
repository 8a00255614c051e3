// Helpers of the icon-document tests: a document whose save questions are answered by the test,
// a log of the messages shown, formats painted from a function, and files in a temporary folder.
#pragma once
#include <deque>
#include "tests/support/TestSupport.h"
#include "common/UserMessages.h"
#include "fx/Archive.h"
#include "fx/File.h"
#include "iconeditor/IconDoc.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenOptions.h"
#include "globals/AppGlobals.h"
#include "iconmodel/IconObject.h"
#include "tests/iconmodel/IconTestImages.h"
#include <deque>
#include <functional>
#include <string>
#include <vector>

inline u16 DocTempPath(const char16_t* name) { return TestTempDir() + u"\\" + name; }

// Messages reported while the log exists; each is answered from the queue (IDOK when empty).
struct MessageLog {
    struct Entry {
        UINT id;
        std::u16string text;
        UINT flags;
    };
    static std::vector<Entry>& Entries()
    {
        static std::vector<Entry> entries;
        return entries;
    }
    static std::deque<int>& Answers()
    {
        static std::deque<int> answers;
        return answers;
    }
    UserMessageSink old;
    MessageLog()
    {
        Entries().clear();
        Answers().clear();
        old = SetUserMessageSink([](const UserMessage& m) {
            Entries().push_back({m.stringId, UserMessageText(m).GetString(), m.flags});
            if (Answers().empty()) return IDOK;
            const int answer = Answers().front();
            Answers().pop_front();
            return answer;
        });
    }
    ~MessageLog() { SetUserMessageSink(old); }
    void Answer(int answer) { Answers().push_back(answer); }
    std::vector<UINT> Ids() const
    {
        std::vector<UINT> ids;
        for (const Entry& e : Entries()) ids.push_back(e.id);
        return ids;
    }
    const std::vector<Entry>& All() const { return Entries(); }
};

// A document whose file-name prompt and overwrite question the test answers.
class TestIconDoc : public CIconDoc {
public:
    struct Prompt {
        UINT titleId;
        UINT filterId;
        std::u16string proposed;
        std::u16string extension;
        int position;
    };
    std::vector<Prompt> prompts;
    std::deque<std::u16string> names;   // answers of the prompt; empty string = Cancel
    std::deque<int> overwriteAnswers;
    std::vector<std::u16string> overwriteAsked;

    BOOL PromptSaveName(CString& name, UINT titleId, UINT filterId, LPCWSTR extension, int& position,
                        BOOL) override
    {
        prompts.push_back({titleId, filterId, name.GetString(), extension, position});
        if (names.empty() || names.front().empty()) return FALSE;
        name = names.front().c_str();
        names.pop_front();
        return TRUE;
    }
    int AskOverwrite(const CString& path, int) override
    {
        overwriteAsked.push_back(path.GetString());
        if (overwriteAnswers.empty()) return IDCANCEL;
        const int answer = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        return answer;
    }
    BOOL RunExportOptions(int, BOOL, CDIB&) override { return TRUE; }
};

// A format of the document painted from a function of (x, y) giving 0xAARRGGBB.
inline CIconObject* AddPaintedFormat(CIconDoc& doc, int width, int height, int depth,
                                     const std::function<uint32_t(int, int)>& pixel)
{
    CIconObject* format = new CIconObject(depth, width, height, 0, depth == 32, doc.m_macIcon);
    HGLOBAL dib = MakeDib32(width, height, pixel);
    format->SetFromDib(dib, doc.m_macIcon, FALSE, -1);
    GlobalFree(dib);
    doc.m_formats.Add(format);
    return format;
}

// A pattern with opaque colours and a transparent corner square.
inline uint32_t Pattern(int x, int y)
{
    if (x < 3 && y < 3) return 0;
    return 0xFF000000u | static_cast<uint32_t>((x * 37) & 0xFF) << 16 | static_cast<uint32_t>((y * 53) & 0xFF) << 8 |
           static_cast<uint32_t>(((x + y) * 11) & 0xC0);
}

// Size and depth of every format in list order, as "16x16/32".
inline std::vector<std::string> FormatList(const CIconDoc& doc)
{
    std::vector<std::string> list;
    for (int i = 0; i < doc.GetFormatCount(); ++i) {
        const CIconObject* f = doc.GetFormat(i);
        list.push_back(std::to_string(f->m_nWidth) + "x" + std::to_string(f->m_nHeight) + "/" +
                       std::to_string(f->m_bAlpha ? 32 : f->m_nBitCount));
    }
    return list;
}

// Empties a document's list (the constructor's blank format included).
inline void ClearFormats(CIconDoc& doc) { doc.DeleteContents(); }

inline std::vector<BYTE> FileBytes(const u16& path)
{
    std::vector<BYTE> bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}
