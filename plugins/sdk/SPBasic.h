// The plug-in services both host applications share: error codes, the plug-in reference and
// the basic suite through which every other suite is acquired. Our own minimal declarations,
// limited to what the two plug-ins call.
#pragma once
#include <cstdint>

typedef int32_t ASErr;
typedef struct SPPlugin* SPPluginRef;

// Four-character codes are 32-bit values whose first character is the high byte: 'STOP' is
// 0x53544F50.
constexpr ASErr FourCharCode(char a, char b, char c, char d)
{
    return static_cast<ASErr>(static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24 |
                              static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8 |
                              static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

constexpr ASErr kNoErr = 0;
constexpr ASErr kCanceledErr = FourCharCode('S', 'T', 'O', 'P');      // the user cancelled
constexpr ASErr kOutOfMemoryErr = FourCharCode('!', 'M', 'E', 'M');
constexpr ASErr kUnhandledMsgErr = FourCharCode('!', 'M', 'S', 'G');  // message not handled
constexpr ASErr kCantHappenErr = FourCharCode('C', 'A', 'N', 'T');
constexpr ASErr kSuiteNotFoundErr = FourCharCode('S', '!', 'F', 'd');

// Acquires and releases the host's suites by name and version. A suite is a table of function
// pointers that stays valid until it is released.
struct SPBasicSuite {
    ASErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    ASErr (*ReleaseSuite)(const char* name, int32_t version);
};

// The header of every message a vector-editor host sends to a plug-in.
struct SPMessageData {
    int32_t SPCheck;          // kSPValidSPMessageData when the record is genuine
    SPPluginRef self;         // this plug-in, as the host knows it
    void* globals;            // the plug-in's own data, kept by the host between messages
    SPBasicSuite* basic;
};
constexpr int32_t kSPValidSPMessageData = FourCharCode('S', 'P', 'C', 'K');
