/*
 * Turns the payload at the end of an installer file into the g_package state. LoadInstallPayload
 * finds the module's own path and passes it to LoadInstallPayloadFromFile, which locates the
 * compressed block through the offset in the file's last four bytes, inflates it and splits the
 * body into header texts and an icon list. The header is read through a bounded cursor, the readme
 * and licence are cut down to the user's language, and each icon file gets preview bitmaps. All
 * that is kept is copied out of the body, so FreeInstallState owns every release; it also runs
 * before each load and after a failed header.
 */
#include "installer/PayloadReader.h"
#include <zlib.h>
#include <cstring>
#include <vector>

InstallPackage g_package;

namespace {

// Payloads are icon libraries: anything beyond this is damaged or hostile.
const DWORD kMaxBody = 512u * 1024 * 1024;
// Together with the accepted bit depths this keeps the size sums in DrawIconImage far below 32
// bits: the largest image needs about 4 MB.
const DWORD kMaxImageSide = 1024;
// 0 means no override, so the system language counts.
int g_languageOverride = 0;

// The zero fill is relied on: ReadCountedText gets its terminator from it. A request for 0 bytes
// still allocates one, so null can only mean failure.
void* Alloc(size_t n) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, n ? n : 1); }
void Free(void* p)
{
    if (p) HeapFree(GetProcessHeap(), 0, p);
}

// A bounded little-endian cursor over a byte span: reads fail instead of running past the end.
struct Cursor {
    const BYTE* p;
    DWORD size;
    DWORD pos;
    bool U32(DWORD& v)
    {
        // pos never passes size, so the subtraction cannot wrap, while a test of pos + n against
        // size could overflow on a huge n.
        if (size - pos < 4) return false;
        v = p[pos] | p[pos + 1] << 8 | p[pos + 2] << 16 | static_cast<DWORD>(p[pos + 3]) << 24;
        pos += 4;
        return true;
    }
    // Hands out a pointer into the span, not a copy; it is valid only as long as the underlying
    // buffer.
    bool Bytes(DWORD n, const BYTE*& out)
    {
        if (size - pos < n) return false;
        out = p + pos;
        pos += n;
        return true;
    }
};

DWORD ReadU32At(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }

// A counted text: u32 byte length, then the UTF-16 text; always returned NUL-terminated.
WCHAR* ReadCountedText(Cursor& c, bool* ok)
{
    // ok is only ever set to false, so the caller must start it at true. On failure nothing is
    // left allocated.
    DWORD n = 0;
    const BYTE* bytes = nullptr;
    if (!c.U32(n) || !c.Bytes(n, bytes)) {
        *ok = false;
        return nullptr;
    }
    // An odd byte length loses its last byte: n = 5 allocates 3 characters and copies 4 bytes, and
    // the third character stays 0 as the terminator.
    WCHAR* text = static_cast<WCHAR*>(Alloc((n / 2 + 1) * sizeof(WCHAR)));
    if (!text) {
        *ok = false;
        return nullptr;
    }
    memcpy(text, bytes, n & ~1u);
    return text;
}

// Folds only A to Z, so the result does not depend on the locale. Both sides must hold at least n
// characters, as the vectors compared here carry no terminator.
bool EqualsNoCase(const WCHAR* a, const WCHAR* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        WCHAR x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<WCHAR>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<WCHAR>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Matched by position with kLanguageCodes; both tables must change together.
const wchar_t* const kLanguageWords[25] = {
    L"english", L"french", L"italian", L"spanish", L"german", L"czech", L"dutch", L"norwegian",
    L"finnish", L"danish", L"portuguese", L"russian", L"swedish", L"chinese", L"bulgarian", L"greek",
    L"hebrew", L"hungarian", L"japanese", L"korean", L"polish", L"serbian", L"slovak", L"slovenian",
    L"ukrenian"};
// language codes in the order of the words above (there is no code 15)
const int kLanguageCodes[25] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};

