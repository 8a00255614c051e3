// The payload of an installable package: the installer program followed by a compressed body
// holding the package's texts and its icons.
//
// Package file: installer (S bytes) | u32 L | u32 U | zlib stream | u32 S, with L = 4 + the
// stream's size. Body (U bytes inflated): u32 H | u32 F | header part (H) | icon list (F).
// Header part: title, u32 1, eight 0xFF bytes, copyright, author, web address, comment,
// information text, licence text; every text is "counted": u32 n, then n bytes of UTF-16LE with
// its terminating 0 (n = 2 × characters + 2). Icon list: u32 N, then per icon its counted name,
// u32 image count, u32 D and D bytes: an ICO file, or for a Mac icon "icns", u32 P, a P-byte
// ICO preview (one 48×48 32-bit image) and the ICNS file.
#pragma once
#include <windows.h>
#include <vector>
#include "fx/FxString.h"

class CIconGroup;
class CObArray;

// What a package build makes, filled by the package-build commands; it keeps its values after
// the build.
struct InstallBuildJob {
    CString outputPath;      // location + "\" + file name without its last extension + ".exe"
    CString location;
    CString fileName;
    CString title;
    CString copyright;
    CString author;
    CString web;
    CString comment;
    int infoTextFlag = 0;
    CString infoText;
    int licenceFlag = 0;
    CString licenceText;
};
extern InstallBuildJob g_installBuildJob;

// The package file's path: the location, a backslash when it has none at its end, the file
// name without its last extension, ".exe".
CString MakeInstallOutputPath(LPCWSTR location, LPCWSTR fileName);

// Writes the header part at the file's current position; false when a write fails.
bool WriteInstallHeaderPart(HANDLE file, const InstallBuildJob& job);
// Writes the icon count and every icon's record (icons holds CIconGroup*); false when an icon
// is missing, a write fails, a temporary file cannot be read back or a preview cannot be made.
bool WriteInstallIconList(HANDLE file, const CObArray& icons);
// The data of one icon record: the ICO file, or the Mac record.
bool MakeInstallIconData(CIconGroup* icon, std::vector<BYTE>& data);
// The Mac record: "icns", u32 P, the preview ICO, the ICNS file.
bool MakeMacInstallIconData(CIconGroup* icon, std::vector<BYTE>& data);
// Index of the image a Mac icon's preview is made from, scanning from the last image to the
// first: a 48×48 32-bit image at once, else the deepest image, the highest of equally deep
// ones (the last of equal ones). -1 when the icon has no images.
int ChooseMacPreviewImage(const CIconGroup* icon);
