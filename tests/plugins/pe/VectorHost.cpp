// The vector editor's side: a document of art objects with bounds, a rasteriser whose pixels
// come from VectorRasterPixel, the suites the plug-in acquires, and the message sequence of
// the scenario.
#include "FakeHost.h"
#include "HostPattern.h"
#include "plugins/sdk/VectorHostSdk.h"
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

// Plays a host for a plug-in: the scenario fills a small document and a dictionary, then a list of
// call names is turned into messages to the plug-in's PluginMain. The plug-in reaches back through
// the basic suite, which finds the other suites in a table by name and version. Those suites work
// on the globals below, log what they are asked, and return errors the scenario injects. Handles,
// blocks and rasters are counted as they come and go, and the counts logged after the last call
// show what was not given back.
struct ArtObject {
    int16_t type = 0;
    AIRealRect bounds = {};
    bool selected = false;
    bool raster = false;
};
// The item stays null until AddFilter runs.
struct FilterRec {
    MenuItemRec* item = nullptr;
};
struct MenuItemRec {
    std::string name;
};
struct NotifierRec {
    std::string type;
};
// A key lives in one of the two maps at a time; the setters erase it from the other.
struct DictionaryRec {
    std::map<std::string, int32_t> integers;
    std::map<std::string, bool> booleans;
};

