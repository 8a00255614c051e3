// The Internet search: the address of each site, the query's encoding, the refused engines and
// hosts, and the dialog's loop until a query is given.
#include "tests/search/SearchTestSupport.h"
#include "globals/AppSettings.h"
#include "resources/searches_ids.h"
#include "search/ImageSearch.h"
#include "search/SearchCommands.h"

namespace {

// Shared log of the addresses passed to the open hook, in call order. OpenRecorder empties it when
// constructed, so a test sees just the entries made since its own recorder was created.
std::vector<std::string> g_opened;
void RecordOpen(const CString& address) { g_opened.push_back(Narrow(address.GetString())); }

// Puts RecordOpen in place of the current hook for one scope. The destructor restores the earlier
// hook even when a failed ASSERT leaves the test early.
class OpenRecorder {
public:
    OpenRecorder()
    {
        g_opened.clear();
        m_previous = SetImageSearchOpenHook(RecordOpen);
    }
    ~OpenRecorder() { SetImageSearchOpenHook(m_previous); }

private:
    ImageSearchOpenHook m_previous;
};

// The member initializer copies the settings before the constructor body overwrites the hosts. The
// destructor writes the whole copy back, so a test may also change the query, the engine or a
// host.
struct Hosts {
    AppSettingsValues saved = AppSettings;
    Hosts()
    {
        AppSettings.webSearchHost0 = u"images.one.test";
        AppSettings.webSearchHost1 = u"images.two.test";
        AppSettings.webSearchHost2 = u"photos.three.test";
        AppSettings.webSearchHost3 = u"photos.four.test:8443";
    }
    ~Hosts() { AppSettings = saved; }
};

}  // namespace

TEST(ImageSearch, EachSiteGetsItsPathAndTheQueryInQueryForm)
{
    Hosts hosts;
    // A space becomes +, a quote %22, a slash %2f, and é its two UTF-8 bytes, %c3%a9, with
    // lowercase hex digits. The last host shows that a port is kept.
    const struct {
        int engine;
        const char16_t* query;
        const char* address;
    } cases[] = {
        {0, u"red folder", "https://images.one.test/images?q=red+folder&hl=en"},
        {1, u"red folder", "https://images.two.test/images/search?q=red+folder"},
        {2, u"caf\u00e9 icon", "https://photos.three.test/en/photos/search/caf%c3%a9+icon"},
        {3, u"\"Document Icon\" AND x/y", "https://photos.four.test:8443/search/%22Document+Icon%22+AND+x%2fy"},
    };
    for (const auto& c : cases) EXPECT_EQ(Narrow(MakeImageSearchUrl(c.query, c.engine).GetString()), c.address) << c.engine;
}

TEST(ImageSearch, NoSiteOrAnUnusableHostHandsNothingToTheShell)
{
    Hosts hosts;
    OpenRecorder recorder;
    // The engines run from 0 to 3, so -1 and 4 lie just outside at either end.
    BuildImageSearchUrl(u"icons", -1);
    BuildImageSearchUrl(u"icons", 4);
    const char16_t* badHosts[] = {u"", u"evil.test/path?", u"user@host.test", u"a host", u".dot.test"};
    for (const char16_t* host : badHosts) {
        AppSettings.webSearchHost1 = host;
        BuildImageSearchUrl(u"icons", 1);
        EXPECT_TRUE(MakeImageSearchUrl(u"icons", 1).IsEmpty()) << Narrow(host);
    }
    EXPECT_TRUE(g_opened.empty());
    // Engine 0 still has its good host, so this call must be recorded. That proves the empty log
    // above came from refusals and not from a hook that was never reached.
    BuildImageSearchUrl(u"icons", 0);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0], "https://images.one.test/images?q=icons&hl=en");
}

TEST(ImageSearch, TheDialogAsksAgainForAnEmptyQueryThenOpensTheSiteAndStoresBoth)
{
    Hosts hosts;
    OpenRecorder recorder;
    BoxAnswers boxes;
    AppSettings.webSearchString = u"old";
    AppSettings.webSearchEngine = 1;
    u16 shownFirst, shownAgain;
    int engineShown = -1;
    // The steps span two showings of the dialog: three spaces trim to an empty query, so the first
    // OK brings a box and the dialog again, and the second OK stores the trimmed "blue star" with
    // engine 2.
    DialogScript script({[&](HWND d) {
                             shownFirst = DialogItemText(d, IDC_SEARCH_PATTERN);
                             engineShown = ::IsDlgButtonChecked(d, IDC_SEARCH_ENGINE_1) == BST_CHECKED ? 1 : -1;
                         },
                         SetItemText(IDC_SEARCH_PATTERN, u"   "), PressButton(IDOK),
                         [&](HWND d) { shownAgain = DialogItemText(d, IDC_SEARCH_PATTERN); },
                         [](HWND d) {
                             ::SetDlgItemTextW(d, IDC_SEARCH_PATTERN, u"  blue star ");
                             ::CheckRadioButton(d, IDC_SEARCH_ENGINE_0, IDC_SEARCH_ENGINE_3, IDC_SEARCH_ENGINE_2);
                             ::CheckDlgButton(d, IDC_SEARCH_ENGINE_1, BST_UNCHECKED);
                         },
                         PressButton(IDOK)});
    RunFindOnInternet(nullptr);
    EXPECT_EQ(Narrow(shownFirst), "old");
    EXPECT_EQ(engineShown, 1);
    EXPECT_EQ(Narrow(shownAgain), "");
    EXPECT_EQ(BoxAnswers::Count("You must specify a string to perform the Internet search."), 1);
    EXPECT_EQ(Narrow(AppSettings.webSearchString.GetString()), "blue star");
    EXPECT_EQ(AppSettings.webSearchEngine, 2);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0], "https://photos.three.test/en/photos/search/blue+star");
}
