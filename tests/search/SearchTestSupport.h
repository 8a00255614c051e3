// Shared pieces of the search tests: the message-box answers and the texts the boxes showed.
#pragma once
#include "tests/shell/DialogScript.h"
#include "globals/AppGlobals.h"
#include "ui/MessageBox.h"
#include <string>
#include <vector>

// The program's dialog fonts, as at start-up, so that the style characters of the templates'
// labels ("@Folder:") turn into their fonts in the screenshots.
inline void PrepareDialogFonts()
{
    MeasureDisplayMetrics();
    CreateInterfaceFonts();
}

// Answers every program box with a fixed answer (1 Yes/OK, 2 No) and records its text, for the
// lifetime of the object.
class BoxAnswers {
public:
    explicit BoxAnswers(int answer = 1)
    {
        s_answer = answer;
        s_texts.clear();
        m_previous = SetMessageBoxTestHook(Hook);
    }
    ~BoxAnswers()
    {
        SetMessageBoxTestHook(m_previous);
        s_onAsk = nullptr;
    }
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;

    static std::vector<std::string>& Texts() { return s_texts; }
    static void SetAnswer(int answer) { s_answer = answer; }
    // Runs while a box is "on screen" (before the answer).
    static void OnAsk(void (*fn)()) { s_onAsk = fn; }
    static int Count(const char* text)
    {
        int n = 0;
        for (const std::string& t : s_texts) n += t == text ? 1 : 0;
        return n;
    }

private:
    static int Hook(LPCWSTR text, int)
    {
        s_texts.push_back(Narrow(text ? text : u""));
        if (s_onAsk) s_onAsk();
        return s_answer;
    }
    MessageBoxTestHook m_previous = nullptr;
    static inline int s_answer = 1;
    static inline std::vector<std::string> s_texts;
    static inline void (*s_onAsk)() = nullptr;
};

inline u16 DialogItemText(HWND dialog, int id)
{
    WCHAR text[1024] = {};
    ::GetDlgItemTextW(dialog, id, text, 1024);
    return text;
}

inline DialogScript::Step SetItemText(int id, const char16_t* text)
{
    return [id, text](HWND dialog) { ::SetDlgItemTextW(dialog, id, text); };
}

inline DialogScript::Step Shot(const char* name)
{
    return [name](HWND dialog) { EXPECT_TRUE(SaveShownDialog(dialog, name)); };
}
