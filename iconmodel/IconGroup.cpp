#include "iconmodel/IconGroup.h"
#include "common/ReadBudget.h"
#include "fx/Archive.h"
#include "fx/File.h"
#include "common/DisplayScale.h"
#include "iconmodel/QvIcon.h"
#include "image/PackedDib.h"
#include "image/Resample.h"
#include "resources/iconmodel_ids.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include <algorithm>
#include <cstdlib>
#include <vector>

IMPLEMENT_SERIAL(CIconGroup, CObject, 2)

namespace {

// One counter for the whole run; each new icon takes the next number (the first icon gets 2).
int32_t g_iconSerialCounter = 1;

// icons are read on worker threads too (previews): the counter is stepped atomically
int32_t NextSerial() { return __atomic_add_fetch(&g_iconSerialCounter, 1, __ATOMIC_RELAXED); }

// A string-table text loaded once and kept for the run.
const CString& KeptString(UINT id, CString& slot, bool& loaded)
{
    if (!loaded) {
        slot.LoadString(id);
        loaded = true;
    }
    return slot;
}

int Depth(const CQvIcon* image) { return image->GetBitDepth(); }

// True when a must follow b in the default order: depth ascending; at equal depth width
// descending; at equal width height descending.
bool AfterInDefaultOrder(const CQvIcon* a, const CQvIcon* b)
{
    if (Depth(a) != Depth(b)) return Depth(a) > Depth(b);
    if (a->m_nWidth != b->m_nWidth) return a->m_nWidth < b->m_nWidth;
    return a->m_nHeight < b->m_nHeight;
}

// True when a must follow b in the order Windows Explorer expects: images below 32 bits first,
// by width ascending and at equal width depth ascending; then the 32-bit images by width
// ascending. Heights are not compared.
bool AfterInExplorerOrder(const CQvIcon* a, const CQvIcon* b)
{
    const bool a32 = Depth(a) == 32, b32 = Depth(b) == 32;
    if (a32 != b32) return a32;
    if (a->m_nWidth != b->m_nWidth) return a->m_nWidth > b->m_nWidth;
    return !a32 && Depth(a) > Depth(b);
}

// Largest record the archive form may hold: a 32-bit image of the largest side.
const DWORD kMaxArchivedRecord = IconRecordSize(kMaxIconSide, kMaxIconSide, 0, TRUE);

}  // namespace

// ---------------------------------------------------------------------------------------------

int IconListSize(int sizeIndex)
{
    switch (sizeIndex) {
    case 0: return 16;
    case 1: return 32;
    case 2: return 48;
    case 3: return 256;
    default: return g_dpiScale > 1.0 ? static_cast<int>(48 * g_dpiScale) : 48;
    }
}

int IconDepthClass(int classIndex)
{
    static const int kClasses[4] = {1, 16, 32, 64};
    return kClasses[classIndex < 0 ? 0 : classIndex > 3 ? 3 : classIndex];
}

int IconImageDepthClass(const CQvIcon* image)
{
    switch (image->m_nColors) {
    case 2:
    case 16: return image->m_nColors;
    case 256: return 32;
    case 0: return image->m_b32Bit ? 64 : 48;
    default: return image->m_nColors;
    }
}

// ---------------------------------------------------------------------------------------------

CIconGroup::CIconGroup() : m_nSerial(NextSerial()) {}

CIconGroup::CIconGroup(const CIconGroup* src)
{
    if (!src) return;
    for (int i = 0; i < src->GetImageCount(); ++i) {
        const CQvIcon* from = src->GetImage(i);
        if (!from) continue;
        CQvIcon* image = new (std::nothrow) CQvIcon;
        if (!image) {
            m_bError = 1;
            continue;
        }
        if (!image->Copy(*from) && from->HasRecord()) m_bError = 1;
        m_images.Add(image);
    }
    SortImages(FALSE);
    m_strName = src->m_strName;
    m_nSerial = NextSerial();
    m_nKind = src->m_nKind;
    m_strResName = src->m_strResName;
    m_nResId = src->m_nResId;
    m_nResLang = src->m_nResLang;
    m_bError = m_bError || src->m_bError;
}

CIconGroup::~CIconGroup() { RemoveAll(); }

void CIconGroup::RemoveAll()
{
    for (int i = 0; i < GetImageCount(); ++i) delete GetImage(i);
    m_images.RemoveAll();
    m_displayOrder.RemoveAll();
}

