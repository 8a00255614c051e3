/*
 * Receives the host's messages in PluginMain and routes them to the virtual operations of one
 * Plugin object, whose pointer the host keeps in the message's globals. Startup creates that
 * object and registers for the application-started notification, and shutdown deletes it. Reload
 * and unload go straight to their own operations, while other callers pass through Message to
 * Dispatch, which chooses by caller and selector. AcquireSuites remembers the import table, so
 * that ReleaseSuites and a later reload work on the same entries.
 */
#include "plugins/sdk/Plugin.h"
#include <windows.h>
#include <cstring>
#include <cstdio>
#include <new>

namespace {

// Null equals nothing here, not even another null, so callers can pass the host's strings
// unchecked.
bool Same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

}  // namespace

Plugin::Plugin(SPPluginRef self)
    : m_self(self), m_name(), m_held(false), m_basic(nullptr), m_imports(nullptr)
{
}

Plugin::~Plugin() = default;

void Plugin::SetPluginName(const char* name)
{
    // Names longer than 63 characters are cut to fit m_name with its terminator; null gives an
    // empty name.
    std::snprintf(m_name, sizeof m_name, "%s", name ? name : "");
}

ASErr Plugin::AcquireSuites(SPBasicSuite* basic, const ImportSuite* table)
{
    // Stored before anything is acquired, so that after a failure at the third entry ReleaseSuites
    // can still give back the first two.
    m_basic = basic;
    m_imports = table;
    if (!basic || !basic->AcquireSuite) return kSuiteNotFoundErr;
    for (const ImportSuite* s = table; s && s->name; ++s) {
        *s->suite = nullptr;
        ASErr err = basic->AcquireSuite(s->name, s->version, s->suite);
        if (err) return err;
        // A call that reports success but delivers no pointer counts as a missing suite.
        if (!*s->suite) return kSuiteNotFoundErr;
    }
    return kNoErr;
}

void Plugin::ReleaseSuites()
{
    if (!m_basic || !m_basic->ReleaseSuite) return;
    for (const ImportSuite* s = m_imports; s && s->name; ++s) {
        // Only suites actually held are released, and the pointer is then cleared. An unload
        // followed by a shutdown runs this twice, and the second pass releases nothing.
        if (*s->suite) m_basic->ReleaseSuite(s->name, s->version);
        *s->suite = nullptr;
    }
}

ASErr Plugin::StartupPlugin(SPInterfaceMessage* message)
{
    m_held = true;
    m_basic = message->d.basic;
    // ask to hear when the application has started, to run PostStartupPlugin then
    const void* suite = nullptr;
    // The notifier suite is needed only for this one registration, so it is acquired directly,
    // outside the import table, and released again below.
    if (!m_basic || !m_basic->AcquireSuite ||
        m_basic->AcquireSuite(kAINotifierSuite, kAINotifierSuiteVersion, &suite) || !suite)
        return kSuiteNotFoundErr;
    // Large enough for the longest name: 63 characters, 29 of suffix and the terminator make 93.
    char name[96];
    std::snprintf(name, sizeof name, "%s Application Started Notifier", m_name);
    AINotifierHandle started = nullptr;
    ASErr err = static_cast<const AINotifierSuite*>(suite)->AddNotifier(
        m_self, name, kAIApplicationStartedNotifier, &started);
    m_basic->ReleaseSuite(kAINotifierSuite, kAINotifierSuiteVersion);
    return err;
}

ASErr Plugin::PostStartupPlugin() { return kNoErr; }

ASErr Plugin::ShutdownPlugin(SPInterfaceMessage*)
{
    ReleaseSuites();
    m_held = false;
    return kNoErr;
}

// Uses the basic suite of this message, not the stored one, and fetches every entry of the
// remembered table again. With no table remembered it only stores the basic suite.
ASErr Plugin::ReloadPlugin(SPAccessMessage* message)
{
    // suite tables may live elsewhere after the host reloaded its own code
    return AcquireSuites(message->d.basic, m_imports);
}

ASErr Plugin::UnloadPlugin(SPAccessMessage*)
{
    ReleaseSuites();
    return kNoErr;
}

ASErr Plugin::Notify(AINotifierMessage*) { return kNoErr; }

// The defaults below answer "unhandled", which PluginMain turns into success, so a derived class
// overrides only the operations it offers.
ASErr Plugin::GoMenuItem(AIMenuMessage*) { return kUnhandledMsgErr; }
ASErr Plugin::GetFilterParameters(AIFilterMessage*) { return kUnhandledMsgErr; }
ASErr Plugin::GoFilter(AIFilterMessage*) { return kUnhandledMsgErr; }
ASErr Plugin::EditLiveEffectParameters(AILiveEffectEditParamMessage*) { return kUnhandledMsgErr; }
ASErr Plugin::GoLiveEffect(AILiveEffectGoMessage*) { return kUnhandledMsgErr; }

