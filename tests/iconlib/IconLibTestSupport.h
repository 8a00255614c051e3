// Helpers of the icon-library and program-file tests: icon lists the test owns, icons made from
// the icon-model test records, and the resource listing of icoutils' wrestool.
#pragma once
#include "tests/support/TestSupport.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "tests/iconmodel/IconTestImages.h"
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A list of icons that the test owns.
struct OwnedIcons {
    CObArray icons;
    OwnedIcons() = default;
    OwnedIcons(const OwnedIcons&) = delete;
    OwnedIcons& operator=(const OwnedIcons&) = delete;
    ~OwnedIcons()
    {
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
    }
    int Size() const { return static_cast<int>(icons.GetSize()); }
    CIconGroup* operator[](int i) const { return static_cast<CIconGroup*>(icons.GetAt(i)); }
};

// An image read from a record made by the icon-model test helpers.
std::unique_ptr<CQvIcon> ImageOf(const Bytes& record, bool png = false);
// A new icon of the kind with images read from the records (and their PNG flags).
CIconGroup* MakeIcon(const char16_t* name, int kind, const std::vector<std::pair<Bytes, bool>>& records);
// The Linux path of a Windows path below Z:.
std::string UnixPath(const u16& path);
// What icoutils' wrestool lists for the file, one line per resource.
std::string ListResources(const u16& path);
// What icoutils' wrestool extracts from the file for the selection (such as
// "--type=14 --name=2", or "--raw --type=10 --name=7"): an icon group as an ICO file, other
// resources as they stand; empty when there is none.
Bytes ExtractResource(const u16& path, const std::string& which);
