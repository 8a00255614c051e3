// The editors' image commands on the menus the user opens: the Image menus of the icon, image,
// strip, bitmap and vector templates, and the icon view's filters drop-down.
#include "tests/iconeditor/view/IconCommandTestSupport.h"
#include <set>

using namespace iconviewtest;
using namespace iconcmdtest;

namespace {

// The commands of a menu and of all its pop-ups.
void CollectCommands(HMENU menu, std::set<UINT>& ids)
{
    // A failed GetMenuItemCount returns -1, so a menu handle that is not valid adds nothing and
    // the loop ends at once.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Pop-ups are tried first because GetMenuItemID gives -1 for an item that opens one.
        // Separators give 0, so both values are kept out of the set.
        if (HMENU popup = GetSubMenu(menu, i)) CollectCommands(popup, ids);
        else if (const UINT id = GetMenuItemID(menu, i); id != 0 && id != static_cast<UINT>(-1)) ids.insert(id);
    }
}

// The twelve convolution filters, the Gaussian blur and Last Filter.
const std::vector<UINT> kFilters = {32965, 32964, 32957, 32956, 32962, 32963, 32959,
                                    32961, 32954, 32955, 32958, 32960, 33407, 32967};

// Records the commands of the drop-down menu once it shows, takes its picture and closes it.
struct DropDownWatch {
    // Static, since a timer procedure gets no pointer to the caller's data. A filled set also
    // marks the work as done, and later ticks return early.
    static inline std::set<UINT> s_ids;
    static inline const char* s_shot = nullptr;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        // #32768 is the system's window class for pop-up menus. Until such a window is visible, a
        // tick does nothing and the next one tries again.
        HWND menuWindow = FindWindowW(u"#32768", nullptr);
        if (!menuWindow || !IsWindowVisible(menuWindow) || !s_ids.empty()) return;
        if (HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0))) CollectCommands(menu, s_ids);
        RECT r;
        GetWindowRect(menuWindow, &r);
        if (s_shot) SaveScreenScreenshot({std::max<LONG>(0, r.left - 400), std::max<LONG>(0, r.top - 300), r.right + 20, r.bottom + 20}, s_shot);
        // Ends the menu's own message loop, so that the command that opened the drop-down can
        // return to the test.
        EndMenu();
    }
};

}  // namespace

TEST(IconViewMenus, EveryEditorTemplateListsItsImageCommands)
{
    const std::vector<UINT> iconImage = {32851, 32852, 32853, 32943, 32944, 32945, 33411, 33410, 33409, 32952, 32966,
                                         33412, 33413, 32968, 32849, 32953, 32855, 33305, 33324, 32846, 33421};
    const std::vector<UINT> formats = {33024, 32844, 33344, 33419, 33347};
    const std::vector<UINT> bitmapImage = {32862, 33325, 32868, 32867, 33368, 32864, 32863, 32952, 32966, 32968,
                                           32849, 32860, 32859, 32861, 32858, 33112, 33394, 33399, 33420, 33149};
    struct Case {
        UINT menu;
        std::vector<std::vector<UINT>> groups;
    } const cases[] = {
        {IDR_TEMPLATE_ICO, {kFilters, iconImage, formats, {33327}}},
        {IDR_TEMPLATE_ICNS, {kFilters, iconImage, formats, {33328}}},
        {IDR_TEMPLATE_IMAGE, {kFilters, iconImage, {32860, 32859, 32861, 32872, 32873, 33401, 33402, 33405, 32864, 32863, 33399}}},
        {IDR_TEMPLATE_STRIP, {kFilters, iconImage, {33396, 33395, 33401, 33402, 33398}}},
        {IDR_TEMPLATE_DIB, {kFilters, bitmapImage}},
        {IDR_TEMPLATE_VECTOR, {kFilters, bitmapImage}},
    };
    for (const Case& c : cases) {
        HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.menu));
        ASSERT_TRUE(menu) << c.menu;
        std::set<UINT> ids;
        CollectCommands(menu, ids);
        DestroyMenu(menu);
        // Checks presence alone: a template may hold further commands without failing the test.
        for (const auto& group : c.groups)
            for (UINT id : group) EXPECT_TRUE(ids.count(id)) << "menu " << c.menu << " lacks command " << id;
    }
}

TEST(IconViewMenus, FiltersDropDownOfTheLocalToolbarListsEveryFilter)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0xFF3366CC)});
    ASSERT_TRUE(view);
    // Has to be emptied before the timer starts, because Tick leaves at once when it finds
    // commands in the set.
    DropDownWatch::s_ids.clear();
    DropDownWatch::s_shot = "iconview_filters_menu";
    // Started before the command, as an open menu runs a modal loop and the test could not act
    // until it closes; that loop still dispatches timer messages. Without a window the system
    // picks the timer's id, and KillTimer needs the returned value.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, DropDownWatch::Tick);
    RunCommand(view, 33314);
    KillTimer(nullptr, timer);
    for (UINT id : kFilters) EXPECT_TRUE(DropDownWatch::s_ids.count(id)) << id;
}
