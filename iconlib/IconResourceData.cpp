/*
 * Turns icon images into the bytes of RT_ICON and RT_GROUP_ICON resources, adds the images to a
 * resource update, copies a finished file over its target and shows progress meanwhile.
 * PrepareIconImageData has to succeed for an image first, since the directory and the resource
 * writer both read what it stored. Both take the length from IconImageData::Size, so the directory
 * entry agrees with the bytes added. The image pointer is borrowed and must outlive the prepared
 * data.
 */
#include "iconlib/IconResourceData.h"
#include "common/AtomicFile.h"
#include "common/StatusProgress.h"
#include "fx/WaitCursor.h"
#include "resources/iconlib_ids.h"
#include "globals/AppGlobals.h"
#include "fx/File.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"

namespace {

// Stores the low byte first, as resource data requires: 0x0120 becomes 20 01. The caller makes
// sure that the buffer reaches past the last byte.
inline void PutU16(std::vector<BYTE>& b, size_t at, WORD v)
{
    b[at] = static_cast<BYTE>(v);
    b[at + 1] = static_cast<BYTE>(v >> 8);
}
inline void PutU32(std::vector<BYTE>& b, size_t at, DWORD v)
{
    PutU16(b, at, static_cast<WORD>(v));
    PutU16(b, at + 2, static_cast<WORD>(v >> 16));
}

}  // namespace

DWORD IconImageData::Size() const
{
    return image->m_bPngCompressed ? static_cast<DWORD>(png.size()) : static_cast<DWORD>(image->m_nRecordSize);
}

bool PrepareIconImageData(const CQvIcon* image, WORD id, IconImageData& data)
{
    data.image = image;
    data.id = id;
    // Clearing first lets one IconImageData be reused without keeping the stream of an earlier
    // image.
    data.png.clear();
    if (!image || !image->HasRecord()) return false;
    // a PNG-compressed image is held as its PNG stream (the data it was read from, when it has
    // not changed since: such an image is not decoded for it)
    return !image->m_bPngCompressed || image->GetStoredPng(data.png) || GetIconImagePng(*image, data.png);
}

std::vector<BYTE> BuildIconDirectory(const CIconGroup& icon, const IconImageData* images, BYTE macMark)
{
    const int count = icon.GetImageCount();
    // The header takes 6 bytes and an entry 14, so two images need 34 bytes and the second entry
    // starts at 20. The zero fill supplies the reserved first word.
    std::vector<BYTE> d(6 + 14 * static_cast<size_t>(count), 0);
    PutU16(d, 2, 1);
    PutU16(d, 4, static_cast<WORD>(count));
    for (int i = 0; i < count; ++i) {
        const IconImageData& data = images[i];
        const CQvIcon& image = *data.image;
        const size_t e = 6 + 14 * static_cast<size_t>(i);
        // One byte holds each dimension, so 256 is stored as 0, which the icon format reads as
        // 256.
        d[e] = static_cast<BYTE>(image.m_nWidth);
        d[e + 1] = static_cast<BYTE>(image.m_nHeight);
        d[e + 2] = static_cast<BYTE>(image.m_nColors);
        d[e + 3] = macMark;
        PutU16(d, e + 4, 1);
        PutU16(d, e + 6, static_cast<WORD>(image.GetBitDepth()));
        PutU32(d, e + 8, data.Size());
        PutU16(d, e + 12, data.id);
    }
    return d;
}

IconImageWrite AddIconImageResource(HANDLE update, const IconImageData& data, WORD language)
{
    if (!data.image) return kImageNoData;
    if (data.image->m_bPngCompressed) {
        if (data.png.empty()) return kImageNoData;
        return CallUpdateResource(update, RT_ICON, MAKEINTRESOURCEW(data.id), language, data.png.data(), data.Size())
                   ? kImageWritten
                   : kImageUpdateFailed;
    }
    if (!data.image->GetRecord()) return kImageNoData;
    const SIZE_T held = GlobalSize(data.image->GetRecord());
    void* record = GlobalLock(data.image->GetRecord());
    // The block must hold at least the recorded size, because that many bytes are handed to the
    // update; a shorter one counts as no data.
    if (!record || data.image->m_nRecordSize <= 0 || held < static_cast<SIZE_T>(data.image->m_nRecordSize)) {
        if (record) GlobalUnlock(data.image->GetRecord());
        return kImageNoData;
    }
    const BOOL added = CallUpdateResource(update, RT_ICON, MAKEINTRESOURCEW(data.id), language, record, data.Size());
    GlobalUnlock(data.image->GetRecord());
    return added ? kImageWritten : kImageUpdateFailed;
}

bool ReplaceFileWithCopy(LPCWSTR temp, LPCWSTR target)
{
    try {
        CFile file;
        if (!file.Open(temp, CFile::modeRead | CFile::shareDenyWrite)) return false;
        const ULONGLONG length = file.GetLength();
        // The limit keeps the length within the 32-bit counts used for reading and writing below.
        if (length > 0x7FFFFFFF) return false;
        std::vector<BYTE> bytes(static_cast<size_t>(length));
        if (length && file.Read(bytes.data(), static_cast<UINT>(length)) != length) return false;
        file.Close();
        return WriteFileAtomically(target, bytes.data(), static_cast<DWORD>(length));
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return false;
}

IconWriteFeedback::IconWriteFeedback()
{
    ShowSlotWaitCursor();
    if (!g_progressEnabled) return;
    CString text;
    text.LoadString(IDS_PROGRESS_SAVING);
    BeginStatusProgress(text);
    // Remembers that this object began the progress, so the destructor ends it even if
    // g_progressEnabled has changed by then.
    m_progress = true;
}

IconWriteFeedback::~IconWriteFeedback()
{
    if (m_progress) EndStatusProgress();
    RestoreSlotCursor();
}

void IconWriteFeedback::Step(UINT done, UINT total) const
{
    if (m_progress) StepStatusProgress(done, total);
}
