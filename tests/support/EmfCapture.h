// Pages drawn into an enhanced metafile whose reference device is a printer, and what the
// metafile holds: the texts written (with their reference points) and the rectangles bitmaps
// were painted into. Print tests check a page's content this way without reading glyph pixels.
#pragma once
#include "tests/support/TestSupport.h"
#include <string>
#include <vector>

namespace emfcapture {

struct EmfText {
    std::string text;   // UTF-8
    int x = 0, y = 0;   // the reference point
    RECT box = {};      // the text's clipping/opaque rectangle as recorded
};

// A bitmap painted: where it went, the part of the source taken, and the source's size.
struct EmfBitmap {
    RECT dest = {};
    RECT source = {};
    int sourceWidth = 0, sourceHeight = 0;
};

struct EmfContent {
    std::vector<EmfText> texts;
    std::vector<RECT> bitmaps;   // destinations of StretchDIBits and SetDIBitsToDevice
    std::vector<EmfBitmap> paints;

    // Texts that equal s.
    int Count(const std::string& s) const
    {
        int n = 0;
        for (const EmfText& t : texts) n += t.text == s;
        return n;
    }
    const EmfText* Find(const std::string& s) const
    {
        for (const EmfText& t : texts)
            if (t.text == s) return &t;
        return nullptr;
    }
};

// A metafile context whose reference device is dc; the caller closes it with Close.
inline HDC BeginEmf(HDC reference) { return ::CreateEnhMetaFileW(reference, nullptr, nullptr, nullptr); }

inline int CALLBACK CollectRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    auto* content = reinterpret_cast<EmfContent*>(data);
    if (record->iType == EMR_EXTTEXTOUTW) {
        const auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        const auto* chars = reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(record) + r->emrtext.offString);
        EmfText t;
        t.text = Narrow(u16(chars, r->emrtext.nChars));
        t.x = r->emrtext.ptlReference.x;
        t.y = r->emrtext.ptlReference.y;
        t.box = {r->emrtext.rcl.left, r->emrtext.rcl.top, r->emrtext.rcl.right, r->emrtext.rcl.bottom};
        content->texts.push_back(t);
    } else if (record->iType == EMR_STRETCHDIBITS) {
        const auto* r = reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
        content->bitmaps.push_back({r->xDest, r->yDest, r->xDest + r->cxDest, r->yDest + r->cyDest});
        EmfBitmap b;
        b.dest = content->bitmaps.back();
        b.source = {r->xSrc, r->ySrc, r->xSrc + r->cxSrc, r->ySrc + r->cySrc};
        if (r->offBmiSrc && r->cbBmiSrc >= sizeof(BITMAPINFOHEADER)) {
            const auto* bih = reinterpret_cast<const BITMAPINFOHEADER*>(reinterpret_cast<const BYTE*>(record) + r->offBmiSrc);
            b.sourceWidth = bih->biWidth;
            b.sourceHeight = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
        }
        content->paints.push_back(b);
    } else if (record->iType == EMR_SETDIBITSTODEVICE) {
        const auto* r = reinterpret_cast<const EMRSETDIBITSTODEVICE*>(record);
        content->bitmaps.push_back({r->xDest, r->yDest, r->xDest + r->cxSrc, r->yDest + r->cySrc});
        EmfBitmap b;
        b.dest = content->bitmaps.back();
        b.source = {r->xSrc, r->ySrc, r->xSrc + r->cxSrc, r->ySrc + r->cySrc};
        if (r->offBmiSrc && r->cbBmiSrc >= sizeof(BITMAPINFOHEADER)) {
            const auto* bih = reinterpret_cast<const BITMAPINFOHEADER*>(reinterpret_cast<const BYTE*>(record) + r->offBmiSrc);
            b.sourceWidth = bih->biWidth;
            b.sourceHeight = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
        }
        content->paints.push_back(b);
    }
    return 1;
}

// Closes the metafile context and lists its content.
inline EmfContent CloseEmf(HDC emfDc)
{
    EmfContent content;
    HENHMETAFILE emf = ::CloseEnhMetaFile(emfDc);
    if (!emf) return content;
    ::EnumEnhMetaFile(nullptr, emf, CollectRecord, &content, nullptr);
    ::DeleteEnhMetaFile(emf);
    return content;
}

}  // namespace emfcapture