// The language code a directive ("#if<word>" or "#ifdef<word>", blanks removed) opens, or 0.
int DirectiveLanguage(const std::vector<WCHAR>& d)
{
    size_t prefix = 0;
    // The longer word goes first: "#if" also matches "#ifdeffrench" and would leave "deffrench",
    // which is no language.
    if (d.size() >= 6 && EqualsNoCase(d.data(), L"#ifdef", 6))
        prefix = 6;
    else if (d.size() >= 3 && EqualsNoCase(d.data(), L"#if", 3))
        prefix = 3;
    else
        return 0;
    for (int i = 0; i < 25; ++i) {
        size_t n = wcslen(kLanguageWords[i]);
        // Only the start has to match, so "#ifdef French (Canada)", which arrives as
        // "#ifdefFrench(Canada)", still gives code 2.
        if (d.size() - prefix >= n && EqualsNoCase(d.data() + prefix, kLanguageWords[i], n)) return kLanguageCodes[i];
    }
    return 0;
}

// Draws one ICO image record (40-byte header) into a 32-bit bitmap over the window background;
// returns null when the record is not usable. size bounds every read.
HBITMAP DrawIconImage(const BYTE* img, DWORD size, int* width, int* height, int* bits)
{
    if (size < 40 || ReadU32At(img) != 40) return nullptr;
    LONG w = static_cast<LONG>(ReadU32At(img + 4));
    LONG h2 = static_cast<LONG>(ReadU32At(img + 8));
    int bc = img[14] | img[15] << 8;
    // An icon record stores twice the image height, as the colour rows are followed by the rows of
    // the mask.
    LONG h = h2 / 2;
    if (w <= 0 || h <= 0 || static_cast<DWORD>(w) > kMaxImageSide || static_cast<DWORD>(h) > kMaxImageSide) return nullptr;
    if (bc != 1 && bc != 4 && bc != 8 && bc != 24 && bc != 32) return nullptr;
    // The palette is taken as full, whatever the header says about used colours; thus an index
    // from a pixel can never point past it.
    DWORD colours = bc <= 8 ? (1u << bc) : 0;
    // Rows are padded to 4 bytes: 17 pixels at 4 bits are 68 bits, which makes 3 DWORDs or 12
    // bytes.
    DWORD stride = ((static_cast<DWORD>(w) * bc + 31) / 32) * 4;
    DWORD maskStride = ((static_cast<DWORD>(w) + 31) / 32) * 4;
    // A 16 x 16 image at 4 bits needs 40 + 64 + 128 + 64 = 296 bytes. The mask must be present
    // even at 32 bits, where the alpha byte is used instead of it.
    DWORD need = 40 + colours * 4 + stride * h + maskStride * h;
    if (need > size) return nullptr;
    const BYTE* table = img + 40;
    const BYTE* xorRows = table + colours * 4;
    const BYTE* andRows = xorRows + stride * h;

    COLORREF back = GetSysColor(COLOR_WINDOW);
    // Blue, green, red, the order of the stored pixels and of c below.
    const int bg[3] = {GetBValue(back), GetGValue(back), GetRValue(back)};
    std::vector<DWORD> px(static_cast<size_t>(w) * h);
    for (LONG y = 0; y < h; ++y) {   // bottom-up rows, as stored
        const BYTE* row = xorRows + stride * y;
        const BYTE* mrow = andRows + maskStride * y;
        for (LONG x = 0; x < w; ++x) {
            BYTE c[3] = {0, 0, 0};
            int a = 255;
            if (bc == 32) {
                c[0] = row[x * 4];
                c[1] = row[x * 4 + 1];
                c[2] = row[x * 4 + 2];
                a = row[x * 4 + 3];
            } else {
                if (bc == 24) {
                    c[0] = row[x * 3];
                    c[1] = row[x * 3 + 1];
                    c[2] = row[x * 3 + 2];
                } else {
                    // Within a byte the leftmost pixel sits in the highest bits: at 4 bits an even
                    // x takes the upper half, at 1 bit x = 0 takes bit 7.
                    DWORD index = bc == 8 ? row[x] : bc == 4 ? (x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4)
                                                             : (row[x / 8] >> (7 - x % 8)) & 1;
                    const BYTE* e = table + index * 4;
                    c[0] = e[0];
                    c[1] = e[1];
                    c[2] = e[2];
                }
                bool masked = (mrow[x / 8] >> (7 - x % 8)) & 1;
                if (masked) {
                    if (c[0] | c[1] | c[2])
                        c[0] = c[1] = c[2] = 0;   // inverting pixels show black
                    else
                        a = 0;
                }
            }
            DWORD v = 0;
            // Mixes each channel with the window colour by alpha: with a = 128, black on a white
            // window gives 127 * 255 / 255 = 127. The bitmap is therefore opaque and keeps the
            // window colour of the moment it was made.
            for (int k = 0; k < 3; ++k) v |= static_cast<DWORD>(((255 - a) * bg[k] + a * c[k]) / 255) << (8 * k);
            px[static_cast<size_t>(y) * w + x] = v;
        }
    }
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A positive height declares the rows bottom-up, matching the order in which px was filled.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    if (bmp) SetDIBits(screen, bmp, 0, h, px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    *width = w;
    *height = h;
    *bits = bc;
    return bmp;
}

// Previews of every usable image of the ICO file in data[0..size).
PreviewImage* BuildPreviews(const BYTE* data, DWORD size)
{
    // Walks the ICO directory: a 6-byte header with the count at byte 4, then 16-byte entries with
    // the image offset at byte 12. Size and depth come from the image record, not from the entry.
    // Unusable images, such as PNG ones, are skipped; null means none was left.
    if (size < 6) return nullptr;
    int count = data[4] | data[5] << 8;
    PreviewImage* first = nullptr;
    PreviewImage** tail = &first;
    for (int i = 0; i < count; ++i) {
        DWORD entry = 6 + 16 * static_cast<DWORD>(i);
        if (entry + 16 > size) break;
        DWORD offset = ReadU32At(data + entry + 12);
        if (offset >= size) continue;
        int w = 0, h = 0, bits = 0;
        // The entry's own length field is ignored; the rest of the data is the bound.
        HBITMAP bmp = DrawIconImage(data + offset, size - offset, &w, &h, &bits);
        if (!bmp) continue;
        PreviewImage* p = new PreviewImage;
        p->width = w;
        p->height = h;
        p->bitCount = bits;
        p->bitmap = bmp;
        *tail = p;
        tail = &p->next;
    }
    return first;
}

void FreeItems(IconItem* item)
{
    // Releases a whole chain, so a single item may be passed only while it is not linked to
    // others. Names and data come from Alloc, items and previews from new, and each goes back the
    // same way.
    while (item) {
        IconItem* next = item->next;
        for (PreviewImage* p = item->previews; p;) {
            PreviewImage* pn = p->next;
            if (p->bitmap) DeleteObject(p->bitmap);
            delete p;
            p = pn;
        }
        Free(item->name);
        Free(item->data);
        delete item;
        item = next;
    }
}

}  // namespace

