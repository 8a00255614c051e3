// A small framework for vector-editor plug-ins: the exported PluginMain keeps one object of a
// class derived from Plugin in the message's globals and routes every host message to one of
// its virtual operations. A plug-in supplies AllocatePlugin (creates its object) and
// FixupReload (re-binds an existing object to its class after the host reloaded the code).
#pragma once
#include "plugins/sdk/VectorHostSdk.h"

#ifdef _WIN32
#define ORV_PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define ORV_PLUGIN_EXPORT extern "C"
#endif

// A suite the plug-in imports: acquired at start-up and on every reload, released at
// shut-down.
struct ImportSuite {
    const char* name;
    int32_t version;
    const void** suite;
};

// Thrown by plug-in code to end a message with a host error code.
struct PluginError {
    ASErr code;
};

class Plugin {
public:
    explicit Plugin(SPPluginRef self);
    virtual ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    virtual ASErr StartupPlugin(SPInterfaceMessage* message);
    virtual ASErr PostStartupPlugin();
    virtual ASErr ShutdownPlugin(SPInterfaceMessage* message);
    virtual ASErr ReloadPlugin(SPAccessMessage* message);
    virtual ASErr UnloadPlugin(SPAccessMessage* message);
    // Dispatches one host message to the operations below.
    virtual ASErr Message(const char* caller, const char* selector, void* message);
    virtual ASErr Notify(AINotifierMessage* message);
    virtual ASErr GoMenuItem(AIMenuMessage* message);
    virtual ASErr GetFilterParameters(AIFilterMessage* message);
    virtual ASErr GoFilter(AIFilterMessage* message);
    virtual ASErr EditLiveEffectParameters(AILiveEffectEditParamMessage* message);
    virtual ASErr GoLiveEffect(AILiveEffectGoMessage* message);
    // Reports a code that ends a message; cancelling is never reported.
    virtual void ReportError(ASErr error, const char* caller, const char* selector);

    SPPluginRef GetPluginRef() const { return m_self; }
    const char* GetPluginName() const { return m_name; }
    void SetPluginName(const char* name);
    // The framework keeps the plug-in loaded from start-up until the plug-in lets go.
    bool HoldsPlugin() const { return m_held; }
    void ReleaseHold() { m_held = false; }

    // The framework's own message routing, without the exception guard.
    ASErr Dispatch(const char* caller, const char* selector, void* message);

    // Selects a derived class's reload constructor, which keeps every member as it is in
    // memory and only re-binds the object to its class.
    struct ReloadTag {};

protected:
    // Acquires the suites of a table ending with a null name; stops at the first missing one.
    ASErr AcquireSuites(SPBasicSuite* basic, const ImportSuite* table);
    void ReleaseSuites();

    explicit Plugin(ReloadTag) {}

    SPPluginRef m_self;
    char m_name[64];
    bool m_held;
    SPBasicSuite* m_basic;
    const ImportSuite* m_imports;
};

// Supplied by the plug-in.
Plugin* AllocatePlugin(SPPluginRef self);
void FixupReload(Plugin* plugin);

// The about box of the sample plug-ins: one menu item per plug-in in a shared "About SDK
// Plug-ins" group of the host's menus, and a plain message box.
class SDKAboutPluginsHelper {
public:
    ASErr AddAboutPluginsMenuItem(const AIMenuSuite* menus, SPPluginRef self, const char* groupName,
                                  const char* groupText, const char* itemName,
                                  const char* itemText, AIMenuItemHandle* item);
    void PopAboutBox(void* owner, const char* title, const char* description);
};
