// The start-up association check with a service of the test, the warning answered by a hook.
#include "tests/support/TestSupport.h"
#include "globals/AppSettings.h"
#include "shell/FileAssociations.h"
#include "shell/dialogs/WarnTypesDialog.h"
#include <set>
#include <string>
#include <vector>

namespace fileassociationstest {

// The service of the test: which extensions are the program's, what it was asked and told.
struct FakeService : CAssociationService {
    // The state is static because the factory makes the service objects for the code under test,
    // so a test never holds one. SetUp resets it, all but appName.
    static inline std::set<std::u16string> ours;
    static inline std::vector<std::u16string> queried, set;
    static inline std::u16string appName;
    static inline bool answers = true;
    static inline bool exists = true;
    HRESULT QueryAppIsDefault(LPCWSTR extension, LPCWSTR app, BOOL* isDefault) override
    {
        queried.push_back(extension);
        appName = app;
        // The question is recorded before this failure, and isDefault is left unwritten, so the
        // caller has only the return code to go by.
        if (!answers) return E_NOTIMPL;
        *isDefault = ours.count(extension) ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT SetAppAsDefault(LPCWSTR extension, LPCWSTR app) override
    {
        set.push_back(extension);
        appName = app;
        return S_OK;
    }
    // Null stands for a system on which the service cannot be made.
    static CAssociationService* Make() { return exists ? new FakeService : nullptr; }
};

// What the warning's hook saw and how it answers.
struct WarningAnswer {
    static inline int shown = 0;
    static inline BOOL sawIco, sawIcl, sawIcn, sawNoPrompt;
    static inline BOOL doNotPrompt = FALSE, autoCorrect = FALSE, icn = TRUE;
    static inline INT_PTR button = IDOK;
    // Called with the dialog in place of a user. It reads the dialog's values before writing its
    // own answers over them, and returns the button said to be pressed.
    static INT_PTR Answer(CDialWarnTypes& d)
    {
        ++shown;
        sawIco = d.m_typesIco, sawIcl = d.m_typesIcl, sawIcn = d.m_typesIcn, sawNoPrompt = d.m_doNotPrompt;
        d.m_doNotPrompt = doNotPrompt;
        d.m_autoCorrect = autoCorrect;
        d.m_typesIcn = icn;
        return button;
    }
};

class FileAssociations : public ::testing::Test {
protected:
    AssociationServiceFactory oldFactory = nullptr;
    WarnTypesDialogHook oldHook = nullptr;
    void SetUp() override
    {
        // The tests build on these defaults: all three groups are wanted and the warning is on.
        AppSettings = AppSettingsValues{};
        FakeService::ours = {u".ico", u".icl", u".icontainer", u".rsc", u".rsrc"};   // ".icns" is not ours
        FakeService::queried.clear();
        FakeService::set.clear();
        FakeService::answers = FakeService::exists = true;
        WarningAnswer::shown = 0;
        WarningAnswer::doNotPrompt = WarningAnswer::autoCorrect = FALSE;
        WarningAnswer::icn = TRUE;
        WarningAnswer::button = IDOK;
        // Factory and hook are global. The former ones are kept so that TearDown can put them back
        // for other tests.
        oldFactory = SetAssociationServiceFactory(FakeService::Make);
        oldHook = SetWarnTypesDialogHook(WarningAnswer::Answer);
    }
    void TearDown() override
    {
        SetAssociationServiceFactory(oldFactory);
        SetWarnTypesDialogHook(oldHook);
        AppSettings = AppSettingsValues{};
    }
};

// All extensions in the order they are set: .ico is the ICO group, .icl and .icontainer the ICL
// group, and the last three the ICN group.
const std::vector<std::u16string> kAllSix = {u".ico", u".icl", u".icontainer", u".icns", u".rsc", u".rsrc"};

TEST_F(FileAssociations, NoGroupWantedAsksNothing)
{
    AppSettings.typesTypeICO = AppSettings.typesTypeICL = AppSettings.typesTypeICN = 0;
    EXPECT_TRUE(IsDefaultAppForIconTypes());
    CheckFileAssociations();
    EXPECT_TRUE(FakeService::queried.empty());
    EXPECT_EQ(WarningAnswer::shown, 0);
    // the groups that are in order are asked about, the others not
    AppSettings.typesTypeICO = 1;
    EXPECT_TRUE(IsDefaultAppForIconTypes());
    // Only one group is wanted and its single extension is ours, so one question is asked and the
    // answer is yes.
    EXPECT_EQ(FakeService::queried, std::vector<std::u16string>{u".ico"});
    EXPECT_EQ(FakeService::appName, u"Quelvar Orvanta");
}

TEST_F(FileAssociations, AnExtensionNotOursShowsTheWarningAndAssociateNowRepairs)
{
    // Static because the lambda has no capture to count with, and set again below since a static
    // keeps its value if the test is repeated.
    static int closed = 0;
    closed = 0;
    EXPECT_FALSE(IsDefaultAppForIconTypes());
    CheckFileAssociations([] { ++closed; });
    EXPECT_EQ(WarningAnswer::shown, 1);
    EXPECT_EQ(closed, 1);   // the splash goes before the warning shows
    EXPECT_TRUE(WarningAnswer::sawIco && WarningAnswer::sawIcl && WarningAnswer::sawIcn);
    EXPECT_FALSE(WarningAnswer::sawNoPrompt);
    // Only .icns was foreign, yet the repair sets every extension of the wanted groups.
    EXPECT_EQ(FakeService::set, kAllSix);
    EXPECT_EQ(AppSettings.showWarnTypes, 1);
}

TEST_F(FileAssociations, AutoCorrectRepairsWithoutAsking)
{
    AppSettings.typesAutoCorrect = 1;
    // With the warning turned off as well, the repair can only come from the automatic correction.
    AppSettings.showWarnTypes = 0;
    CheckFileAssociations();
    EXPECT_EQ(WarningAnswer::shown, 0);
    EXPECT_EQ(FakeService::set, kAllSix);
    // only the wanted groups are set
    FakeService::set.clear();
    AppSettings.typesTypeICL = 0;
    CheckFileAssociations();
    EXPECT_EQ(FakeService::set, (std::vector<std::u16string>{u".ico", u".icns", u".rsc", u".rsrc"}));
}

TEST_F(FileAssociations, CloseKeepsTheChoicesAndChangesNoAssociation)
{
    WarningAnswer::doNotPrompt = TRUE;
    WarningAnswer::autoCorrect = TRUE;
    WarningAnswer::icn = FALSE;
    // Any button but IDOK would do to show that the choices are kept without a repair.
    WarningAnswer::button = 5148;   // " Close "
    CheckFileAssociations();
    EXPECT_EQ(WarningAnswer::shown, 1);
    EXPECT_EQ(AppSettings.showWarnTypes, 0);
    EXPECT_EQ(AppSettings.typesAutoCorrect, 1);
    // The group unticked in the dialog is stored as unwanted, while ICO, which the hook left
    // alone, stays wanted.
    EXPECT_EQ(AppSettings.typesTypeICN, 0);
    EXPECT_EQ(AppSettings.typesTypeICO, 1);
    EXPECT_TRUE(FakeService::set.empty());
    // turned off: the next start asks nothing
    AppSettings.typesAutoCorrect = 0;
    AppSettings.typesTypeICN = 1;
    CheckFileAssociations();
    EXPECT_EQ(WarningAnswer::shown, 1);
}

// A failed question counts as not being the default program, but it leads to neither a warning nor
// a repair. The second half shows the same when there is no service at all.
TEST_F(FileAssociations, AServiceThatCannotAnswerEndsTheCheckSilently)
{
    FakeService::answers = false;
    EXPECT_FALSE(IsDefaultAppForIconTypes());
    CheckFileAssociations();
    EXPECT_EQ(WarningAnswer::shown, 0);
    EXPECT_TRUE(FakeService::set.empty());
    FakeService::exists = false;
    EXPECT_FALSE(IsDefaultAppForIconTypes());
    CheckFileAssociations();
    EXPECT_EQ(WarningAnswer::shown, 0);
}

}  // namespace fileassociationstest
