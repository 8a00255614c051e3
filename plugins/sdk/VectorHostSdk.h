// The vector editor's plug-in interface as far as the transfer plug-in uses it: the messages
// the host sends (caller and selector names, message records) and the suites the plug-in
// acquires. Our own minimal declarations; every suite lists only the routines we call, in an
// order of our choosing, and the host that loads the plug-in supplies tables of this shape.
#pragma once
#include "plugins/sdk/SPBasic.h"

typedef double AIReal;
typedef int16_t AIBoolean16;
typedef struct ArtObject* AIArtHandle;
typedef struct FilterRec* AIFilterHandle;
typedef struct MenuItemRec* AIMenuItemHandle;
typedef struct MenuGroupRec* AIMenuGroup;
typedef struct NotifierRec* AINotifierHandle;
typedef struct LiveEffectRec* AILiveEffectHandle;
typedef struct DictionaryRec* AIDictionaryRef;
typedef struct DictKeyRec* AIDictKey;
// A relocatable block: a pointer to the block's current address.
typedef void** AIMdMemoryHandle;

// Rectangles in document points; the vertical axis points up, so top >= bottom.
struct AIRealRect {
    AIReal left, top, right, bottom;
};
struct AIRealPoint {
    AIReal h, v;
};
// Rectangles in raster pixels; the vertical axis points down.
struct AIRect {
    int32_t left, top, right, bottom;
};

// ----- message callers and selectors ------------------------------------------------------
#define kSPInterfaceCaller "SP Interface"
#define kSPInterfaceStartupSelector "Startup"
#define kSPInterfaceShutdownSelector "Shutdown"
#define kSPAccessCaller "SP Access"
#define kSPAccessReloadSelector "Reload"
#define kSPAccessUnloadSelector "Unload"
#define kCallerAIFilter "AI Filter"
#define kSelectorAIGetFilterParameters "AI Get Parameters"
#define kSelectorAIGoFilter "AI Go"
#define kCallerAIMenu "AI Menu"
#define kSelectorAIGoMenuItem "AI Go"
#define kCallerAINotify "AI Notifier"
#define kSelectorAINotify "AI Notify"
#define kCallerAILiveEffect "AI Live Effect"
#define kSelectorAIEditLiveEffectParameters "AI Live Effect Edit Parameters"
#define kSelectorAIGoLiveEffect "AI Live Effect Go Live"

#define kAIApplicationStartedNotifier "AI Application Started Notifier"
#define kAIApplicationShutdownNotifier "AI Application Shutdown Notifier"

// ----- message records ----------------------------------------------------------------------
struct SPInterfaceMessage {
    SPMessageData d;
};
struct SPAccessMessage {
    SPMessageData d;
};
// The filter's parameter block is a relocatable block the plug-in creates and the host keeps.
typedef AIMdMemoryHandle AIFilterParameters;
struct AIFilterMessage {
    SPMessageData d;
    AIFilterHandle filter;
    AIFilterParameters parameters;
};
struct AIMenuMessage {
    SPMessageData d;
    AIMenuItemHandle menuItem;
};
struct AINotifierMessage {
    SPMessageData d;
    AINotifierHandle notifier;
    const char* type;
    void* notifyData;
};
struct AILiveEffectEditParamMessage {
    SPMessageData d;
    AILiveEffectHandle effect;
    AIDictionaryRef parameters;
    void* context;            // handed back to the host when the parameters changed
};
struct AILiveEffectGoMessage {
    SPMessageData d;
    AILiveEffectHandle effect;
    AIDictionaryRef parameters;
    AIArtHandle art;
};

// ----- suites -------------------------------------------------------------------------------
#define kAIDocumentSuite "AI Document Suite"
constexpr int32_t kAIDocumentSuiteVersion = 21;
struct AIDocumentSuite {
    ASErr (*GetDocumentSize)(AIRealPoint* size);   // width and height in points
};

#define kAIMatchingArtSuite "AI Matching Art Suite"
constexpr int32_t kAIMatchingArtSuiteVersion = 7;
constexpr int16_t kAnyArt = -1;
struct AIMatchingArtSpec {
    int16_t type;             // kAnyArt or one art type
    int32_t whichAttr;        // attributes looked at (0: none)
    int32_t attr;             // their required values
};
struct AIMatchingArtSuite {
    // Each returns a new block of art handles that the caller disposes of with the memory suite.
    ASErr (*GetSelectedArt)(AIArtHandle*** store, int32_t* count);
    ASErr (*GetMatchingArt)(const AIMatchingArtSpec* specs, int16_t numSpecs, AIArtHandle*** store,
                            int32_t* count);
};

#define kAIArtSuite "AI Art Suite"
constexpr int32_t kAIArtSuiteVersion = 21;
constexpr int16_t kGroupArt = 1;
struct AIArtSuite {
    ASErr (*GetArtBounds)(AIArtHandle art, AIRealRect* bounds);
    ASErr (*GetArtType)(AIArtHandle art, int16_t* type);
    ASErr (*DisposeArt)(AIArtHandle art);
};

#define kAIRealMathSuite "AI Real Math Suite"
constexpr int32_t kAIRealMathSuiteVersion = 5;
struct AIRealMathSuite {
    void (*AIRealRectUnion)(const AIRealRect* a, const AIRealRect* b, AIRealRect* result);
};

#define kAIMdMemorySuite "AI MdMemory Suite"
constexpr int32_t kAIMdMemorySuiteVersion = 3;
struct AIMdMemorySuite {
    ASErr (*MdMemoryNewHandle)(size_t size, AIMdMemoryHandle* handle);
    ASErr (*MdMemoryDisposeHandle)(AIMdMemoryHandle handle);
};

