#include "iconmodel/formats/Ani.h"
#include "common/ByteCursor.h"
#include "fx/File.h"
#include "iconmodel/formats/IcoCurObject.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/PackedDib.h"
#include "common/UserMessages.h"
#include <cstring>
#include <memory>
#include <string>
#include <vector>

IMPLEMENT_SERIAL(CAniObject, CObject, 2)

CString g_strAniTitle;
CString g_strAniArtist;

namespace {

constexpr DWORD kChunkHeaderSize = 8;
constexpr DWORD kAniHeaderSize = 36;   // nine u32
constexpr DWORD kAniFlagIcon = 1;
constexpr DWORD kMaxInfoText = 80;
// Animated cursors are small files; larger ones are refused before they are read.
constexpr ULONGLONG kMaxAniFileSize = 64u << 20;
// The pictures one file may make: a step sequence that repeats a large frame many times could
// otherwise ask for more memory than the machine has.
constexpr ULONGLONG kMaxPictureBytes = 512u << 20;

inline bool IsId(const BYTE* p, const char* id) { return memcmp(p, id, 4) == 0; }

enum class AniStatus { ok, invalid, outOfMemory };

// What the chunks of a file give, with the working tables made when "anih" is read.
struct AniContents {
    bool headerSeen = false;
    DWORD frames = 0, steps = 0;
    std::vector<DWORD> rates;            // per step
    std::vector<DWORD> sequence;         // per step: the frame shown
    std::vector<int> frameOfStep;        // per step: index into frameBlocks, -1 none
    std::vector<const BYTE*> frameData;  // the "icon" blocks read, by frame index
    std::vector<DWORD> frameSize;
    bool sequenceSeen = false;
    std::string title, artist;
};

class AniParser {
public:
    AniParser(const BYTE* data, size_t size, AniContents& out) : m_data(data), m_size(size), m_out(out) {}

    AniStatus Parse()
    {
        if (m_size < 12 || !IsId(m_data, "RIFF") || !IsId(m_data + 8, "ACON")) return AniStatus::invalid;
        const CByteCursor file(m_data, m_size);
        size_t at = 12;
        try {
            while (m_size - at >= kChunkHeaderSize) {
                const BYTE* chunk = m_data + at;
                const DWORD size = file.U32At(at + 4);
                const size_t body = at + kChunkHeaderSize;
                if (size > m_size - body) return AniStatus::invalid;   // the chunk is not all there
                if (!ReadChunk(chunk, m_data + body, size)) return AniStatus::invalid;
                at = body + size + (size & 1);   // odd sizes are followed by a pad byte
                if (at > m_size) at = m_size;     // a missing last pad byte ends the chunks
            }
        } catch (const std::bad_alloc&) {
            return AniStatus::outOfMemory;
        }
        MatchStepsToFrames();
        return AniStatus::ok;
    }

private:
    // Each step shows the frame its sequence entry names (the step's own number without a
    // sequence), wherever the frames and the sequence stand in the file; one pass over the steps.
    void MatchStepsToFrames()
    {
        const size_t frames = m_out.frameData.size();
        for (DWORD s = 0; s < m_out.steps; ++s)
            m_out.frameOfStep[s] = m_out.sequence[s] < frames ? static_cast<int>(m_out.sequence[s]) : -1;
    }

    bool ReadChunk(const BYTE* chunk, const BYTE* body, DWORD size)
    {
        if (IsId(chunk, "anih")) return ReadHeader(body, size);
        if (IsId(chunk, "rate")) return ReadTable(body, size, m_out.rates);
        if (IsId(chunk, "seq ")) {
            if (!ReadTable(body, size, m_out.sequence)) return false;
            m_out.sequenceSeen = true;
            return true;
        }
        if (IsId(chunk, "LIST") && size >= 4) {
            if (IsId(body, "fram")) return ReadFrames(body + 4, size - 4);
            if (IsId(body, "INFO")) return ReadInfo(body + 4, size - 4);
        }
        return true;   // skipped
    }