LPCWSTR CIconGroup::GetName() const
{
    if (!m_strName.IsEmpty()) return m_strName;
    // loaded once, by whichever thread asks first (a function-local static starts thread-safely)
    static const CString untitled = [] {
        CString text;
        text.LoadString(IDS_ICON_UNTITLED);
        return text;
    }();
    return untitled;
}

LPCWSTR CIconGroup::GetFormatCountText(int number) const
{
    static CString shared;
    static CString texts[4];
    static bool loaded[4] = {};
    const int count = GetImageCount();
    if (number) {
        if (count == 1) shared.Format(KeptString(IDS_ICON_NUMBER_ONE_FORMAT, texts[0], loaded[0]), number);
        else shared.Format(KeptString(IDS_ICON_NUMBER_FORMATS, texts[1], loaded[1]), number, count);
    } else {
        if (count == 1) shared = KeptString(IDS_ICON_ONE_FORMAT, texts[2], loaded[2]);
        else shared.Format(KeptString(IDS_ICON_FORMATS, texts[3], loaded[3]), count);
    }
    return shared;
}

BOOL CIconGroup::AddImage(const CQvIcon* image, BOOL sort)
{
    if (!image) return FALSE;
    // a reader's copy counts against the budget of the file it reads
    const SIZE_T bytes = image->GetRecordBytes();
    if (!CReadBudget::Charge(bytes)) {
        m_bError = 1;
        return FALSE;
    }
    CQvIcon* copy = new (std::nothrow) CQvIcon;
    if (!copy || (!copy->Copy(*image) && image->HasRecord())) {
        delete copy;
        m_bError = 1;
        return FALSE;
    }
    m_images.Add(copy);
    if (sort) SortImages(FALSE);
    m_displayOrder.RemoveAll();
    return TRUE;
}

BOOL CIconGroup::AdoptImage(CQvIcon* image, BOOL sort)
{
    if (!image) return FALSE;
    try {
        m_images.Add(image);
    } catch (...) {
        delete image;
        m_bError = 1;
        return FALSE;
    }
    if (sort) SortImages(FALSE);
    m_displayOrder.RemoveAll();
    return TRUE;
}

void CIconGroup::FreeImageCaches()
{
    for (int i = 0; i < GetImageCount(); ++i)
        if (CQvIcon* image = GetImage(i)) image->FreeCache();
    m_nListImage = -1;
}

int CIconGroup::FindBestImage(int sizeIndex, int classIndex)
{
    return FindNearestImage(IconListSize(sizeIndex), IconDepthClass(classIndex));
}

int CIconGroup::FindNearestImage(int size, int depthClass) const
{
    int best = -1;
    long long bestDistance = 0;
    for (int i = 0; i < GetImageCount(); ++i) {
        const CQvIcon* image = GetImage(i);
        if (!image) continue;
        const long long distance = std::llabs(static_cast<long long>(size) - image->m_nHeight) +
                                   std::llabs(static_cast<long long>(size) - image->m_nWidth) +
                                   2 * std::llabs(static_cast<long long>(IconImageDepthClass(image)) - depthClass);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void CIconGroup::BuildDisplayOrder()
{
    if (m_displayOrder.GetSize()) return;
    std::vector<DWORD> order(GetImageCount());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<DWORD>(i);
    // largest depth first, then widest, then highest; equal images keep their order
    std::stable_sort(order.begin(), order.end(), [this](DWORD a, DWORD b) {
        const CQvIcon* x = GetImage(static_cast<int>(a));
        const CQvIcon* y = GetImage(static_cast<int>(b));
        if (Depth(x) != Depth(y)) return Depth(x) > Depth(y);
        if (x->m_nWidth != y->m_nWidth) return x->m_nWidth > y->m_nWidth;
        return x->m_nHeight > y->m_nHeight;
    });
    for (DWORD index : order) m_displayOrder.Add(index);
}

void CIconGroup::SortImages(BOOL explorerOrder)
{
    m_displayOrder.RemoveAll();
    const int count = GetImageCount();
    if (count < 2) return;
    std::vector<CQvIcon*> images(count);
    for (int i = 0; i < count; ++i) images[i] = GetImage(i);
    // Equal images keep their order: the same result as exchanging neighbours in repeated passes.
    const bool explorer = explorerOrder || AppSettings.winExplorerCompatibleOrder;
    std::stable_sort(images.begin(), images.end(), [explorer](const CQvIcon* a, const CQvIcon* b) {
        return explorer ? AfterInExplorerOrder(b, a) : AfterInDefaultOrder(b, a);
    });
    for (int i = 0; i < count; ++i) m_images.SetAt(i, images[i]);
}

namespace {

// A new 32-bit image of side x side resampled from the image; null when it cannot be made.
CQvIcon* MakeResampledImage(const CQvIcon& image, int side)
{
    if (!image.GetRecord()) return nullptr;
    const auto* record = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image.GetRecord()));
    if (!record) return nullptr;
    const SIZE_T held = std::min<SIZE_T>(static_cast<SIZE_T>(std::max(image.m_nRecordSize, 0)), GlobalSize(image.GetRecord()));
    HGLOBAL full = IconImageToDib32(record, held);
    GlobalUnlock(image.GetRecord());
    HGLOBAL resampled = full ? ResampleDib(full, side, side) : nullptr;
    if (full) GlobalFree(full);
    if (!resampled) return nullptr;
    auto* shrunk = new CQvIcon;
    bool made = shrunk->Create(side, side, 0, TRUE) != FALSE;
    if (made) {
        BYTE* bytes = static_cast<BYTE*>(GlobalLock(shrunk->GetRecord()));
        made = bytes && IconImageFromDib32(bytes, resampled, 32, static_cast<SIZE_T>(shrunk->m_nRecordSize));
        if (bytes) GlobalUnlock(shrunk->GetRecord());
    }
    GlobalFree(resampled);
    if (!made) {
        delete shrunk;
        return nullptr;
    }
    return shrunk;
}

}  // namespace

