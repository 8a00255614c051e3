// Project templates: text files of the "Templates" folder of the data folder that say how one
// large 32-bit source picture is cut into the image formats of a new icon project. The folder
// is scanned once at start-up into two parallel lists (paths and names); a loaded template holds
// the source picture and one format per FORMAT element with the image cut out for it.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "fx/Object.h"

// Full paths of the template files found at start-up and, parallel to them, their names. Entry
// (command - 50200) is the template of a template command.
extern CStringArray g_templatePaths;
extern CStringArray g_templateNames;

// TEMPLATE/NAME of the file, or empty.
CString ReadTemplateName(LPCWSTR path);
// TEMPLATE/REF of the file as an integer, or -1 when the file, TEMPLATE or REF is missing or REF
// is empty (a REF that is no number reads as 0).
int ReadTemplateRef(LPCWSTR path);
// Appends every "*.xml" file of dataFolder + "Templates\" that has a NAME to the two lists, in
// enumeration order. dataFolder ends with a backslash.
void ScanTemplates(LPCWSTR dataFolder);
// The full path of the first template file of that folder whose REF equals ref, or empty.
CString FindTemplateFile(LPCWSTR dataFolder, int ref);

enum ZvTemplateType { kTemplateTypeIcon = 1, kTemplateTypeProject = 2 };
enum ZvTargetOs { kTargetWindows = 1, kTargetMacintosh = 2, kTargetLinux = 3 };
enum ZvCompression { kZvCompressNone = 0, kZvCompressPng = 1, kZvCompressJpeg2000 = 2 };

// One image format of a template: its size, depth and compression, and where it lies in the
// source picture: at a position (X_POS, Y_POS; the format's size) or in a rectangle (SRC_*) that
// is resampled to the format's size.
class CZvTemplateFormat : public CObject {
    DECLARE_DYNCREATE(CZvTemplateFormat)
public:
    CZvTemplateFormat() = default;
    ~CZvTemplateFormat() override;
    CZvTemplateFormat(const CZvTemplateFormat&) = delete;
    CZvTemplateFormat& operator=(const CZvTemplateFormat&) = delete;

    // Reads the keys of one FORMAT element; TRUE when WIDTH, HEIGHT and BPP are given and either
    // both position values or all four rectangle values are.
    BOOL Parse(LPCWSTR formatText);
    // Cuts the format's image out of the source picture and stores it; Shift or Ctrl held asks
    // for the pixel-exact reduction through the design size.
    BOOL ExtractImage(HGLOBAL source);
    // The same with the choice of the pixel-exact reduction given.
    BOOL ExtractImage(HGLOBAL source, BOOL exactReduction);

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBpp = 0;
    int m_nCompression = kZvCompressNone;
    int m_nXPos = -1;
    int m_nYPos = -1;
    int m_nSrcX = -1;
    int m_nSrcY = -1;
    int m_nSrcWidth = -1;
    int m_nSrcHeight = -1;
    int m_nBaseWidth = 0;
    int m_nBaseHeight = 0;
    int m_nBaseMarginStrip = 0;
    BOOL m_bBlank = FALSE;      // set by the icon document: built from another format's image
    HGLOBAL m_hImage = nullptr; // the extracted image (owned)
};

class CZvTemplate : public CObject {
    DECLARE_DYNCREATE(CZvTemplate)
public:
    CZvTemplate() = default;
    ~CZvTemplate() override;
    CZvTemplate(const CZvTemplate&) = delete;
    CZvTemplate& operator=(const CZvTemplate&) = delete;

    // Reads the template and cuts every format's image out of m_hSource (given by the caller
    // before). FALSE at the first failing step; the formats made so far stay in the template.
    BOOL Load(LPCWSTR path);
    // As Load, with the choice of the pixel-exact reduction given instead of read from the keys.
    BOOL Load(LPCWSTR path, BOOL exactReduction);

    int GetFormatCount() const { return static_cast<int>(m_formats.GetSize()); }
    CZvTemplateFormat* GetFormat(int i) const { return m_formats.GetAt(i); }

    int m_nRef = 0;
    CString m_strName;
    int m_nType = 0;
    int m_nTargetOs = 0;
    HGLOBAL m_hSource = nullptr;  // the 32-bit source picture (owned)
    CTypedPtrArray<CObArray, CZvTemplateFormat*> m_formats;

private:
    BOOL LoadWith(LPCWSTR path, int exactReduction);
};
