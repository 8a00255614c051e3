// The format tables of icon projects and the operations on the format list: lookup by size and
// depth, proposals of missing formats, the best source of a new format, adding and ordering.
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/formats/IcoWrite.h"
#include "image/Dib.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <new>

namespace {

// A position in these lists is the index FindFormat takes, so reordering one changes what every
// stored or passed index means. The longer source lists below start with the same entries, which
// keeps an index valid for both.
constexpr int kWinSizes[] = {768, 256, 64, 48, 40, 32, 24, 20, 16, 512, 128, 96, 80, 72};
constexpr int kWinDepths[] = {32, 24, 8, 4, 1};
constexpr int kMacSizes[] = {128, 48, 32, 16, 12, 256};
constexpr int kMacDepths[] = {32, 8, 4, 1};

// The source search uses longer size lists than the lookup.
constexpr int kWinSourceSizes[] = {768, 256, 64, 48, 40, 32, 24, 20, 16, 512, 128, 96, 80, 72, 768, 32};
// Runs parallel to kWinDepths: index 2 is depth 8 there and weight 32 here. A depth added to one
// list needs its weight at the same place in the other.
constexpr int kWinWeights[] = {65, 48, 32, 18, 1};
// 512 and 1024 sit at indexes 6 and 7, which only the source search knows; FindFormat clamps both
// to its last entry, 256.
constexpr int kMacSourceSizes[] = {128, 48, 32, 16, 12, 256, 512, 1024};
constexpr int kMacWeights[] = {65, 32, 18, 1};

// Gives -1 for a value not in the list. Clamped would later turn that into the first entry, so
// rows of the proposal tables may only use listed sizes and depths.
template <size_t N>
constexpr int IndexOf(const int (&list)[N], int value)
{
    for (size_t i = 0; i < N; ++i)
        if (list[i] == value) return static_cast<int>(i);
    return -1;
}

template <size_t N>
int Clamped(const int (&list)[N], int index)
{
    // An index outside the list is pulled to the nearest end instead of failing: in kWinDepths -1
    // gives 32 and 99 gives 1.
    return list[std::clamp(index, 0, static_cast<int>(N) - 1)];
}

// Works out the indexes at compile time, so a row cannot disagree with the lists: WinRow(48, 8)
// becomes {48, 8, 3, 2}.
constexpr IconFormatRow WinRow(int size, int depth) { return {size, depth, IndexOf(kWinSizes, size), IndexOf(kWinDepths, depth)}; }
constexpr IconFormatRow MacRow(int size, int depth) { return {size, depth, IndexOf(kMacSizes, size), IndexOf(kMacDepths, depth)}; }

// The alpha flag outranks the stored bit count: a format with alpha counts as 32 bits whatever
// m_nBitCount says.
int Depth(const CIconObject& f) { return f.m_bAlpha ? 32 : f.m_nBitCount; }

// The weight of a format's depth in the nearest-format distance.
int DepthWeight(int depth, BOOL mac)
{
    switch (depth) {
    case 1: return 1;
    case 4: return 16;
    case 8: return 32;
    case 24: return mac ? 24 : 48;
    case 32: return 64;
    default: return depth;
    }
}

}  // namespace

// The order is the order of proposal, as the searches stop at the first missing row: an empty
// project is offered 256 at 32 bits, and one that has it is offered 64 next.
const IconFormatRow proposedFormatsWindows[29] = {
    WinRow(256, 32), WinRow(64, 32), WinRow(48, 32), WinRow(40, 32), WinRow(32, 32), WinRow(24, 32),
    WinRow(20, 32),  WinRow(16, 32), WinRow(768, 32), WinRow(48, 8), WinRow(32, 8),  WinRow(16, 8),
    WinRow(48, 4),   WinRow(32, 4),  WinRow(16, 4),  WinRow(512, 32), WinRow(128, 32), WinRow(96, 32),
    WinRow(80, 32),  WinRow(72, 32), WinRow(24, 8),  WinRow(24, 4),  WinRow(48, 24), WinRow(32, 24),
    WinRow(16, 24),  WinRow(24, 24), WinRow(48, 1),  WinRow(32, 1),  WinRow(24, 1),
};

const IconFormatRow proposedFormatsMac[12] = {
    MacRow(48, 32), MacRow(32, 32), MacRow(16, 32), MacRow(48, 8), MacRow(32, 8), MacRow(16, 8),
    MacRow(48, 4),  MacRow(32, 4),  MacRow(16, 4),  MacRow(32, 1), MacRow(16, 1), MacRow(48, 1),
};