void CIconGroup::ReduceToPreviewImages()
{
    if (GetImageCount() >= 2) {
        const int keep[3] = {FindBestImage(0, 3), FindBestImage(1, 3), FindBestImage(4, 3)};
        for (int i = GetImageCount() - 1; i >= 0; --i) {
            if (i == keep[0] || i == keep[1] || i == keep[2]) continue;
            delete GetImage(i);
            m_images.RemoveAt(i);
        }
        m_displayOrder.RemoveAll();
    }
    // images larger than a list shows are replaced by 32-bit copies resampled to its size
    const int side = ScaleByDpi(48);
    for (int i = 0; i < GetImageCount(); ++i) {
        CQvIcon* image = GetImage(i);
        if (!image || (image->m_nWidth <= side && image->m_nHeight <= side)) continue;
        CQvIcon* shrunk = MakeResampledImage(*image, side);
        if (!shrunk) continue;
        m_images.SetAt(i, shrunk);
        delete image;
        m_displayOrder.RemoveAll();
    }
}

void CIconGroup::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The count is a u16: an icon never holds more images than it can name.
        const int count = std::min(GetImageCount(), 0xFFFF);
        ar << static_cast<WORD>(count);
        for (int i = 0; i < count; ++i) {
            const CQvIcon* image = GetImage(i);
            // An entry without a record is stored as size 0, so the archive stays readable.
            const BYTE* bytes = image && image->GetRecord() ? static_cast<const BYTE*>(GlobalLock(image->GetRecord())) : nullptr;
            DWORD size = 0;
            if (bytes) size = static_cast<DWORD>(std::min<SIZE_T>(static_cast<DWORD>(image->m_nRecordSize), GlobalSize(image->GetRecord())));
            ar << static_cast<UINT>(size);
            if (size) ar.Write(bytes, size);
            if (bytes) GlobalUnlock(image->GetRecord());
        }
        return;
    }
    m_displayOrder.RemoveAll();
    WORD count = 0;
    ar >> count;
    std::vector<BYTE> record;
    for (WORD i = 0; i < count; ++i) {
        UINT size = 0;
        ar >> size;
        if (!size) continue;
        // Each record is read by its stored size, so the next one is found whatever this one holds.
        if (size > kMaxArchivedRecord) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
        ar.CheckRemaining(size);
        record.resize(size);
        if (ar.Read(record.data(), size) != size) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        // Only packed icon images are archived; anything else (a PNG stream) is skipped.
        if (size < 4 || (record[0] == 0x89 && record[1] == 'P' && record[2] == 'N' && record[3] == 'G')) continue;
        CQvIcon* image = new (std::nothrow) CQvIcon;
        if (!image) AfxThrowMemoryException();
        if (image->ReadFromMemory(record.data(), size, 0)) m_images.Add(image);
        else delete image;
    }
}
