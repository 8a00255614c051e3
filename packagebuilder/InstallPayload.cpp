/*
 * Turns a build job and an icon list into the bytes of a package body, written one after another
 * to an open file. The texts come first, then the icon list, in which each icon is first rendered
 * to memory so that its size can precede its data. Writing stops at the first failure, and the
 * file then holds a partial body that the caller has to discard.
 */
#include "packagebuilder/InstallPayload.h"
#include "packagebuilder/InstallTempFile.h"

#include "common/PathUtils.h"
#include "common/TempFiles.h"
#include "fx/Collections.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"

#include <cstdlib>
#include <cstring>

InstallBuildJob g_installBuildJob;

namespace {

bool WriteU32(HANDLE file, DWORD value)
{
    const BYTE b[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    return WriteFileExact(file, b, 4) != FALSE;
}

// The count is in bytes and includes the terminating zero: "AB" gives 2 × 2 + 2 = 6, then 41 00 42
// 00 00 00.
bool WriteCountedText(HANDLE file, const CString& text)
{
    const DWORD chars = DWORD(text.GetLength());
    if (!WriteU32(file, 2 * chars + 2)) return false;
    std::vector<BYTE> bytes(2 * size_t(chars) + 2, 0);
    LPCWSTR p = text;
    for (DWORD i = 0; i < chars; ++i) {
        bytes[2 * i] = BYTE(p[i]);
        bytes[2 * i + 1] = BYTE(p[i] >> 8);
    }
    return WriteFileExact(file, bytes.data(), DWORD(bytes.size())) != FALSE;
}

} // namespace

CString MakeInstallOutputPath(LPCWSTR location, LPCWSTR fileName)
{
    CString path = location;
    if (path.IsEmpty() || path[path.GetLength() - 1] != u'\\') path += u"\\";
    CString name = fileName;
    const int dot = name.ReverseFind(u'.');
    const int slash = name.ReverseFind(u'\\');
    // A dot before the last backslash belongs to a folder, not to an extension: "v1.2\app" stays
    // whole, while "a.b.c" becomes "a.b".
    if (dot > slash) name = name.Left(dot);
    return path + name + u".exe";
}

bool WriteInstallHeaderPart(HANDLE file, const InstallBuildJob& job)
{
    static const BYTE kReserved[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // A text that is switched off is still written, as an empty counted text, so the number of
    // fields stays fixed.
    return WriteCountedText(file, job.title) && WriteU32(file, 1) &&
           WriteFileExact(file, kReserved, sizeof kReserved) &&
           WriteCountedText(file, job.copyright) && WriteCountedText(file, job.author) &&
           WriteCountedText(file, job.web) && WriteCountedText(file, job.comment) &&
           WriteCountedText(file, job.infoTextFlag ? job.infoText : CString()) &&
           WriteCountedText(file, job.licenceFlag ? job.licenceText : CString());
}

bool MakeInstallIconData(CIconGroup* icon, std::vector<BYTE>& data)
{
    if (!icon) return false;
    if (icon->m_nKind == 1) return MakeMacInstallIconData(icon, data);
    return ThroughTempFile(u"tmp", data, [&](const CString& path) { return icon->SaveAsIco(path) != FALSE; });
}

bool WriteInstallIconList(HANDLE file, const CObArray& icons)
{
    if (!WriteU32(file, DWORD(icons.GetSize()))) return false;
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
        auto* icon = static_cast<CIconGroup*>(icons.GetAt(i));
        // The count is already in the file, so a null entry has to fail the list; skipping it
        // would leave the count too high.
        if (!icon) return false;
        std::vector<BYTE> data;
        if (!MakeInstallIconData(icon, data)) return false;
        if (!WriteCountedText(file, CString(icon->GetName())) ||
            !WriteU32(file, DWORD(icon->GetImageCount())) ||
            !WriteU32(file, DWORD(data.size())) ||
            !WriteFileExact(file, data.data(), DWORD(data.size())))
            return false;
    }
    return true;
}