int UserLanguageCode()
{
    if (g_languageOverride) return g_languageOverride;
    // The cases are Windows primary language ids. Id 26 is shared by Serbian, Croatian and
    // Bosnian, so all three get the Serbian code; any language not listed gets English.
    switch (PRIMARYLANGID(GetUserDefaultLangID())) {
    case 4: return LANG_CODE_CHINESE;
    case 7: return LANG_CODE_GERMAN;
    case 12: return LANG_CODE_FRENCH;
    case 19: return LANG_CODE_DUTCH;
    case 25: return LANG_CODE_RUSSIAN;
    case 26: return LANG_CODE_SERBIAN;
    default: return LANG_CODE_ENGLISH;
    }
}

// Passing 0 returns to the system language.
void SetUserLanguageCodeForTesting(int code) { g_languageOverride = code; }

// The block is a u32 with the inflated size, followed by a zlib stream. The caller frees the
// result; bodySize may be null.
BYTE* InflatePayload(const BYTE* block, DWORD length, DWORD* bodySize)
{
    if (!block || length < 4) return nullptr;
    DWORD u = ReadU32At(block);
    // Checked before the allocation, so a damaged size cannot demand gigabytes.
    if (u > kMaxBody) return nullptr;
    BYTE* body = static_cast<BYTE*>(Alloc(static_cast<size_t>(u) + 10));
    if (!body) return nullptr;
    uLongf out = u;
    int rc = uncompress(body, &out, block + 4, length - 4);
    // A stream that ends early is refused too: the result must fill exactly the announced size.
    if (rc != Z_OK || out != u) {
        Free(body);
        return nullptr;
    }
    if (bodySize) *bodySize = u;
    return body;
}