    // The working tables are made here; the counts are bounded by the bytes left in the file:
    // every frame needs at least a sub-chunk header, every step a table entry or a frame.
    bool ReadHeader(const BYTE* body, DWORD size)
    {
        if (m_out.headerSeen || size < kAniHeaderSize) return false;
        const CByteCursor header(body, size);
        DWORD frames = header.U32At(4), steps = header.U32At(8);
        const DWORD defaultRate = header.U32At(28), flags = header.U32At(32);
        if (!(flags & kAniFlagIcon) || frames == 0) return false;
        const size_t left = m_size - static_cast<size_t>(body + size - m_data);
        if (frames > left / kChunkHeaderSize) frames = static_cast<DWORD>(left / kChunkHeaderSize);
        const size_t maxSteps = frames > left / 4 ? frames : left / 4;
        if (steps > maxSteps) steps = static_cast<DWORD>(maxSteps);
        m_out.headerSeen = true;
        m_out.frames = frames;
        m_out.steps = steps;
        m_out.rates.assign(steps, defaultRate);
        m_out.sequence.resize(steps);
        for (DWORD s = 0; s < steps; ++s) m_out.sequence[s] = s;
        m_out.frameOfStep.assign(steps, -1);
        m_out.frameData.reserve(frames);
        m_out.frameSize.reserve(frames);
        return true;
    }

    // "rate" and "seq ": entries past the step count are ignored.
    bool ReadTable(const BYTE* body, DWORD size, std::vector<DWORD>& table)
    {
        if (!m_out.headerSeen) return false;
        const size_t count = size / 4 < table.size() ? size / 4 : table.size();
        const CByteCursor values(body, size);
        for (size_t i = 0; i < count; ++i) table[i] = values.U32At(4 * i);
        return true;
    }

    // Walks the sub-chunks of a list; each must lie inside it.
    template <class F>
    bool ForEachSubChunk(const BYTE* list, DWORD size, F visit)
    {
        const CByteCursor chunks(list, size);
        DWORD at = 0;
        while (size - at >= kChunkHeaderSize) {
            const BYTE* sub = list + at;
            const DWORD subSize = chunks.U32At(at + 4);
            if (subSize > size - at - kChunkHeaderSize) return false;
            if (!visit(sub, sub + kChunkHeaderSize, subSize)) return false;
            const DWORD next = at + kChunkHeaderSize + subSize + (subSize & 1);
            at = next < size ? next : size;
        }
        return true;
    }

    bool ReadFrames(const BYTE* list, DWORD size)
    {
        if (!m_out.headerSeen) return false;
        return ForEachSubChunk(list, size, [this](const BYTE* sub, const BYTE* body, DWORD subSize) {
            if (!IsId(sub, "icon") || m_out.frameData.size() >= m_out.frames) return true;   // extra frames are ignored
            m_out.frameData.push_back(body);
            m_out.frameSize.push_back(subSize);
            return true;
        });
    }

    bool ReadInfo(const BYTE* list, DWORD size)
    {
        return ForEachSubChunk(list, size, [this](const BYTE* sub, const BYTE* body, DWORD subSize) {
            std::string* text = IsId(sub, "INAM") ? &m_out.title : IsId(sub, "IART") ? &m_out.artist : nullptr;
            if (text) {
                DWORD length = subSize < kMaxInfoText ? subSize : kMaxInfoText;
                const void* end = memchr(body, 0, length);
                if (end) length = static_cast<DWORD>(static_cast<const BYTE*>(end) - body);
                text->assign(reinterpret_cast<const char*>(body), length);
            }
            return true;
        });
    }

