// One icon: an ordered list of icon images (CQvIcon) with a name, a Windows or Mac kind and the
// identity of the resource it came from. Libraries, program resources, the librarian, the file
// browser's preview cache and the icon readers and writers pass icons around as CIconGroup.
// The icon owns its images.
//
// Archive form (Serialize): u16 image count, then per image a u32 record size (0 for an empty
// entry) and the packed icon image's bytes. Nothing else is stored: name, kind, serial number,
// resource identity and display order are not part of it, and a PNG-compressed image is stored
// in its decoded form without its PNG flag.
#pragma once
#include <windows.h>
#include <cstdint>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "fx/Object.h"

class CQvIcon;

class CIconGroup : public CObject {
    DECLARE_SERIAL(CIconGroup)
public:
    CIconGroup();
    // Deep copy of the source's images (sorted in the default order), name, kind, resource
    // identity and error flag, with a new serial number; a null source gives an empty icon
    // without a serial number.
    explicit CIconGroup(const CIconGroup* src);
    ~CIconGroup() override;
    CIconGroup(const CIconGroup&) = delete;
    CIconGroup& operator=(const CIconGroup&) = delete;

    // Deletes every image; empties the list and the display order.
    void RemoveAll();
    // The name, or "Untitled" when it is empty. The text lives in a buffer shared by all icons
    // that the next call overwrites.
    LPCWSTR GetName() const;
    // The caption suffix "(#n, 1 format)", "(#n, k formats)" (number non-zero), "(1 format)"
    // or "(k formats)", in a shared buffer.
    LPCWSTR GetFormatCountText(int number) const;
    // Appends a copy of the image and re-sorts the list; FALSE, with m_bError set and the list
    // unchanged, when the copy cannot be made.
    BOOL AddImage(const CQvIcon* image);
    // The same for an image made with new that the icon takes over as it is (no copy is made):
    // readers hand over what they decoded. FALSE, with m_bError set and the image deleted, when
    // the list cannot grow.
    BOOL AdoptImage(CQvIcon* image);
    // Frees every image's cached block; the list image is chosen again.
    void FreeImageCaches();
    // Index of the image nearest to the list size and depth class of the two indexes (see
    // the tables below); -1 for an icon without images.
    int FindBestImage(int sizeIndex, int classIndex);
    // The same for a size in pixels and a depth class (1, 16, 32, 48 or 64).
    int FindNearestImage(int size, int depthClass) const;
    // Fills m_displayOrder (largest depth, then largest size first) when it is empty.
    void BuildDisplayOrder();
    // Sorts the images into file order: the default order, or the order Windows Explorer
    // expects when explorerOrder is TRUE or the setting "WinExplorerCompatibleOrder" is on.
    void SortImages(BOOL explorerOrder);
    // Keeps only the images lists need and shrinks large ones to the list size.
    void ReduceToPreviewImages();
    void Serialize(CArchive& ar) override;

    // Writes the icon as an ICO file in its current image order (iconmodel/formats/IcoFile.cpp).
    BOOL SaveAsIco(CString path);
    // Writes the icon as the Mac file the path's kind asks for (ICNS, resource fork or
    // MacBinary; iconmodel/formats/IcnsMacFile.cpp). With warn set the user is told when no
    // image fits the Mac formats. FALSE when nothing could be written.
    BOOL SaveAsMacIcon(CString path, int warn);

    int GetImageCount() const { return static_cast<int>(m_images.GetSize()); }
    CQvIcon* GetImage(int index) const { return reinterpret_cast<CQvIcon*>(m_images.GetAt(index)); }

    CString m_strName;
    CObArray m_images;           // CQvIcon*, owned
    int32_t m_nKind = 0;         // 0 Windows icon, 1 Mac icon
    int32_t m_bError = 0;        // adding an image failed for lack of memory
    int32_t m_nListImage = -1;   // image a list shows, chosen once by the list
    int32_t m_nSerial = 0;       // unique in the run
    CDWordArray m_displayOrder;  // image indexes in display order; empty until built
    CString m_strResName;        // name of the icon-group resource, when it is named
    int32_t m_nResId = -1;       // numeric id of that resource; -1 when named or none
    int32_t m_nResLang = -1;     // language of that resource; -1 when none
    int32_t m_bModified = 0;     // changed since its file was read or last saved; not copied
};

// List sizes by index (16, 32, 48, 256 and 48 scaled by the display) and depth classes by index
// (1, 16, 32, 64), as FindBestImage uses them.
int IconListSize(int sizeIndex);
int IconDepthClass(int classIndex);
// Depth class of an image: its colour count for 2 and 16 colours, 32 for 256 colours, 48 for 24
// bits and 64 for 32 bits.
int IconImageDepthClass(const CQvIcon* image);
