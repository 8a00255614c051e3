/*
 * Lets the package command work on an icon list control through a thin adapter that forwards its
 * calls to the control and copies no icons.
 */
#include "packagebuilder/PackageFromList.h"
#include "iconlib/IconListBox.h"
#include "packagebuilder/PackageWizard.h"

namespace {

// The list control's icons and selection; the icons stay the list's.
class CListBoxPackageIcons : public IPackageIconList {
public:
    explicit CListBoxPackageIcons(CIconListBox& list) : m_list(list) {}
    // Without a window there is nothing to count, so the list reads as empty.
    int GetIconCount() const override { return m_list.m_hWnd ? m_list.GetCount() : 0; }
    // A negative return counts as not selected.
    bool IsIconSelected(int index) const override { return m_list.GetSel(index) > 0; }
    void SelectAllIcons() override { m_list.SelectAllItems(TRUE); }
    CIconGroup* GetIcon(int index) const override { return m_list.GetGroup(index); }

private:
    CIconListBox& m_list;
};

}  // namespace

void CompileIconListPackage(CIconListBox& list, LPCWSTR titleSource, CWnd* parent)
{
    CListBoxPackageIcons icons(list);
    CompileInstallPackage(icons, titleSource, parent);
}