// Depth comes first in these rows, unlike in the tables above, so rows cannot be copied between
// them.
const IconImageRow fromImageFormatsWindows[25] = {
    {32, 48, 48},   {32, 32, 32},   {32, 24, 24},   {32, 16, 16},   {8, 48, 48},    {8, 32, 32},  {8, 24, 24},
    {8, 16, 16},    {4, 48, 48},    {4, 32, 32},    {4, 24, 24},    {4, 16, 16},    {32, 256, 256},
    {8, 256, 256},  {4, 256, 256},  {32, 128, 128}, {32, 96, 96},   {32, 72, 72},   {32, 64, 64},
    {32, 80, 80},   {32, 60, 60},   {32, 40, 40},   {32, 20, 20},   {32, 768, 768}, {32, 512, 512},
};

// Width and height are separate columns because of the 16 x 12 rows, which are not square.
const IconImageRow fromImageFormatsMac[19] = {
    {32, 128, 128}, {32, 48, 48}, {32, 32, 32}, {32, 16, 16}, {8, 48, 48},     {8, 32, 32},     {8, 16, 16},
    {4, 48, 48},    {4, 32, 32},  {4, 16, 16},  {1, 48, 48},  {1, 32, 32},     {1, 16, 16},     {8, 16, 12},
    {4, 16, 12},    {1, 16, 12},  {32, 256, 256}, {32, 512, 512}, {32, 1024, 1024},
};

CIconObject* CIconDoc::GetFormat(int index) const
{
    // A "not found" index of -1 is accepted and gives null, so callers must check the result.
    if (index < 0 || index >= GetFormatCount()) return nullptr;
    return static_cast<CIconObject*>(m_formats.GetAt(index));
}

int CIconDoc::FindFormat(int sizeIndex, int depthIndex) const
{
    const int size = m_macIcon ? Clamped(kMacSizes, sizeIndex) : Clamped(kWinSizes, sizeIndex);
    const int depth = m_macIcon ? Clamped(kMacDepths, depthIndex) : Clamped(kWinDepths, depthIndex);
    for (int i = 0; i < GetFormatCount(); ++i) {
        const CIconObject* f = GetFormat(i);
        // Both sides must equal the size, so a 16 x 12 format is not found under size 12.
        if (f && f->m_nWidth == size && f->m_nHeight == size && Depth(*f) == depth) return i;
    }
    return -1;
}

BOOL CIconDoc::FindMissingProposedFormat(int& sizeIndex, int& depthIndex) const
{
    const IconFormatRow* rows = m_macIcon ? proposedFormatsMac : proposedFormatsWindows;
    const int count = m_macIcon ? static_cast<int>(std::size(proposedFormatsMac)) : static_cast<int>(std::size(proposedFormatsWindows));
    // The two indexes are written only when a row is missing; on FALSE they keep the caller's
    // values.
    for (int i = 0; i < count; ++i)
        if (FindFormat(rows[i].sizeIndex, rows[i].depthIndex) == -1) {
            sizeIndex = rows[i].sizeIndex;
            depthIndex = rows[i].depthIndex;
            return TRUE;
        }
    return FALSE;
}

BOOL CIconDoc::FindMissingMenuFormat(int& size, int& depth) const
{
    const IconFormatRow* rows = m_macIcon ? proposedFormatsMac : proposedFormatsWindows;
    const int count = m_macIcon ? static_cast<int>(std::size(proposedFormatsMac)) : static_cast<int>(std::size(proposedFormatsWindows));
    // Walks the same rows in the same order as FindMissingProposedFormat, so both name the same
    // format: 48 and 8 here where the other gives 3 and 2.
    for (int i = 0; i < count; ++i)
        if (FindFormat(rows[i].sizeIndex, rows[i].depthIndex) == -1) {
            size = rows[i].size;
            depth = rows[i].depth;
            return TRUE;
        }
    return FALSE;
}