    const BYTE* m_data;
    size_t m_size;
    AniContents& m_out;
};

// Reads the whole file; false when it cannot be read or is too large to be an animated cursor.
bool ReadAniBytes(const CString& path, std::vector<BYTE>& bytes)
{
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
        const ULONGLONG length = file.GetLength();
        if (length > kMaxAniFileSize) return false;
        bytes.resize(static_cast<size_t>(length));
        return length == 0 || file.Read(bytes.data(), static_cast<UINT>(length)) == length;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return false;
}

void ShowOutOfMemory()
{
    ReportUserMessageText(u"Fatal error|Out of memory to perform operation.", MB_OK | MB_ICONERROR);
}

CString FromAnsi(const std::string& text)
{
    if (text.empty()) return CString();
    const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return CString();
    std::u16string wide(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return CString(wide.c_str());
}

// A frame decoded once, with the hotspot of its first directory entry.
struct DecodedFrame {
    bool tried = false;
    ViewerIconImage image;
    int hotspotX = 0, hotspotY = 0;
};

bool DecodeFrame(const BYTE* data, DWORD size, DecodedFrame& frame)
{
    frame.tried = true;
    const CByteCursor ico(data, size);
    if (size < kIcoHeaderSize + kIcoEntrySize || ico.U16At(4) == 0) return false;
    const size_t entry = kIcoHeaderSize;
    frame.hotspotX = ico.U16At(entry + 4);   // planes field
    frame.hotspotY = ico.U16At(entry + 6);   // bit-count field
    const DWORD offset = ico.U32At(entry + 12);
    if (offset >= size) return false;
    return DecodeViewerIconImage(data + offset, size - offset, ico.U32At(entry + 8), FALSE, frame.image) != FALSE;
}

// Makes the objects of every step that shows a frame; false when a frame cannot be decoded or
// the pictures would need more memory than one file may take.
bool MakeStepObjects(const AniContents& ani, std::vector<std::unique_ptr<CAniObject>>& objects)
{
    std::vector<DecodedFrame> decoded(ani.frameData.size());
    ULONGLONG pictureBytes = 0;
    for (DWORD s = 0; s < ani.steps; ++s) {
        const int f = ani.frameOfStep[s];
        if (f < 0) continue;
        DecodedFrame& frame = decoded[static_cast<size_t>(f)];
        if (!frame.tried) DecodeFrame(ani.frameData[f], ani.frameSize[f], frame);
        if (!frame.image.dib32) return false;
        pictureBytes += static_cast<ULONGLONG>(frame.image.width) * frame.image.height * 4;
        if (pictureBytes > kMaxPictureBytes) return false;
        HGLOBAL picture = CopyDibBlock(frame.image.dib32);
        if (!picture) return false;
        std::unique_ptr<CAniObject> object(new CAniObject);
        object->m_nWidth = frame.image.width;
        object->m_nHeight = frame.image.height;
        object->m_nBitCount = frame.image.bitCount;
        object->m_nHotspotX = frame.hotspotX;
        object->m_nHotspotY = frame.hotspotY;
        object->m_nRate = static_cast<int32_t>(ani.rates[s] & 0xFFFF);
        object->m_dib.SetDib(picture);
        object->m_dib.m_nFrameDelay = object->m_nRate;
        objects.push_back(std::move(object));
    }
    return true;
}

}  // namespace

int LoadAniFile(CString path, CObArray& frames)
{
    std::vector<BYTE> bytes;
    if (!ReadAniBytes(path, bytes)) return 0;
    AniContents ani;
    const AniStatus status = AniParser(bytes.data(), bytes.size(), ani).Parse();
    if (status == AniStatus::outOfMemory) ShowOutOfMemory();
    if (status != AniStatus::ok) return 0;
    std::vector<std::unique_ptr<CAniObject>> objects;
    try {
        if (!MakeStepObjects(ani, objects)) return 0;
        g_strAniTitle = FromAnsi(ani.title);
        g_strAniArtist = FromAnsi(ani.artist);
        for (auto& object : objects) {
            frames.Add(object.get());
            object.release();
        }
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory();
        return 0;
    }
    return static_cast<int>(objects.size());
}

int CountAniFrames(CString path)
{
    std::vector<BYTE> bytes;
    if (!ReadAniBytes(path, bytes)) return 0;
    AniContents ani;
    if (AniParser(bytes.data(), bytes.size(), ani).Parse() != AniStatus::ok) return 0;
    return static_cast<int>(ani.frameData.size());
}
