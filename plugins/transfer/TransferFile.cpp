/*
 * Hands a picture to the main program through a file in a temporary folder. WriteTransferFile
 * checks the sizes, builds the picture in memory and passes it to a TransferFileWriter, whose
 * Create, WriteHeader, Write and Commit must run in that order. The pixels go into a file with a
 * partial name, which Commit changes to the finished one as its last step. Once a write fails, the
 * writer refuses further steps until the next Create. LocateMainProgram yields either a window or
 * a path, and WakeOrStartMainProgram acts on whichever was found.
 */
#include "plugins/transfer/TransferFile.h"
#include <cstdio>
#include <cstring>
#include <new>

const char kAppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvanta.exe";
const char kAppPathsKeyWow64[] =
    "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvanta.exe";

namespace {

const char kMainWindowClass[] = "QVOrvantaClass";
const char kMainProgramFile[] = "Orvanta.exe";
// The trailing backslash lets Create append the file name without a separator.
const char kTransferFolder[] = "zvpstmp\\";
const char kTransferNameFormat[] = "zvps%05d.zv";   // the number is always 1
const char kFinishedSuffix[] = "p";

const char kMsgNotInstalled[] =
    "Unable to locate Quelvar Orvanta installation folder.\n"
    "Please launch Quelvar Orvanta and try again.\n"
    "If the problem persists, try to reinstall the application.\n\n"
    "Transfer Aborted.";
const char kMsgNoFolder[] = "Unable to create Temporary File Folder.\nTransfer Aborted.";
const char kMsgNoFile[] = "Unable to create Temporary File.\nTransfer Aborted.";
const char kMsgWriteFailed[] = "Unable to write Temporary File.\nTransfer Aborted.";
const char kMsgRenameFailed[] = "Unable to complete Temporary File.\nTransfer Aborted.";

// Formats into a fixed buffer; false when the text did not fit.
template <size_t N, typename... Args>
bool Format(char (&out)[N], const char* format, Args... args)
{
    // snprintf returns the length the full text needs, without the terminator, so n equal to N
    // already means truncation: 259 characters fit a MAX_PATH buffer of 260, 260 do not.
    int n = std::snprintf(out, N, format, args...);
    return n >= 0 && static_cast<size_t>(n) < N;
}

bool FileExistsA(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The App Paths entry's "Path" value plus "\Orvanta.exe", when that file exists.
bool ReadAppPath(const char* key, REGSAM view, char (&exePath)[MAX_PATH])
{
    HKEY hkey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | view, &hkey) != ERROR_SUCCESS)
        return false;
    char folder[MAX_PATH] = {};
    DWORD type = 0, size = sizeof folder;
    LONG rc = RegQueryValueExA(hkey, "Path", nullptr, &type, reinterpret_cast<BYTE*>(folder), &size);
    RegCloseKey(hkey);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    // the value need not end with a terminator
    if (size >= sizeof folder && folder[sizeof folder - 1] != '\0') return false;
    // size now holds the number of bytes stored, so the terminator goes right behind them. A value
    // that fills all 260 bytes got this far only because its last byte is already zero, and that
    // byte is simply written again.
    folder[size < sizeof folder ? size : sizeof folder - 1] = '\0';
    if (type == REG_EXPAND_SZ) {
        char expanded[MAX_PATH];
        // The returned count includes the terminator, so copying n bytes keeps the string closed;
        // a count above the buffer size means the expansion did not fit.
        DWORD n = ExpandEnvironmentStringsA(folder, expanded, sizeof expanded);
        if (n == 0 || n > sizeof expanded) return false;
        std::memcpy(folder, expanded, n);
    }
    size_t len = std::strlen(folder);
    if (len == 0) return false;
    // Accepts the folder with or without a final backslash: both "D:\Art" and "D:\Art\" give
    // "D:\Art\Orvanta.exe".
    const char* separator = folder[len - 1] == '\\' ? "" : "\\";
    return Format(exePath, "%s%s%s", folder, separator, kMainProgramFile) && FileExistsA(exePath);
}

}  // namespace