namespace {

// Read by the suite callbacks, which have no other way to the scenario, so it must be set before
// the plug-in is entered.
const Scenario* g_s;
// The address of an ArtObject serves as its art handle. Holding the objects by unique_ptr keeps
// those addresses valid when the vector grows.
std::vector<std::unique_ptr<ArtObject>> g_art;
int g_openHandles, g_liveRasters, g_openBlocks;
struct BlockInfo {
    uint8_t* data;
    size_t size;
};
// The sizes are kept so that GetRasterTile can check that a tile fits in the memory behind it.
std::vector<BlockInfo> g_blocks;
FilterRec g_filter;
MenuItemRec g_filterItem{"filter"};
std::vector<std::unique_ptr<MenuItemRec>> g_menuItems;
std::vector<std::unique_ptr<NotifierRec>> g_notifiers;
std::vector<std::unique_ptr<std::string>> g_keys;
DictionaryRec g_dictionary;
int32_t g_rasterWidth, g_rasterHeight;
// An address that is just compared, never read: UpdateParameters checks that the plug-in passed
// back the context it was given.
void* const kEffectContext = reinterpret_cast<void*>(0xC0DE);

std::string Hex(ASErr e)
{
    char t[16];
    std::snprintf(t, sizeof t, "%08X", static_cast<unsigned>(e));
    return t;
}

// A key that the scenario does not set gives 0, and callers then carry on as normal.
ASErr Injected(const char* key) { return static_cast<ASErr>(g_s->Int("vector", key, 0)); }

// ----- memory ---------------------------------------------------------------------------------
ASErr NewHandle(size_t size, AIMdMemoryHandle* handle)
{
    // A handle is a pointer to a pointer: this small cell holds the address of the zeroed data,
    // and both parts must be freed. A size of 0 still gets one byte.
    auto** h = new void*;
    *h = std::calloc(1, size ? size : 1);
    *handle = h;
    ++g_openHandles;
    return kNoErr;
}
ASErr DisposeHandle(AIMdMemoryHandle handle)
{
    // Null is accepted and leaves the count alone.
    if (!handle) return kNoErr;
    std::free(*handle);
    delete handle;
    --g_openHandles;
    return kNoErr;
}
AIMdMemorySuite g_memorySuite = {NewHandle, DisposeHandle};

// The array comes from NewHandle, so it counts as open until the receiver disposes of it. An empty
// list still yields a valid handle, with a count of 0.
ASErr StoreArt(const std::vector<ArtObject*>& list, AIArtHandle*** store, int32_t* count)
{
    AIMdMemoryHandle h = nullptr;
    NewHandle(list.size() * sizeof(AIArtHandle), &h);
    auto* arts = static_cast<AIArtHandle*>(*h);
    for (size_t i = 0; i < list.size(); ++i) arts[i] = reinterpret_cast<AIArtHandle>(list[i]);
    *store = reinterpret_cast<AIArtHandle**>(h);
    *count = static_cast<int32_t>(list.size());
    return kNoErr;
}

// ----- document and art -----------------------------------------------------------------------
ASErr GetDocumentSize(AIRealPoint* size)
{
    // Each side has its own default: a single number of 300 gives 300 by 100.
    std::vector<double> d = g_s->Numbers("vector", "document");
    size->h = d.size() > 0 ? d[0] : 200;
    size->v = d.size() > 1 ? d[1] : 100;
    return kNoErr;
}
AIDocumentSuite g_documentSuite = {GetDocumentSize};

ASErr GetSelectedArt(AIArtHandle*** store, int32_t* count)
{
    std::vector<ArtObject*> list;
    // Rasters made by RasterizeDocument share this vector, so they are filtered out of both art
    // lists.
    for (auto& a : g_art)
        if (a->selected && !a->raster) list.push_back(a.get());
    if (list.empty()) return FourCharCode('N', 'O', 'S', 'L');   // the host's "no selection"
    return StoreArt(list, store, count);
}
// The specs are logged but do not filter: all art except rasters is returned. At least one spec is
// needed, since the first is read without looking at the count.
ASErr GetMatchingArt(const AIMatchingArtSpec* specs, int16_t numSpecs, AIArtHandle*** store, int32_t* count)
{
    LogF("matching", "%d:%d,%d,%d", numSpecs, specs[0].type, specs[0].whichAttr, specs[0].attr);
    std::vector<ArtObject*> list;
    for (auto& a : g_art)
        if (!a->raster) list.push_back(a.get());
    return StoreArt(list, store, count);
}
AIMatchingArtSuite g_matchingSuite = {GetSelectedArt, GetMatchingArt};

ASErr GetArtBounds(AIArtHandle art, AIRealRect* bounds)
{
    *bounds = reinterpret_cast<ArtObject*>(art)->bounds;
    return kNoErr;
}
ASErr GetArtType(AIArtHandle art, int16_t* type)
{
    *type = reinterpret_cast<ArtObject*>(art)->type;
    return kNoErr;
}
// Adjusts the count and leaves the object in g_art, so the handle still points to live memory
// afterwards. The count drops before the injected error is fetched, so it falls even when an error
// is returned.
ASErr DisposeArt(AIArtHandle art)
{
    auto* object = reinterpret_cast<ArtObject*>(art);
    if (object->raster) --g_liveRasters;
    Log("disposeart", object->raster ? "raster" : "art");
    ASErr err = Injected("disposeerr");
    return err;
}
AIArtSuite g_artSuite = {GetArtBounds, GetArtType, DisposeArt};

// The vertical axis points up, so the union takes the larger top and the smaller bottom. As left,
// top, right, bottom, (0,100,50,20) and (20,120,40,60) give (0,120,50,20). The result is built in
// a local first, so r may be the same rectangle as a or b.
void RectUnion(const AIRealRect* a, const AIRealRect* b, AIRealRect* r)
{
    AIRealRect u = {a->left < b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
                    a->right > b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
    *r = u;
}
AIRealMathSuite g_mathSuite = {RectUnion};

// ----- rasterising ----------------------------------------------------------------------------
ASErr RasterizeDocument(const AIRasterizeSettings* s, int16_t paintOrder, AIArtHandle prep, AIArtHandle* raster,
                        AIRasterizeProgressProc progress, int32_t options)
{
    LogF("rasterize", "type %d res %g aa %d options %d cc %d spot %d order %d prep %d opts %d", s->type,
         s->resolution, s->antialiasing, s->options, s->colorConversion, s->preserveSpotColors, paintOrder,
         prep ? 1 : 0, options);
    *raster = nullptr;
    // Reports 1 of 2 and 2 of 2. A false answer cancels before any raster exists, so a cancelled
    // run leaves nothing to dispose of.
    for (int32_t step = 1; step <= 2; ++step)
        if (!progress(step, 2)) return kCanceledErr;
    // Comes after the progress steps, so the plug-in has already shown progress when this failure
    // reaches it.
    if (ASErr err = Injected("rastererr")) return err;
    auto object = std::make_unique<ArtObject>();
    object->raster = true;
    *raster = reinterpret_cast<AIArtHandle>(object.get());
    // Moving the unique_ptr does not move the object, so the handle taken just before stays valid.
    g_art.push_back(std::move(object));
    ++g_liveRasters;
    return kNoErr;
}
AIRasterizeSuite g_rasterizeSuite = {RasterizeDocument};

// Which art is asked about makes no difference: each raster has the size given in the scenario.
ASErr GetRasterInfo(AIArtHandle, AIRasterRecord* info)
{
    if (ASErr err = Injected("infoerr")) return err;
    info->bounds = {0, 0, g_rasterWidth, g_rasterHeight};
    // Four channels of 8 bits, matching the four bytes that GetRasterTile writes for a pixel.
    info->bitsPerPixel = 32;
    return kNoErr;
}

// Copies the raster pixels of area to the work part of the plug-in's tile. The slices and the
// memory range are checked first, so a wrong request is logged and refused instead of writing
// outside the buffer.
ASErr GetRasterTile(AIArtHandle, const AISlice* area, AITile* tile, const AISlice* work)
{
    LogF("tile", "%d,%d,%d,%d|%d|%d,%d,%d,%d", area->top, area->left, area->bottom, area->right, tile->rowBytes,
         work->top, work->left, work->bottom, work->right);
    if (ASErr err = Injected("tileerr")) return err;
    const int32_t w = area->right - area->left, h = area->bottom - area->top;
    // The area must lie inside the raster, work must have the same size, and the channel range
    // must be 0 to 4. An empty area passes.
    if (area->left < 0 || area->top < 0 || area->right > g_rasterWidth || area->bottom > g_rasterHeight || w < 0 ||
        h < 0 || work->right - work->left != w || work->bottom - work->top != h || area->front != 0 || area->back != 4) {
        Log("tile.bad", "slice");
        return FourCharCode('P', 'A', 'R', 'M');
    }
    // the tile must lie inside a block the plug-in allocated
    const BlockInfo* block = nullptr;
    // Finds the block in which the tile starts; whether it also ends there is checked below.
    for (const BlockInfo& b : g_blocks)
        if (static_cast<uint8_t*>(tile->data) >= b.data && static_cast<uint8_t*>(tile->data) < b.data + b.size) block = &b;
    // The offset just past the last pixel written. A 10 by 5 work slice at the origin with 40 byte
    // rows and 4 byte pixels gives 4 * 40 + 9 * 4 + 4 = 200. Padding after the last row is not
    // demanded, and an empty slice needs nothing.
    const size_t last = h && w ? static_cast<size_t>(work->bottom - 1) * tile->rowBytes +
                                     static_cast<size_t>(work->right - 1) * tile->colBytes + 4
                               : 0;
    if (!block || static_cast<uint8_t*>(tile->data) + last > block->data + block->size) {
        Log("tile.bad", "overflow");
        return FourCharCode('P', 'A', 'R', 'M');
    }
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t argb[4];
            // The colour follows from the position in the raster and not in the tile, so an image
            // fetched in several tiles must join up without seams.
            VectorRasterPixel(area->left + x, area->top + y, argb);
            uint8_t* out = static_cast<uint8_t*>(tile->data) + static_cast<size_t>(work->top + y) * tile->rowBytes +
                           static_cast<size_t>(work->left + x) * tile->colBytes;
            // The tile decides the byte order: an interleave of 3, 2, 1, 0 puts argb[0] in byte 3
            // and argb[3] in byte 0.
            for (int c = 0; c < 4; ++c) out[tile->channelInterleave[c]] = argb[c];
        }
    return kNoErr;
}
AIRasterSuite g_rasterSuite = {GetRasterInfo, GetRasterTile};

ASErr AllocateBlock(size_t size, const char* tag, void** block)
{
    LogF("block", "%zu|%s", size, tag);
    *block = nullptr;
    // The size is logged before this, so the log shows the request even when it fails.
    if (ASErr err = Injected("allocerr")) return err;
    // The limit is 256 * 1048576 = 268435456 bytes; a block of exactly that size is still tried.
    if (size > (256u << 20)) return kOutOfMemoryErr;
    auto* data = static_cast<uint8_t*>(std::calloc(1, size ? size : 1));
    // The requested size is stored, not the one byte really allocated for 0, so no tile can be
    // placed in an empty block.
    g_blocks.push_back({data, size});
    ++g_openBlocks;
    *block = data;
    return kNoErr;
}
// A pointer that is not in the list, such as one freed before, is logged and not passed to free.
// The plug-in still gets success, so the log is the place where the mistake shows.
ASErr FreeBlock(void* block)
{
    for (size_t i = 0; i < g_blocks.size(); ++i)
        if (g_blocks[i].data == block) {
            std::free(block);
            g_blocks.erase(g_blocks.begin() + i);
            --g_openBlocks;
            return kNoErr;
        }
    Log("freeblock.bad", "unknown block");
    return kNoErr;
}
SPBlocksSuite g_blocksSuite = {AllocateBlock, FreeBlock};

// ----- registrations --------------------------------------------------------------------------
ASErr AddFilter(SPPluginRef, const char* name, const AIPlatformAddFilterData* data, int32_t options, AIFilterHandle* filter)
{
    Log("filter", std::string(name) + "|" + data->category + "|" + data->title + "|" + std::to_string(options));
    // There is one filter record, so a second registration would get the same handle. Linking the
    // item here is what lets GetFilterMenuItem find it.
    g_filter.item = &g_filterItem;
    *filter = &g_filter;
    return kNoErr;
}
ASErr GetFilterMenuItem(AIFilterHandle filter, AIMenuItemHandle* item)
{
    *item = filter->item;
    return kNoErr;
}
AIFilterSuite g_filterSuite = {AddFilter, GetFilterMenuItem};

ASErr AddMenuGroup(SPPluginRef, const char* name, const char* text, AIMenuGroup* group)
{
    Log("menugroup", std::string(name) + "|" + text);
    *group = reinterpret_cast<AIMenuGroup>(1);
    return kNoErr;
}
// The order of the calls matters: the "about" step of the scenario sends the first item added.
ASErr AddMenuItem(SPPluginRef, const char* name, const char* group, const char* text, int32_t options, AIMenuItemHandle* item)
{
    Log("menuitem", std::string(name) + "|" + group + "|" + text + "|" + std::to_string(options));
    g_menuItems.push_back(std::make_unique<MenuItemRec>(MenuItemRec{name}));
    *item = g_menuItems.back().get();
    return kNoErr;
}
ASErr UpdateMenuItemAutomatically(AIMenuItemHandle item, int32_t action, int32_t c1, int32_t c2, int32_t c3,
                                  int32_t c4, int32_t c5, int32_t c6)
{
    // A null item is accepted and logged as such.
    LogF("menuauto", "%s|%d|%d,%d,%d,%d,%d,%d", item ? item->name.c_str() : "null", action, c1, c2, c3, c4, c5, c6);
    return kNoErr;
}
AIMenuSuite g_menuSuite = {AddMenuGroup, AddMenuItem, UpdateMenuItemAutomatically};

// Just the type is kept, because FindNotifier looks notifiers up by type.
ASErr AddNotifier(SPPluginRef, const char* name, const char* type, AINotifierHandle* notifier)
{
    Log("notifier", std::string(name) + "|" + type);
    g_notifiers.push_back(std::make_unique<NotifierRec>(NotifierRec{type}));
    *notifier = g_notifiers.back().get();
    return kNoErr;
}
AINotifierSuite g_notifierSuite = {AddNotifier};

// ----- dictionary, live effect, user ----------------------------------------------------------
AIDictKey Key(const char* name)
{
    // Equal names must yield the same key. The key is the address of a string owned by g_keys, so
    // it stays valid while more names are added.
    for (auto& k : g_keys)
        if (*k == name) return reinterpret_cast<AIDictKey>(k.get());
    g_keys.push_back(std::make_unique<std::string>(name));
    return reinterpret_cast<AIDictKey>(g_keys.back().get());
}
// Works for keys that came from Key and for no others, since it reads the string behind the
// pointer.
const std::string& KeyName(AIDictKey key) { return *reinterpret_cast<std::string*>(key); }
bool IsKnown(AIDictionaryRef d, AIDictKey key)
{
    return d->integers.count(KeyName(key)) || d->booleans.count(KeyName(key));
}
// A boolean under this key is not converted: it gives the same error as a missing entry.
ASErr GetIntegerEntry(AIDictionaryRef d, AIDictKey key, int32_t* value)
{
    auto it = d->integers.find(KeyName(key));
    if (it == d->integers.end()) return FourCharCode('T', 'Y', 'P', 'E');
    *value = it->second;
    return kNoErr;
}
ASErr SetIntegerEntry(AIDictionaryRef d, AIDictKey key, int32_t value)
{
    // Without this the key would sit in both maps after a change of type, and LogDictionary would
    // print it twice.
    d->booleans.erase(KeyName(key));
    d->integers[KeyName(key)] = value;
    return kNoErr;
}
ASErr GetBooleanEntry(AIDictionaryRef d, AIDictKey key, bool* value)
{
    auto it = d->booleans.find(KeyName(key));
    if (it == d->booleans.end()) return FourCharCode('T', 'Y', 'P', 'E');
    *value = it->second;
    return kNoErr;
}
ASErr SetBooleanEntry(AIDictionaryRef d, AIDictKey key, bool value)
{
    // The same change of type in the other direction.
    d->integers.erase(KeyName(key));
    d->booleans[KeyName(key)] = value;
    return kNoErr;
}
AIDictionarySuite g_dictionarySuite = {Key, IsKnown, GetIntegerEntry, SetIntegerEntry, GetBooleanEntry, SetBooleanEntry};

ASErr UpdateParameters(void* context)
{
    Log("updateparams", context == kEffectContext ? "context" : "wrong context");
    return kNoErr;
}
AILiveEffectSuite g_liveEffectSuite = {UpdateParameters};

void UpdateProgress(int32_t current, int32_t total) { LogF("progress", "%d/%d", current, total); }
// The answer is fixed for the whole scenario, so the plug-in is cancelled at its first question or
// not at all.
bool Cancel() { return g_s->Int("vector", "cancel", 0) != 0; }
AIUserSuite g_userSuite = {UpdateProgress, Cancel};

// ----- basic suite ----------------------------------------------------------------------------
struct SuiteEntry {
    const char* name;
    int32_t version;
    const void* suite;
};
// Name and version must both match. A suite asked for in another version is logged as missing just
// like an unknown name.
const SuiteEntry kSuites[] = {
    {kAIDocumentSuite, kAIDocumentSuiteVersion, &g_documentSuite},
    {kAIMatchingArtSuite, kAIMatchingArtSuiteVersion, &g_matchingSuite},
    {kAIArtSuite, kAIArtSuiteVersion, &g_artSuite},
    {kAIRealMathSuite, kAIRealMathSuiteVersion, &g_mathSuite},
    {kAIMdMemorySuite, kAIMdMemorySuiteVersion, &g_memorySuite},
    {kAIRasterizeSuite, kAIRasterizeSuiteVersion, &g_rasterizeSuite},
    {kAIRasterSuite, kAIRasterSuiteVersion, &g_rasterSuite},
    {kSPBlocksSuite, kSPBlocksSuiteVersion, &g_blocksSuite},
    {kAIFilterSuite, kAIFilterSuiteVersion, &g_filterSuite},
    {kAIMenuSuite, kAIMenuSuiteVersion, &g_menuSuite},
    {kAIDictionarySuite, kAIDictionarySuiteVersion, &g_dictionarySuite},
    {kAILiveEffectSuite, kAILiveEffectSuiteVersion, &g_liveEffectSuite},
    {kAIUserSuite, kAIUserSuiteVersion, &g_userSuite},
    {kAINotifierSuite, kAINotifierSuiteVersion, &g_notifierSuite},
};
int g_acquired;

ASErr AcquireSuite(const char* name, int32_t version, const void** suite)
{
    for (const SuiteEntry& e : kSuites)
        if (std::strcmp(e.name, name) == 0 && e.version == version) {
            *suite = e.suite;
            ++g_acquired;
            return kNoErr;
        }
    LogF("acquire.missing", "%s %d", name, version);
    return kSuiteNotFoundErr;
}
ASErr ReleaseSuite(const char*, int32_t)
{
    --g_acquired;
    return kNoErr;
}
// The one suite handed over directly in the message data; the plug-in gets the others by asking
// it.
SPBasicSuite g_basic = {AcquireSuite, ReleaseSuite};

// With several notifiers of one type the first registered wins; null means the plug-in did not
// register for it.
NotifierRec* FindNotifier(const char* type)
{
    for (auto& n : g_notifiers)
        if (n->type == type) return n.get();
    return nullptr;
}

void LoadScenario(const Scenario& s)
{
    std::vector<double> raster = s.Numbers("vector", "raster");
    // Width and height have separate defaults, so one number changes the width and leaves the
    // height at 50.
    g_rasterWidth = raster.size() > 0 ? static_cast<int32_t>(raster[0]) : 100;
    g_rasterHeight = raster.size() > 1 ? static_cast<int32_t>(raster[1]) : 50;
    const int count = static_cast<int>(s.Int("vector", "art", 0));
    // Entries are numbered from 1: a count of 2 reads art1 and art2.
    for (int i = 1; i <= count; ++i) {
        // type left top right bottom selected
        std::vector<double> v = s.Numbers("vector", ("art" + std::to_string(i)).c_str());
        // An entry that is missing or too short is skipped and the later ones are still read.
        if (v.size() < 6) continue;
        auto object = std::make_unique<ArtObject>();
        object->type = static_cast<int16_t>(v[0]);
        object->bounds = {v[1], v[2], v[3], v[4]};
        object->selected = v[5] != 0;
        g_art.push_back(std::move(object));
    }
    // Splits each entry at its first equals sign: "pad=12" becomes the integer 12 and "aa=true" a
    // boolean. An entry without the sign is ignored.
    for (const std::string& entry : s.List("vector", "dict")) {
        size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        std::string key = entry.substr(0, eq), value = entry.substr(eq + 1);
        // Just these two exact words make a boolean. Other text goes through atoi, so a value that
        // is no number is stored as 0.
        if (value == "true" || value == "false")
            g_dictionary.booleans[key] = value == "true";
        else
            g_dictionary.integers[key] = std::atoi(value.c_str());
    }
}

// Reads five 32-bit values, so the block behind the handle must hold at least 20 bytes. Nothing is
// logged when the handle or its data is null.
void LogParameters(AIFilterParameters parameters)
{
    if (!parameters || !*parameters) return;
    const int32_t* v = static_cast<const int32_t*>(*parameters);
    LogF("params", "%d %d %d %d %d", v[0], v[1], v[2], v[3], v[4]);
}

// Integers come first, then booleans, each sorted by key because std::map iterates in key order.
// The log therefore does not depend on the order in which the plug-in wrote them.
void LogDictionary()
{
    for (auto& e : g_dictionary.integers) LogF(("dict." + e.first).c_str(), "%d", e.second);
    for (auto& e : g_dictionary.booleans) Log("dict." + e.first, e.second ? "true" : "false");
}

LRESULT CALLBACK HostWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

HWND CreateHostWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "illustrator";
    RegisterClassA(&wc);
    // The style lacks WS_VISIBLE, so the window exists without appearing on the screen.
    return CreateWindowA("illustrator", "Fake vector editor", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                         nullptr, wc.hInstance, nullptr);
}

}  // namespace