// The message is cast by caller and selector alone, so each branch must name the structure the
// host sends for that pair. Unknown pairs return kUnhandledMsgErr.
ASErr Plugin::Dispatch(const char* caller, const char* selector, void* message)
{
    if (Same(caller, kCallerAIFilter)) {
        auto* m = static_cast<AIFilterMessage*>(message);
        if (Same(selector, kSelectorAIGetFilterParameters)) return GetFilterParameters(m);
        if (Same(selector, kSelectorAIGoFilter)) return GoFilter(m);
    } else if (Same(caller, kCallerAIMenu)) {
        if (Same(selector, kSelectorAIGoMenuItem)) return GoMenuItem(static_cast<AIMenuMessage*>(message));
    } else if (Same(caller, kCallerAINotify)) {
        if (Same(selector, kSelectorAINotify)) {
            auto* m = static_cast<AINotifierMessage*>(message);
            // The application-started notification is taken out here, so Notify receives only the
            // other types.
            if (Same(m->type, kAIApplicationStartedNotifier)) return PostStartupPlugin();
            return Notify(m);
        }
    } else if (Same(caller, kCallerAILiveEffect)) {
        if (Same(selector, kSelectorAIEditLiveEffectParameters))
            return EditLiveEffectParameters(static_cast<AILiveEffectEditParamMessage*>(message));
        if (Same(selector, kSelectorAIGoLiveEffect))
            return GoLiveEffect(static_cast<AILiveEffectGoMessage*>(message));
    }
    return kUnhandledMsgErr;
}

// Being virtual, this is where a derived class can wrap the routing, for example to catch a
// PluginError and return its code.
ASErr Plugin::Message(const char* caller, const char* selector, void* message)
{
    return Dispatch(caller, selector, message);
}

void Plugin::ReportError(ASErr error, const char* caller, const char* selector)
{
    // The host shows its own alert for the code it gets back; the framework leaves a trace
    // for a debugger.
    if (error == kNoErr || error == kCanceledErr) return;
    char text[160];
    // The cast to 32 bits keeps a negative code at eight digits: -1 prints as FFFFFFFF even where
    // long has 64 bits.
    std::snprintf(text, sizeof text, "%s: error %08lX in %s / %s\n", m_name,
                  static_cast<unsigned long>(static_cast<uint32_t>(error)), caller ? caller : "",
                  selector ? selector : "");
    OutputDebugStringA(text);
}

ASErr SDKAboutPluginsHelper::AddAboutPluginsMenuItem(const AIMenuSuite* menus, SPPluginRef self,
                                                     const char* groupName, const char* groupText,
                                                     const char* itemName, const char* itemText,
                                                     AIMenuItemHandle* item)
{
    if (!menus) return kSuiteNotFoundErr;
    AIMenuGroup group = nullptr;
    // The group comes first because the item names it as its parent; if adding it fails, no item
    // is added.
    ASErr err = menus->AddMenuGroup(self, groupName, groupText, &group);
    if (err) return err;
    return menus->AddMenuItem(self, itemName, groupName, itemText, 0, item);
}

void SDKAboutPluginsHelper::PopAboutBox(void* owner, const char* title, const char* description)
{
    MessageBoxA(static_cast<HWND>(owner), description, title, MB_OK | MB_ICONINFORMATION);
}

// The host's single entry into the plug-in.
ORV_PLUGIN_EXPORT ASErr PluginMain(const char* caller, const char* selector, void* message)
{
    auto* data = static_cast<SPMessageData*>(message);
    // The check value is compared before globals is used, so a block that is not a host message is
    // refused without following its pointers.
    if (!data || data->SPCheck != kSPValidSPMessageData) return kCantHappenErr;
    auto* plugin = static_cast<Plugin*>(data->globals);

    if (Same(caller, kSPInterfaceCaller) && Same(selector, kSPInterfaceStartupSelector)) {
        // An object already in globals is kept and started again instead of being replaced.
        if (!plugin) {
            plugin = AllocatePlugin(data->self);
            if (!plugin) return kOutOfMemoryErr;
            data->globals = plugin;
        }
        ASErr err = plugin->StartupPlugin(static_cast<SPInterfaceMessage*>(message));
        // After a failed start the object is deleted and the slot cleared, so later messages find
        // no plug-in and are answered with kNoErr below.
        if (err) {
            delete plugin;
            data->globals = nullptr;
        }
        return err;
    }
    if (!plugin) return kNoErr;
    if (Same(caller, kSPInterfaceCaller) && Same(selector, kSPInterfaceShutdownSelector)) {
        ASErr err = plugin->ShutdownPlugin(static_cast<SPInterfaceMessage*>(message));
        // Deleted whatever ShutdownPlugin returned; its code is still passed to the host.
        delete plugin;
        data->globals = nullptr;
        return err;
    }
    if (Same(caller, kSPAccessCaller)) {
        if (Same(selector, kSPAccessReloadSelector)) {
            // Must come before the virtual call: after a reload the object's link to its class may
            // still point to where the old code was.
            FixupReload(plugin);
            return plugin->ReloadPlugin(static_cast<SPAccessMessage*>(message));
        }
        if (Same(selector, kSPAccessUnloadSelector))
            return plugin->UnloadPlugin(static_cast<SPAccessMessage*>(message));
        return kNoErr;
    }
    ASErr err = plugin->Message(caller, selector, message);
    // A message nobody handles is no error for the host; other codes, such as a failed filter's,
    // pass through unchanged.
    return err == kUnhandledMsgErr ? kNoErr : err;
}
