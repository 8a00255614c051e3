// Messages the lower layers report: the text the user reads, what reaches the installed sink,
// and nothing shown without one.
#include "tests/support/TestSupport.h"
#include "common/UserMessages.h"
#include "resources/fxwin_ids.h"
#include <vector>

namespace {

struct Seen {
    u16 text;
    UINT stringId;
    UINT flags;
};
std::vector<Seen> s_seen;

int Record(const UserMessage& message)
{
    s_seen.push_back({u16(UserMessageText(message)), message.stringId, message.flags});
    return IDRETRY;
}

// Installs Record for its lifetime and puts the previous sink back.
class RecordingSink {
public:
    RecordingSink() : m_old(SetUserMessageSink(Record)) { s_seen.clear(); }
    ~RecordingSink() { SetUserMessageSink(m_old); }

private:
    UserMessageSink m_old;
};

}  // namespace

TEST(UserMessages, TheSinkGetsTheMessageWithItsArgumentsPutIn)
{
    struct Case {
        UINT id;
        const char16_t* text;
        std::vector<LPCWSTR> args;
        UINT flags;
        const char16_t* shown;
    } cases[] = {
        {AFX_IDP_PARSE_INT_RANGE, nullptr, {u"1", u"9"}, MB_OK | MB_ICONWARNING, u"Please enter an integer between 1 and 9."},
        // an argument the caller did not give stays as written; a null one is left out
        {AFX_IDP_PARSE_INT_RANGE, nullptr, {u"1"}, MB_OK, u"Please enter an integer between 1 and %2."},
        {AFX_IDP_PARSE_INT_RANGE, nullptr, {nullptr, u"5"}, MB_OK, u"Please enter an integer between  and 5."},
        {0, u"Fatal error|Out of memory to perform operation.", {}, MB_OK | MB_ICONERROR, u"Fatal error|Out of memory to perform operation."},
        {0, u"100% of %1", {}, MB_YESNO, u"100% of %1"},
    };
    RecordingSink sink;
    for (const Case& c : cases) {
        s_seen.clear();
        int answer = 0;
        if (c.id) {
            if (c.args.size() == 2) answer = ReportUserMessage(c.id, c.flags, {c.args[0], c.args[1]});
            else answer = ReportUserMessage(c.id, c.flags, {c.args[0]});
        } else {
            answer = ReportUserMessageText(c.text, c.flags);
        }
        EXPECT_EQ(answer, IDRETRY);
        ASSERT_EQ(s_seen.size(), 1u);
        EXPECT_EQ(s_seen[0].text, u16(c.shown));
        EXPECT_EQ(s_seen[0].stringId, c.id);
        EXPECT_EQ(s_seen[0].flags, c.flags);
    }
}

TEST(UserMessages, WithoutASinkNothingIsShownAndThereIsNoAnswer)
{
    const UserMessageSink old = SetUserMessageSink(nullptr);
    EXPECT_EQ(ReportUserMessage(AFX_IDP_PARSE_INT_RANGE, MB_YESNO, {u"1", u"2"}), 0);
    EXPECT_EQ(ReportUserMessageText(u"Replace it?", MB_YESNO), 0);
    SetUserMessageSink(old);
}