int CIconDoc::FindBestSourceFormat(int sizeIndex, int depthIndex) const
{
    const int count = GetFormatCount();
    if (count == 0) return -1;
    const BOOL mac = m_macIcon;
    const int S = mac ? Clamped(kMacSourceSizes, sizeIndex) : Clamped(kWinSourceSizes, sizeIndex);
    const int D = mac ? Clamped(kMacDepths, depthIndex) : Clamped(kWinDepths, depthIndex);
    const int W = mac ? Clamped(kMacWeights, depthIndex) : Clamped(kWinWeights, depthIndex);
    // Mac sizes are compared by height alone, which lets a 16 x 12 format count as size 12.
    auto sameSize = [&](const CIconObject& f) { return mac ? f.m_nHeight == S : (f.m_nWidth == S && f.m_nHeight == S); };
    auto sameSide = [&](const CIconObject& f) { return mac ? f.m_nHeight == S : f.m_nWidth == S; };

    // the same size at a greater depth: the deepest
    int best = -1;
    // For a 32 x 32 target at 4 bits, formats of that size at 8 and 32 bits give the 32-bit one;
    // of two equally deep formats the first stays.
    for (int i = 0; i < count; ++i) {
        const CIconObject* f = GetFormat(i);
        if (f && sameSize(*f) && Depth(*f) > D && (best < 0 || Depth(*f) > Depth(*GetFormat(best)))) best = i;
    }
    if (best >= 0) return best;

    // the first of the same side at a greater depth, else the widest 32-bit format
    int widest32 = -1;
    for (int i = 0; i < count; ++i) {
        const CIconObject* f = GetFormat(i);
        if (!f) continue;
        // For Windows only a format that is S wide but not S high can still match here, because
        // the first pass has already returned any square one.
        if (sameSide(*f) && Depth(*f) > D) return i;
        // Taken whatever its size: if a 16 x 16 format is the only 32-bit one, a 48 x 48 target at
        // 32 bits uses it.
        if (Depth(*f) == 32 && (widest32 < 0 || f->m_nWidth > GetFormat(widest32)->m_nWidth)) widest32 = i;
    }
    if (widest32 >= 0) return widest32;

    // the nearest by size and depth weight
    int nearest = 0;
    // Reached only when no format has 32 bits. For a 32 x 32 target at 8 bits, a 32 x 32 format at
    // 4 bits is 0 + 0 + |16 - 32| = 16 away and a 48 x 48 one at 8 bits 16 + 16 + 0 = 32, so the
    // first is chosen.
    long long nearestDistance = LLONG_MAX;
    for (int i = 0; i < count; ++i) {
        const CIconObject* f = GetFormat(i);
        if (!f) continue;
        const long long distance = std::llabs(static_cast<long long>(S) - f->m_nHeight) +
                                   std::llabs(static_cast<long long>(S) - f->m_nWidth) +
                                   std::llabs(static_cast<long long>(DepthWeight(Depth(*f), mac)) - W);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = i;
        }
    }
    return nearest;
}

BOOL CIconDoc::AddFormat(int width, int height, int depth, int sourceIndex, int option)
{
    CIconObject* format = new (std::nothrow) CIconObject(depth, width, height, 0, depth == 32, m_macIcon);
    if (!format) return FALSE;
    // With -1, or an index GetFormat rejects, the new format stays as its constructor made it.
    if (sourceIndex != -1)
        if (const CIconObject* source = GetFormat(sourceIndex)) format->ConvertFrom(*source, m_macIcon, option);
    if (!AppendFormat(format)) return FALSE;
    // Sorting can move every entry, so indexes a caller held before the call, sourceIndex
    // included, may name other formats afterwards.
    SortFormats();
    return TRUE;
}

// Takes ownership in either case: when the list cannot grow the format is deleted here, so after
// FALSE the caller must not use or delete it.
BOOL CIconDoc::AppendFormat(CIconObject* format)
{
    try {
        m_formats.Add(format);
    } catch (...) {
        delete format;
        return FALSE;
    }
    return TRUE;
}

void CIconDoc::SortFormats() { SortIconObjectsBySize(m_formats); }

void CIconDoc::SortFormatsForSave() { SortIconObjectsForSave(m_formats); }

void CIconDoc::GetFormatDib(CDIB& dib, COLORREF background, int index, BOOL withAlpha, int alphaOption)
{
    CIconObject* format = GetFormat(index);
    // With a bad index dib is left untouched, and no error is reported.
    if (!format) return;
    // background matters only without alpha and alphaOption only with it; the other argument is
    // ignored.
    if (withAlpha)
        format->ExportToDib(dib, alphaOption);
    else
        format->ExportToDibOnBackground(dib, background);
}