#define kAIRasterizeSuite "AI Rasterize Suite"
constexpr int32_t kAIRasterizeSuiteVersion = 12;
constexpr int32_t kRasterizeARGB = 4;                 // alpha, red, green, blue per pixel
constexpr int32_t kRasterizeOptionsDoLayers = 1;
constexpr int16_t kPaintOrderInsideOnTop = 5;
struct AIRasterizeSettings {
    int32_t type;
    AIReal resolution;        // dots per inch
    int16_t antialiasing;     // 1 none ... 8 best
    int32_t options;
    int32_t colorConversion;  // 0: none
    AIBoolean16 preserveSpotColors;
};
// Reports progress; answers 0 to stop the rasterisation, else 1.
typedef int32_t (*AIRasterizeProgressProc)(int32_t current, int32_t total);
struct AIRasterizeSuite {
    ASErr (*RasterizeDocument)(const AIRasterizeSettings* settings, int16_t paintOrder,
                               AIArtHandle prepArt, AIArtHandle* raster,
                               AIRasterizeProgressProc progress, int32_t options);
};
// The host's answer when nothing visible can be rasterised.
constexpr ASErr kAIRasterizeNothingErr = FourCharCode('N', 'E', 'S', 'S');

#define kAIRasterSuite "AI Raster Suite"
constexpr int32_t kAIRasterSuiteVersion = 10;
struct AIRasterRecord {
    AIRect bounds;            // pixels; left and top are 0 for a new raster
    int16_t bitsPerPixel;
};
// A part of a raster: pixel columns left..right-1, rows top..bottom-1, channels front..back-1.
struct AISlice {
    int32_t top, left, bottom, right, front, back;
};
// Memory that receives pixels: rowBytes between rows, colBytes between pixels, and for each
// channel of the slice its byte offset inside a pixel.
struct AITile {
    void* data;
    AIRect bounds;
    int32_t rowBytes;
    int32_t colBytes;
    int32_t planeBytes;
    int16_t channelInterleave[4];
};
struct AIRasterSuite {
    ASErr (*GetRasterInfo)(AIArtHandle raster, AIRasterRecord* info);
    // Copies artSlice of the raster into the tile at the place workSlice names.
    ASErr (*GetRasterTile)(AIArtHandle raster, const AISlice* artSlice, AITile* tile,
                           const AISlice* workSlice);
};

#define kSPBlocksSuite "SP Blocks Suite"
constexpr int32_t kSPBlocksSuiteVersion = 2;
struct SPBlocksSuite {
    ASErr (*AllocateBlock)(size_t size, const char* debugTag, void** block);
    ASErr (*FreeBlock)(void* block);
};

#define kAIFilterSuite "AI Filter Suite"
constexpr int32_t kAIFilterSuiteVersion = 4;
struct AIPlatformAddFilterData {
    const char* category;
    const char* title;
};
struct AIFilterSuite {
    ASErr (*AddFilter)(SPPluginRef self, const char* name, const AIPlatformAddFilterData* data,
                       int32_t options, AIFilterHandle* filter);
    ASErr (*GetFilterMenuItem)(AIFilterHandle filter, AIMenuItemHandle* menuItem);
};

#define kAIMenuSuite "AI Menu Suite"
constexpr int32_t kAIMenuSuiteVersion = 11;
constexpr int32_t kAutoEnableMenuItemAction = 1;
constexpr int32_t kIfOpenDocument = 64;
struct AIMenuSuite {
    // Adds a group of menu items; when a group of that name exists it is returned instead.
    ASErr (*AddMenuGroup)(SPPluginRef self, const char* groupName, const char* text,
                          AIMenuGroup* group);
    ASErr (*AddMenuItem)(SPPluginRef self, const char* name, const char* groupName,
                         const char* text, int32_t options, AIMenuItemHandle* item);
    // Lets the host enable the item by itself: action, then the six conditions.
    ASErr (*UpdateMenuItemAutomatically)(AIMenuItemHandle item, int32_t action,
                                         int32_t ifArtInDocument, int32_t ifArtNotInDocument,
                                         int32_t ifArtSelected, int32_t ifArtNotSelected,
                                         int32_t ifTrue, int32_t ifNotTrue);
};

#define kAIDictionarySuite "AI Dictionary Suite"
constexpr int32_t kAIDictionarySuiteVersion = 10;
struct AIDictionarySuite {
    AIDictKey (*Key)(const char* name);
    bool (*IsKnown)(AIDictionaryRef dictionary, AIDictKey key);
    ASErr (*GetIntegerEntry)(AIDictionaryRef dictionary, AIDictKey key, int32_t* value);
    ASErr (*SetIntegerEntry)(AIDictionaryRef dictionary, AIDictKey key, int32_t value);
    ASErr (*GetBooleanEntry)(AIDictionaryRef dictionary, AIDictKey key, bool* value);
    ASErr (*SetBooleanEntry)(AIDictionaryRef dictionary, AIDictKey key, bool value);
};

#define kAILiveEffectSuite "AI Live Effect Suite"
constexpr int32_t kAILiveEffectSuiteVersion = 7;
struct AILiveEffectSuite {
    ASErr (*UpdateParameters)(void* context);
};

#define kAIUserSuite "AI User Suite"
constexpr int32_t kAIUserSuiteVersion = 1;
struct AIUserSuite {
    void (*UpdateProgress)(int32_t current, int32_t total);
    bool (*Cancel)();
};

#define kAINotifierSuite "AI Notifier Suite"
constexpr int32_t kAINotifierSuiteVersion = 1;
struct AINotifierSuite {
    ASErr (*AddNotifier)(SPPluginRef self, const char* name, const char* type,
                         AINotifierHandle* notifier);
};