// Sends the plug-in the messages of one scenario in the listed order. It returns 6 without an
// entry point and 0 otherwise; errors of single calls appear in the log.
int RunVectorHost(const Scenario& s, HMODULE plugin)
{
    typedef ASErr (*EntryProc)(const char*, const char*, void*);
    auto entry = reinterpret_cast<EntryProc>(reinterpret_cast<void*>(GetProcAddress(plugin, "PluginMain")));
    if (!entry) {
        Log("entry", "missing");
        return 6;
    }
    g_s = &s;
    LoadScenario(s);
    HWND hostWindow = s.Int("host", "hostwindow", 1) ? CreateHostWindow() : nullptr;
    // Begun before the first message and ended after the last, so a dialog opened by any call
    // falls within it.
    StartDialogAutomation(&s, hostWindow);

    // The globals pointer starts as null. The plug-in reference is an opaque number that the
    // suites here do not look at.
    SPMessageData d = {kSPValidSPMessageData, reinterpret_cast<SPPluginRef>(0x5150), nullptr, &g_basic};
    AIFilterParameters parameters = nullptr;
    std::vector<double> preset = s.Numbers("vector", "params");   // sel full res aa pad
    // Takes exactly five numbers, stored as 5 * 4 = 20 bytes. With any other amount the filter
    // starts with null parameters.
    if (preset.size() == 5) {
        NewHandle(20, &parameters);
        auto* v = static_cast<int32_t*>(*parameters);
        for (int i = 0; i < 5; ++i) v[i] = static_cast<int32_t>(preset[i]);
    }
    // Delivers a notification as the host would: if the plug-in did not register for the type, it
    // is not entered and an error is returned.
    auto notify = [&](const char* type) -> ASErr {
        NotifierRec* n = FindNotifier(type);
        if (!n) return FourCharCode('N', 'O', 'N', 'T');
        AINotifierMessage m = {d, n, type, nullptr};
        ASErr err = entry(kCallerAINotify, kSelectorAINotify, &m);
        // The message holds a copy of d, so a globals pointer set by the plug-in would be lost if
        // it were not copied back.
        d.globals = m.d.globals;
        return err;
    };

    for (const std::string& call : s.List("host", "calls")) {
        ASErr err = kNoErr;
        if (call == "startup" || call == "shutdown" || call == "reload") {
            // The notification goes out before the shutdown message, while the plug-in is still
            // up. Its result is not kept, so a plug-in without this notifier still shuts down
            // normally.
            if (call == "shutdown") notify(kAIApplicationShutdownNotifier);
            SPInterfaceMessage m = {d};
            // Reload comes from another caller than startup and shutdown, so caller and selector
            // have to be picked as a pair.
            const char* caller = call == "reload" ? kSPAccessCaller : kSPInterfaceCaller;
            const char* selector = call == "startup"  ? kSPInterfaceStartupSelector
                                   : call == "reload" ? kSPAccessReloadSelector
                                                      : kSPInterfaceShutdownSelector;
            err = entry(caller, selector, &m);
            // Carries the globals pointer to later messages; on a reload the plug-in may hand back
            // a different one.
            d.globals = m.d.globals;
        } else if (call == "started") {
            err = notify(kAIApplicationStartedNotifier);
        } else if (call == "notifyapply") {
            err = notify("TransferToOrvanta Apply Filter Notifier");
        } else if (call == "getparams" || call == "go") {
            AIFilterMessage m = {d, &g_filter, parameters};
            err = entry(kCallerAIFilter, call == "go" ? kSelectorAIGoFilter : kSelectorAIGetFilterParameters, &m);
            // The plug-in may create or replace the handle, and the next call must see it:
            // "getparams" followed by "go" runs the filter with the parameters just chosen.
            parameters = m.parameters;
            LogParameters(parameters);
        } else if (call == "about") {
            // The item is null if the plug-in added none.
            AIMenuMessage m = {d, g_menuItems.empty() ? nullptr : g_menuItems.front().get()};
            err = entry(kCallerAIMenu, kSelectorAIGoMenuItem, &m);
        } else if (call == "editeffect") {
            AILiveEffectEditParamMessage m = {d, nullptr, &g_dictionary, kEffectContext};
            err = entry(kCallerAILiveEffect, kSelectorAIEditLiveEffectParameters, &m);
            // Printed after editing, to show which values the plug-in wrote back.
            LogDictionary();
        } else if (call == "goeffect") {
            AILiveEffectGoMessage m = {d, nullptr, &g_dictionary, nullptr};
            err = entry(kCallerAILiveEffect, kSelectorAIGoLiveEffect, &m);
        }
        // A name that matches no branch sends nothing and is logged with kNoErr.
        Log("call." + call, Hex(err));
    }
    StopDialogAutomation();
    // The host gives back the parameters before the count is logged, so handles still open are
    // ones the plug-in did not dispose of.
    if (parameters) DisposeHandle(parameters);
    LogF("handles.open", "%d", g_openHandles);
    LogF("rasters.alive", "%d", g_liveRasters);
    LogF("blocks.open", "%d", g_openBlocks);
    LogF("globals", "%s", d.globals ? "set" : "none");
    if (hostWindow) DestroyWindow(hostWindow);
    return 0;
}