bool LocateMainProgram(const char* appPathsKey, const TransferUi& ui, MainProgram& out)
{
    out = MainProgram();
    // A running program wins over the registry; exePath then stays empty, and the window alone
    // tells WakeOrStartMainProgram what to do.
    out.window = FindWindowA(kMainWindowClass, nullptr);
    if (out.window) return true;

    // the plug-in's own key first, then the standard key in both registry views
    struct Lookup {
        const char* key;
        REGSAM view;
    };
    const Lookup lookups[] = {
        {appPathsKey, KEY_WOW64_64KEY},
        {kAppPathsKey, KEY_WOW64_32KEY},
        {kAppPathsKey, KEY_WOW64_64KEY},
    };
    // The first entry that names an existing file ends the search. A null appPathsKey just skips
    // the first lookup.
    for (const Lookup& l : lookups)
        if (l.key && ReadAppPath(l.key, l.view, out.exePath)) return true;

    // A lookup can fail after it has formed a path to a file that does not exist, so the leftover
    // text is cleared.
    out.exePath[0] = '\0';
    MessageBoxA(ui.owner, kMsgNotInstalled, ui.caption, ui.locateStyle);
    return false;
}

void WakeOrStartMainProgram(const MainProgram& program, const char* transferPath)
{
    if (program.window) {
        // While a modal dialog is open the main window is disabled, so the dialog is what must
        // come to the front. Without a popup the call returns the window itself.
        HWND popup = GetLastActivePopup(program.window);
        if (IsIconic(program.window)) ShowWindow(program.window, SW_RESTORE);
        SetForegroundWindow(popup ? popup : program.window);
        return;   // the main window's timer picks the file up
    }
    // both paths quoted, so blanks in either reach the program intact
    char commandLine[2 * MAX_PATH + 8];
    if (!Format(commandLine, "\"%s\" \"%s\"", program.exePath, transferPath)) return;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(program.exePath, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
        // Closing the handles only gives up our references; the started program keeps running.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

// The sides are 64-bit so that a padded size beyond the 32-bit range is still compared and shown
// correctly.
bool CheckTransferSize(int64_t width, int64_t height, const TransferUi& ui)
{
    if (width >= 1 && height >= 1 && width <= kTransferMaxSide && height <= kTransferMaxSide)
        return true;
    char text[256];
    Format(text,
           "The picture is %lld x %lld pixels; Quelvar Orvanta accepts 1 to %u pixels a side.\n"
           "Transfer Aborted.",
           static_cast<long long>(width), static_cast<long long>(height), kTransferMaxSide);
    MessageBoxA(ui.owner, text, ui.caption, ui.fileStyle);
    return false;
}

bool TransferFileWriter::Create()
{
    char folder[MAX_PATH];
    DWORD n = GetTempPathA(sizeof folder, folder);
    // When the buffer is too small, GetTempPathA returns the size it needs instead of failing with
    // 0, so both ends are tested. The next step reads folder[n - 1] only if this holds.
    bool ok = n > 0 && n < sizeof folder;
    char transferFolder[MAX_PATH];
    ok = ok && Format(transferFolder, "%s%s%s", folder, folder[n - 1] == '\\' ? "" : "\\",
                      kTransferFolder);
    if (ok) {
        DWORD attributes = GetFileAttributesA(transferFolder);
        // A missing folder is created; an ordinary file of the same name counts as a failure.
        if (attributes == INVALID_FILE_ATTRIBUTES)
            ok = CreateDirectoryA(transferFolder, nullptr) != FALSE;
        else
            ok = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    if (!ok) {
        MessageBoxA(m_ui.owner, kMsgNoFolder, m_ui.caption, m_ui.fileStyle);
        return false;
    }
    char name[32];
    if (!Format(name, kTransferNameFormat, 1) || !Format(m_path, "%s%s", transferFolder, name)) {
        m_path[0] = '\0';
        MessageBoxA(m_ui.owner, kMsgNoFile, m_ui.caption, m_ui.fileStyle);
        return false;
    }
    DeleteFileA(m_path);   // left over from an aborted transfer
    // a new file only: two writers never share one partial file
    m_file = CreateFileA(m_path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) {
        // With the path cleared, the destructor's Abandon leaves alone a file that another writer
        // may still have open under this fixed name.
        m_path[0] = '\0';   // not ours to delete
        MessageBoxA(m_ui.owner, kMsgNoFile, m_ui.caption, m_ui.fileStyle);
        return false;
    }
    m_failed = false;
    return true;
}

bool TransferFileWriter::WriteHeader(uint32_t width, uint32_t height, uint32_t bytesPerPixel)
{
    uint8_t header[16] = {'Z', 'V', 'P', 'S'};
    const uint32_t fields[3] = {width, height, bytesPerPixel};
    // Shifting out the low byte first gives little-endian fields whatever the machine's order: a
    // width of 300 (0x12C) is stored at offsets 4 to 7 as 2C 01 00 00.
    for (int f = 0; f < 3; ++f)
        for (int b = 0; b < 4; ++b) header[4 + f * 4 + b] = static_cast<uint8_t>(fields[f] >> (8 * b));
    return Write(header, sizeof header);
}

bool TransferFileWriter::Write(const void* data, size_t size)
{
    // After a failure this returns quietly, so the user sees one message and not one for every
    // later call.
    if (m_failed || m_file == INVALID_HANDLE_VALUE) return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB. A
        // short write counts as a failure too.
        DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(m_file, p, chunk, &written, nullptr) || written != chunk) {
            Fail(kMsgWriteFailed);
            return false;
        }
        p += chunk;
        size -= chunk;
    }
    return true;
}

bool TransferFileWriter::Commit(char* finalPath, size_t finalPathSize)
{
    if (m_failed || m_file == INVALID_HANDLE_VALUE) return false;
    // Flushed before the rename, so that write errors still held back by the system show up while
    // the file has its partial name.
    bool flushed = FlushFileBuffers(m_file) != FALSE;
    bool closed = CloseHandle(m_file) != FALSE;
    // Reset before any call to Fail, whose Abandon would otherwise close the same handle twice.
    m_file = INVALID_HANDLE_VALUE;
    if (!flushed || !closed) {
        Fail(kMsgWriteFailed);
        return false;
    }
    char done[MAX_PATH];
    // The caller's buffer is checked before the rename, so a transfer is not published when its
    // path cannot be returned.
    if (!Format(done, "%s%s", m_path, kFinishedSuffix) || std::strlen(done) >= finalPathSize) {
        Fail(kMsgRenameFailed);
        return false;
    }
    // a finished transfer the main program has not picked up yet is replaced
    DeleteFileA(done);
    if (!MoveFileExA(m_path, done, MOVEFILE_REPLACE_EXISTING)) {
        Fail(kMsgRenameFailed);
        return false;
    }
    // The partial name no longer belongs to this writer; left set, it would make the destructor
    // delete a file that another transfer has since created there.
    m_path[0] = '\0';
    std::memcpy(finalPath, done, std::strlen(done) + 1);
    return true;
}

void TransferFileWriter::Abandon()
{
    // The handle is closed before the delete, because the file was opened without delete sharing.
    // Both fields are reset, so a second call does nothing.
    if (m_file != INVALID_HANDLE_VALUE) {
        CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }
    if (m_path[0]) {
        DeleteFileA(m_path);
        m_path[0] = '\0';
    }
}

void TransferFileWriter::Fail(const char* message)
{
    m_failed = true;
    // Cleans up before the message box, which blocks until the user answers; the partial file is
    // gone by then.
    Abandon();
    MessageBoxA(m_ui.owner, message, m_ui.caption, m_ui.fileStyle);
}

namespace {

// A, R, G, B to R, G, B, A.
inline void ConvertPixel(const uint8_t* argb, uint8_t* rgba)
{
    rgba[0] = argb[1];
    rgba[1] = argb[2];
    rgba[2] = argb[3];
    rgba[3] = argb[0];
}

// Without memory for the whole picture: the source as it is, converted one row at a time.
bool WriteUnplaced(TransferFileWriter& file, const uint8_t* source, int32_t width, int32_t height)
{
    if (!file.WriteHeader(static_cast<uint32_t>(width), static_cast<uint32_t>(height), kTransferBytesPerPixel))
        return false;
    // One row of the largest width, 16384 bytes. The caller must have checked the width against
    // kTransferMaxSide, or the loop would run past the end.
    uint8_t row[kTransferMaxSide * kTransferBytesPerPixel];
    for (int32_t i = 0; i < height; ++i) {
        const uint8_t* s = source + static_cast<size_t>(i) * width * 4;
        for (int32_t j = 0; j < width; ++j) ConvertPixel(s + j * 4, row + j * 4);
        if (!file.Write(row, static_cast<size_t>(width) * 4)) return false;
    }
    return true;
}

}  // namespace

bool WriteTransferFile(const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                       int32_t bytesPerPixel, int32_t padding, bool fullPage, int32_t pageWidth,
                       int32_t pageHeight, int32_t anchorX, int32_t anchorY, char* finalPath,
                       size_t finalPathSize, const TransferUi& ui)
{
    // Dividing the size avoids an overflow in width * height * 4. For 100 x 50 pixels, 19999 bytes
    // give 4999, then 49 rows, which is less than 50 and is refused.
    if (!source || bytesPerPixel != 4 || width <= 0 || height <= 0 || (!fullPage && padding < 0) ||
        sourceSize / 4 / static_cast<size_t>(width) < static_cast<size_t>(height)) {
        MessageBoxA(ui.owner, kMsgWriteFailed, ui.caption, ui.fileStyle);
        return false;
    }
    // Held in 64 bits, so that adding the padding twice cannot overflow.
    const int64_t pad = fullPage ? 0 : padding;
    const int64_t outWidth = fullPage ? pageWidth : width + 2 * pad;
    const int64_t outHeight = fullPage ? pageHeight : height + 2 * pad;
    if (!CheckTransferSize(outWidth, outHeight, ui)) return false;

    const size_t outSize = static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight) * 4;
    uint8_t* out = new (std::nothrow) uint8_t[outSize]();   // transparent black
    // The fallback writes the source at its own size, without padding or page. On a full page the
    // source may be larger than the page just checked, so it needs its own check.
    if (!out && !CheckTransferSize(width, height, ui)) return false;

    TransferFileWriter file(ui);
    if (!file.Create()) {
        delete[] out;
        return false;
    }
    bool ok;
    if (!out) {
        ok = WriteUnplaced(file, source, width, height);
    } else {
        for (int64_t i = 0; i < height; ++i) {
            // cropped: shifted by the padding; full page: rows counted up from the page bottom
            const int64_t row = fullPage ? outHeight - (anchorY - i) - 1 : pad + i;
            if (row < 0 || row >= outHeight) continue;
            for (int64_t j = 0; j < width; ++j) {
                const int64_t column = fullPage ? anchorX + j : pad + j;
                if (column < 0 || column >= outWidth) continue;
                ConvertPixel(source + (i * width + j) * 4, out + (row * outWidth + column) * 4);
            }
        }
        ok = file.WriteHeader(static_cast<uint32_t>(outWidth), static_cast<uint32_t>(outHeight),
                              kTransferBytesPerPixel) &&
             file.Write(out, outSize);
        delete[] out;
    }
    // If any step failed, Commit is skipped and the writer's destructor removes what is left of
    // the partial file.
    return ok && file.Commit(finalPath, finalPathSize);
}