// Each record is a counted name, an image count, a data length and the data. Records read before a
// damaged one are kept, so the result may be shorter than the count at the front.
IconItem* ReadPayloadFileList(const BYTE* list, DWORD size)
{
    Cursor c{list, size, 0};
    DWORD n = 0;
    if (!c.U32(n)) return nullptr;
    IconItem* first = nullptr;
    IconItem** tail = &first;
    for (DWORD i = 0; i < n; ++i) {
        bool ok = true;
        WCHAR* name = ReadCountedText(c, &ok);
        DWORD images = 0, d = 0;
        const BYTE* bytes = nullptr;
        if (!ok || !c.U32(images) || !c.U32(d) || !c.Bytes(d, bytes)) {
            Free(name);
            break;   // the list ends at the first record that does not fit the body
        }
        BYTE* data = static_cast<BYTE*>(Alloc(d));
        if (!data) {
            Free(name);
            break;
        }
        // Copied because the caller frees the body once the list is built.
        memcpy(data, bytes, d);
        IconItem* item = new IconItem;
        item->name = name;
        item->imageCount = images;
        item->data = data;
        item->dataSize = d;
        item->mac = d >= 4 && memcmp(data, "icns", 4) == 0;
        if (item->mac) {
            // For "icns" data the u32 at byte 4 is taken as the length of ICO data that starts at
            // byte 8; with d = 1000 it may be at most 992.
            DWORD p = d >= 8 ? ReadU32At(data + 4) : 0;
            if (p <= d - 8) item->previews = BuildPreviews(data + 8, p);
        } else {
            item->previews = BuildPreviews(data, d);
        }
        // An item without a drawable image is dropped before it is linked, and reading goes on
        // with the next record.
        if (!item->previews) {
            FreeItems(item);
            continue;
        }
        *tail = item;
        tail = &item->next;
    }
    return first;
}

// Rewrites the text in place, keeping what lies outside language blocks and inside those of the
// user's language. For a German user "#ifdef French", "Bonjour", "#endif", "Hello" on four lines
// leaves only "Hello".
void FilterLanguageBlocks(WCHAR* text)
{
    if (!text) return;
    const int user = UserLanguageCode();
    std::vector<WCHAR> out;
    int block = 0;
    for (const WCHAR* p = text; *p;) {
        if (*p != '#') {
            if (block == 0 || block == user) out.push_back(*p);
            ++p;
            continue;
        }
        // a directive runs to the end of the line; blanks do not count
        const WCHAR* q = p;
        std::vector<WCHAR> d;
        while (*q && *q != '\n') {
            // The cap only limits memory; a directive and its language word are far shorter than
            // 255 characters.
            if (*q != ' ' && *q != '\t' && *q != '\r' && d.size() < 255) d.push_back(*q);
            ++q;
        }
        int lang = DirectiveLanguage(d);
        if (d.size() >= 6 && EqualsNoCase(d.data(), L"#endif", 6)) {
            block = 0;
        } else if (lang) {
            // Blocks do not nest: a new opening line replaces the current language, and a single
            // "#endif" returns to the common text.
            block = lang;
        } else {
            ++p;   // not a directive: only the "#" goes
            continue;
        }
        p = *q ? q + 1 : q;   // the directive line goes with its line feed
    }
    out.push_back(0);
    memcpy(text, out.data(), out.size() * sizeof(WCHAR));   // never longer than the original
}

