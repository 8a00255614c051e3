// The hand-over of an image from a host plug-in to the main program: the transfer file
// "zvps00001.zvp" in the folder "zvpstmp" of the user's temporary folder, and the wake-up or
// start of the main program. Shared by the two plug-ins; ANSI system calls, English messages.
//
// Transfer file, little-endian:
//   char magic[4]   "ZVPS"
//   u32  width      1..4096
//   u32  height     1..4096
//   u32  bytes per pixel (always 4 here)
//   rows top first, each pixel R, G, B, A (255 = opaque)
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

constexpr uint32_t kTransferMaxSide = 4096;   // the largest side the main program accepts
constexpr uint32_t kTransferBytesPerPixel = 4;

// How a plug-in shows its messages.
struct TransferUi {
    const char* caption;
    HWND owner;           // the host's window, or null
    UINT locateStyle;     // style of the "installation folder" message
    UINT fileStyle;       // style of the file messages
};

// Where the main program is: its window when it runs, else its executable.
struct MainProgram {
    HWND window = nullptr;
    char exePath[MAX_PATH] = {};
};

// App Paths keys under HKEY_LOCAL_MACHINE. The main program is a 32-bit program whose installer
// writes the 32-bit view; both views are looked at, the plug-in's own key first.
extern const char kAppPathsKey[];        // the 64-bit view's key
extern const char kAppPathsKeyWow64[];   // the 32-bit view seen from a 64-bit process

// Finds the main window (class "QVOrvantaClass"), else the main program's executable through
// its App Paths entry. Shows the message and returns false when neither is found.
bool LocateMainProgram(const char* appPathsKey, const TransferUi& ui, MainProgram& out);

// Brings the window found by LocateMainProgram to the front (restored when minimised), or
// starts the program with the transfer file's path.
void WakeOrStartMainProgram(const MainProgram& program, const char* transferPath);

// True when a picture of this size can be transferred; else shows why and returns false.
bool CheckTransferSize(int64_t width, int64_t height, const TransferUi& ui);

// Writes "zvps00001.zv" and, when complete, renames it to "zvps00001.zvp". Every step is
// checked: a failure shows its message and removes the partial file, so the main program
// never sees a damaged or half-written transfer.
class TransferFileWriter {
public:
    explicit TransferFileWriter(const TransferUi& ui) : m_ui(ui) {}
    ~TransferFileWriter() { Abandon(); }
    TransferFileWriter(const TransferFileWriter&) = delete;
    TransferFileWriter& operator=(const TransferFileWriter&) = delete;

    // Creates the folder when missing, deletes a leftover partial file and creates a new one.
    bool Create();
    bool WriteHeader(uint32_t width, uint32_t height, uint32_t bytesPerPixel);
    bool Write(const void* data, size_t size);
    // Flushes, closes, replaces any finished file and renames; the final path goes to out.
    bool Commit(char* finalPath, size_t finalPathSize);
    // Closes and deletes the partial file (no message).
    void Abandon();

private:
    void Fail(const char* message);

    TransferUi m_ui;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    char m_path[MAX_PATH] = {};      // of the partial file, once formed
    bool m_failed = false;
};

// The vector plug-in's writer. Source pixels are A, R, G, B, rows top-down, tightly packed.
// Cropped (fullPage false): a border of padding transparent pixels surrounds the picture.
// Full page: the picture is placed on a transparent page at column anchorX, with its rows
// counted up from the page's bottom by anchorY; pixels off the page are dropped. Returns true
// when the file was written and renamed (its path in finalPath); else the message was shown.
bool WriteTransferFile(const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                       int32_t bytesPerPixel, int32_t padding, bool fullPage, int32_t pageWidth,
                       int32_t pageHeight, int32_t anchorX, int32_t anchorY, char* finalPath,
                       size_t finalPathSize, const TransferUi& ui);