int LoadInstallPayloadFromFile(LPCWSTR path)
{
    // Drops the previous package first, so a failed load leaves an empty one rather than a stale
    // one.
    FreeInstallState();
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 0;
    LARGE_INTEGER fileSize;
    BYTE* block = nullptr;
    DWORD length = 0;
    // 12 bytes hold the least possible: a length word, a 4-byte block and the trailing offset. The
    // upper limit keeps every position positive in the signed distance SetFilePointer takes.
    bool ok = GetFileSizeEx(f, &fileSize) && fileSize.QuadPart >= 12 && fileSize.QuadPart < 0x7FFFFFFF;
    if (ok) {
        DWORD size = static_cast<DWORD>(fileSize.QuadPart), got = 0;
        BYTE word[4];
        ok = SetFilePointer(f, size - 4, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
             ReadFile(f, word, 4, &got, nullptr) && got == 4;
        DWORD s = ok ? ReadU32At(word) : 0;
        // The last four bytes give the position s of the length word, with the block right behind
        // it. In a file of 1000 bytes with s = 600 the block may have 392 bytes, 604 to 995, just
        // before the offset at 996.
        ok = ok && s <= size - 8 && SetFilePointer(f, s, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
             ReadFile(f, word, 4, &got, nullptr) && got == 4;
        length = ok ? ReadU32At(word) : 0;
        // the block and the trailing offset must lie inside the file
        ok = ok && length >= 4 && length <= size - s - 8;
        if (ok) block = static_cast<BYTE*>(Alloc(length));
        ok = ok && block && ReadFile(f, block, length, &got, nullptr) && got == length;
    }
    CloseHandle(f);
    DWORD bodySize = 0;
    BYTE* body = ok ? InflatePayload(block, length, &bodySize) : nullptr;
    Free(block);
    if (!body) return 0;

    Cursor c{body, bodySize, 0};
    DWORD h = 0, fsize = 0;
    // The body is two sizes, the header and the file list. The tests run in this order so that no
    // subtraction wraps: for a body of 100 bytes and h = 40, fsize may be at most 52.
    ok = c.U32(h) && c.U32(fsize) && h <= bodySize - 8 && fsize <= bodySize - 8 - h;
    if (ok) {
        // A cursor of its own confines the texts to the header, so a bad length cannot reach into
        // the file list.
        Cursor hc{body + 8, h, 0};
        const BYTE* reserved = nullptr;
        g_package.title = ReadCountedText(hc, &ok);
        ok = ok && hc.U32(g_package.reserved) && hc.Bytes(8, reserved);
        if (ok) memcpy(g_package.reserved8, reserved, 8);
        // The order is that of the stored texts. After the first failure the rest are left unread,
        // and FreeInstallState below releases those already taken.
        WCHAR** texts[] = {&g_package.copyright, &g_package.author, &g_package.web,
                           &g_package.comment, &g_package.readme, &g_package.licence};
        for (WCHAR** t : texts)
            if (ok) *t = ReadCountedText(hc, &ok);
    }
    if (ok) {
        FilterLanguageBlocks(g_package.readme);
        FilterLanguageBlocks(g_package.licence);
        if (!g_package.title[0]) {
            Free(g_package.title);
            const WCHAR def[] = L"Icon Library Installation";
            g_package.title = static_cast<WCHAR*>(Alloc(sizeof def));
            if (g_package.title) memcpy(g_package.title, def, sizeof def);
        }
        g_package.fileListSize = fsize;
        g_package.items = ReadPayloadFileList(body + 8 + h, fsize);
        // Counts the items that were kept, which can be fewer than the list announces.
        for (IconItem* i = g_package.items; i; i = i->next) ++g_package.itemCount;
    }
    Free(body);
    if (!ok) FreeInstallState();
    return ok ? 1 : 0;
}

int LoadInstallPayload(HINSTANCE instance)
{
    WCHAR path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameW(instance, path, MAX_PATH);
    // A path that was cut off is reported as the full buffer size, so it is refused instead of
    // opening a wrong file.
    if (!n || n >= MAX_PATH) return 0;
    return LoadInstallPayloadFromFile(path);
}

// Also deletes the preview bitmaps, so nothing may still use a pointer or bitmap taken from
// g_package.
void FreeInstallState()
{
    WCHAR** texts[] = {&g_package.title, &g_package.copyright, &g_package.author, &g_package.web,
                       &g_package.comment, &g_package.readme, &g_package.licence};
    for (WCHAR** t : texts) {
        Free(*t);
        *t = nullptr;
    }
    FreeItems(g_package.items);
    g_package = InstallPackage();
}
