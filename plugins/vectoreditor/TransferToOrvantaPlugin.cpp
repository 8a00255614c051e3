/*
 * Connects the transfer to the host: startup registers a filter, an About item and three
 * notifiers, and later messages open the options dialog or run a transfer. Options come from the
 * filter's parameter block, a live effect's dictionary or the defaults, and each run goes through
 * RunFilterTransfer to the TransferHelper. Suites must be acquired before anything is registered,
 * because the registering methods call through them. Error codes and exceptions from the handlers
 * meet in Message.
 */
#include "plugins/vectoreditor/TransferToOrvantaPlugin.h"
#include "plugins/vectoreditor/VectorSuites.h"
#include <cstring>
#include <new>

namespace {

const char kPluginName[] = "TransferToOrvanta";
const char kAboutGroupName[] = "SDKAboutPluginsGroupName";
const char kAboutGroupText[] = "About SDK Plug-ins";
const char kAboutItemText[] = "Transfer To Quelvar Orvanta...";
const char kAboutTitle[] = "Quelvar Software";
const char kAboutText[] =
    "Transfer To Quelvar Orvanta\n\n"
    "Rasterises the current document, or only its selected objects, and opens the picture in "
    "Quelvar Orvanta as a new icon project.";
const char kFilterName[] = "Quelvar Transfer Filter";
const char kFilterCategory[] = " Quelvar Software";
const char kFilterTitle[] = " Transfer To Quelvar Orvanta...";
const char kShutdownNotifierName[] = "TransferToOrvanta AI Application Shutdown Notifier";
const char kApplyNotifierName[] = "TransferToOrvanta Apply";
const char kApplyFilterNotifierType[] = "TransferToOrvanta Apply Filter Notifier";
const char kApplyLiveEffectNotifierType[] = "TransferToOrvanta Apply LiveEffect Notifier";
const char kMsgEmptyDocument[] = "The document is empty. Transfer Aborted.";

int32_t ReadInteger(AIDictionaryRef dictionary, const char* name, int32_t fallback)
{
    AIDictKey key = sAIDictionary->Key(name);
    int32_t value = fallback;
    // The fallback is returned, not value, when the read fails, so a partly changed value cannot
    // get out.
    if (!sAIDictionary->IsKnown(dictionary, key) || sAIDictionary->GetIntegerEntry(dictionary, key, &value))
        return fallback;
    return value;
}

int32_t ReadBoolean(AIDictionaryRef dictionary, const char* name)
{
    AIDictKey key = sAIDictionary->Key(name);
    bool value = false;
    // A missing or unreadable entry counts as false.
    if (!sAIDictionary->IsKnown(dictionary, key) || sAIDictionary->GetBooleanEntry(dictionary, key, &value))
        return 0;
    return value ? 1 : 0;
}

// The live effect's options; a missing key reads as its default (selection only as false).
TransferOptions ReadEffectOptions(AIDictionaryRef dictionary)
{
    TransferOptions o = kDefaultTransferOptions;
    // Without a dictionary the result is the plain defaults: 96 DPI, antialiasing 4, no padding,
    // cropped, all objects.
    if (!dictionary) return o;
    o.resolution = ReadInteger(dictionary, kKeyResolution, o.resolution);
    o.antialiasing = ReadInteger(dictionary, kKeyAntialiasing, o.antialiasing);
    o.padding = ReadInteger(dictionary, kKeyPadding, o.padding);
    o.fullPage = ReadBoolean(dictionary, kKeyFullPage);
    o.selectionOnly = ReadBoolean(dictionary, kKeySelectionOnly);
    return o;
}

// Stops at the first failure and returns its code; entries written before it stay in the
// dictionary.
ASErr WriteEffectOptions(AIDictionaryRef dictionary, const TransferOptions& o)
{
    ASErr err = sAIDictionary->SetIntegerEntry(dictionary, sAIDictionary->Key(kKeyResolution), o.resolution);
    if (!err) err = sAIDictionary->SetIntegerEntry(dictionary, sAIDictionary->Key(kKeyAntialiasing), o.antialiasing);
    if (!err) err = sAIDictionary->SetIntegerEntry(dictionary, sAIDictionary->Key(kKeyPadding), o.padding);
    if (!err) err = sAIDictionary->SetBooleanEntry(dictionary, sAIDictionary->Key(kKeySelectionOnly), o.selectionOnly != 0);
    if (!err) err = sAIDictionary->SetBooleanEntry(dictionary, sAIDictionary->Key(kKeyFullPage), o.fullPage != 0);
    return err;
}

// The handle is a pointer to a pointer, so both levels are tested. The result points into the
// block itself, and changes made through it are changes to the stored parameters.
TransferOptions* BlockOptions(AIFilterParameters parameters)
{
    return parameters && *parameters ? static_cast<TransferOptions*>(*parameters) : nullptr;
}

}  // namespace

// Gives null instead of throwing when memory runs out, as no handler surrounds this call here.
Plugin* AllocatePlugin(SPPluginRef self)
{
    return new (std::nothrow) TransferToOrvantaPlugin(self);
}

// Builds the object again in the memory it already occupies, with no allocation and no destructor
// call, so that its virtual calls reach the reloaded code. The ReloadTag constructor sets no
// member; a default initialiser added to a member in the class would overwrite the handle kept
// from before the reload.
void FixupReload(Plugin* plugin)
{
    new (plugin) TransferToOrvantaPlugin(Plugin::ReloadTag());
}

TransferToOrvantaPlugin::TransferToOrvantaPlugin(SPPluginRef self)
    : Plugin(self),
      m_helper(nullptr),
      m_aboutMenu(nullptr),
      m_shutdownNotifier(nullptr),
      m_applyFilterNotifier(nullptr),
      m_applyLiveEffectNotifier(nullptr),
      m_filter(nullptr),
      m_filterNumber(0),
      m_liveEffect(nullptr)
{
    SetPluginName(kPluginName);
}

TransferToOrvantaPlugin::~TransferToOrvantaPlugin() { delete m_helper; }

// The order is fixed: the base class starts first, then the suites are acquired, and only then can
// the Add methods use sAIMenu, sAIFilter and sAINotifier. The first error skips the remaining
// steps and is returned.
ASErr TransferToOrvantaPlugin::StartupPlugin(SPInterfaceMessage* message)
{
    ASErr err = Plugin::StartupPlugin(message);
    if (!err) err = AcquireSuites(message->d.basic, kTransferPluginImports);
    if (!err) err = AddAboutMenu(message);
    if (!err) err = AddTransferFilter(message);
    if (!err) err = AddNotifiers(message);
    return err;
}

// Creates the helper early but does not fail when memory is short, because Helper tries again at
// first use.
ASErr TransferToOrvantaPlugin::PostStartupPlugin()
{
    if (!m_helper) m_helper = new (std::nothrow) TransferHelper();
    return kNoErr;
}

// Creates the helper on demand, also after the shutdown notifier has deleted it. Throws
// PluginError when memory runs out, so it must be reached through Message, which turns that into
// an error code.
TransferHelper& TransferToOrvantaPlugin::Helper()
{
    if (!m_helper) m_helper = new (std::nothrow) TransferHelper();
    if (!m_helper) throw PluginError{kOutOfMemoryErr};
    return *m_helper;
}

// Turns exceptions into codes so that none leaves the plug-in through this call: a PluginError
// keeps its own code, anything else becomes kCantHappenErr.
ASErr TransferToOrvantaPlugin::Message(const char* caller, const char* selector, void* message)
{
    ASErr err;
    try {
        err = Plugin::Message(caller, selector, message);
    } catch (const PluginError& e) {
        err = e.code;
    } catch (...) {
        err = kCantHappenErr;
    }
    // The handlers return this code for a filter or effect that is not theirs, which is no failure
    // for the host.
    if (err == kUnhandledMsgErr) return kNoErr;
    if (err) ReportError(err, caller, selector);
    return err;
}

ASErr TransferToOrvantaPlugin::AddAboutMenu(SPInterfaceMessage* message)
{
    SDKAboutPluginsHelper about;
    return about.AddAboutPluginsMenuItem(sAIMenu, message->d.self, kAboutGroupName, kAboutGroupText,
                                         kPluginName, kAboutItemText, &m_aboutMenu);
}

ASErr TransferToOrvantaPlugin::AddTransferFilter(SPInterfaceMessage* message)
{
    const AIPlatformAddFilterData data = {kFilterCategory, kFilterTitle};
    m_filterNumber = 0;
    ASErr err = sAIFilter->AddFilter(message->d.self, kFilterName, &data, 0, &m_filter);
    AIMenuItemHandle item = nullptr;
    if (!err) err = sAIFilter->GetFilterMenuItem(m_filter, &item);
    // Lets the host enable the filter's menu item only while a document is open. This needs the
    // item handle fetched just before, which exists only once the filter has been added.
    if (!err) err = sAIMenu->UpdateMenuItemAutomatically(item, kAutoEnableMenuItemAction, 0, 0, 0, 0, kIfOpenDocument, 0);
    return err;
}

// The two apply notifiers share a name and differ in type; each gets a handle of its own, by which
// Notify tells them apart.
ASErr TransferToOrvantaPlugin::AddNotifiers(SPInterfaceMessage* message)
{
    ASErr err = sAINotifier->AddNotifier(message->d.self, kShutdownNotifierName, kAIApplicationShutdownNotifier,
                                         &m_shutdownNotifier);
    if (!err)
        err = sAINotifier->AddNotifier(message->d.self, kApplyNotifierName, kApplyFilterNotifierType,
                                       &m_applyFilterNotifier);
    if (!err)
        err = sAINotifier->AddNotifier(message->d.self, kApplyNotifierName, kApplyLiveEffectNotifierType,
                                       &m_applyLiveEffectNotifier);
    return err;
}

// The code of a transfer started by an apply notifier is not passed on; RunTransfer shows its
// failures itself.
ASErr TransferToOrvantaPlugin::Notify(AINotifierMessage* message)
{
    if (message->notifier == m_shutdownNotifier) {
        delete m_helper;
        // Cleared so that the destructor does not delete the helper again.
        m_helper = nullptr;
        ReleaseHold();
    } else if (message->notifier == m_applyFilterNotifier || message->notifier == m_applyLiveEffectNotifier) {
        // nothing describes options for these runs: the defaults are used
        RunFilterTransfer(kDefaultTransferOptions);
    }
    return kNoErr;
}

ASErr TransferToOrvantaPlugin::GoMenuItem(AIMenuMessage* message)
{
    if (message->menuItem == m_aboutMenu) SDKAboutPluginsHelper().PopAboutBox(GetHostWindow(), kAboutTitle, kAboutText);
    return kNoErr;
}

ASErr TransferToOrvantaPlugin::GetFilterParameters(AIFilterMessage* message)
{
    if (message->filter != m_filter) return kUnhandledMsgErr;
    return RunTransferOptionsDialog(message);
}

// Runs with the block that GetFilterParameters left in the message, without opening a dialog.
ASErr TransferToOrvantaPlugin::GoFilter(AIFilterMessage* message)
{
    if (message->filter != m_filter) return kUnhandledMsgErr;
    // without a parameter block (no parameters asked yet) the defaults are used
    const TransferOptions* block = BlockOptions(message->parameters);
    return RunFilterTransfer(block ? *block : kDefaultTransferOptions);
}

ASErr TransferToOrvantaPlugin::EditLiveEffectParameters(AILiveEffectEditParamMessage* message)
{
    if (message->effect != m_liveEffect) return kUnhandledMsgErr;
    return EditLiveEffectOptions(message);
}

ASErr TransferToOrvantaPlugin::GoLiveEffect(AILiveEffectGoMessage* message)
{
    if (message->effect != m_liveEffect) return kUnhandledMsgErr;
    return RunFilterTransfer(ReadEffectOptions(message->parameters));
}

// Prepares the filter's parameter block and lets the user edit it. The bounds are computed first
// because they decide both whether there is anything to transfer and which objects are
// preselected. An empty document ends with kCanceledErr before a block is made.
ASErr TransferToOrvantaPlugin::RunTransferOptionsDialog(AIFilterMessage* message)
{
    HWND host = GetHostWindow();
    Helper().GetArtBounds();
    if (!g_artBounds.allArtFound) {
        ShowTransferError(kMsgEmptyDocument);
        return kCanceledErr;
    }
    // Runs only while the message carries no block; a later call finds the existing one and shows
    // the values chosen before.
    if (!BlockOptions(message->parameters)) {
        AIMdMemoryHandle block = nullptr;
        ASErr err = sAIMdMemory->MdMemoryNewHandle(sizeof(TransferOptions), &block);
        if (err) return err;
        if (!block || !*block) return kOutOfMemoryErr;
        std::memcpy(*block, &kDefaultTransferOptions, sizeof(TransferOptions));
        // Handed to the message only once it is filled with defaults, so the host does not receive
        // an uninitialised block.
        message->parameters = block;
    }
    TransferOptions* options = BlockOptions(message->parameters);
    // Written to the block before the dialog opens, so this field follows the current selection
    // even when the dialog is then cancelled.
    options->selectionOnly = g_artBounds.selectedArtFound ? 1 : 0;
    // the block keeps its values unless the dialog ends with OK
    return ShowTransferOptionsDialog(host, *options) ? kNoErr : kCanceledErr;
}

// Edits a local copy read from the dictionary, so cancelling leaves the stored effect unchanged.
ASErr TransferToOrvantaPlugin::EditLiveEffectOptions(AILiveEffectEditParamMessage* message)
{
    Helper().GetArtBounds();
    if (!g_artBounds.allArtFound) {
        ShowTransferError(kMsgEmptyDocument);
        return kCanceledErr;
    }
    TransferOptions options = ReadEffectOptions(message->parameters);
    options.selectionOnly = g_artBounds.selectedArtFound ? 1 : 0;
    if (!ShowTransferOptionsDialog(nullptr, options)) return kCanceledErr;
    ASErr err = WriteEffectOptions(message->parameters, options);
    // Comes after the dictionary is completely written, so the host is not told to update from a
    // half-written set of options.
    if (!err) err = sAILiveEffect->UpdateParameters(message->context);
    return err;
}

// The common end of filter, effect and notifier runs. RunTransfer computes the bounds anew, so the
// selection at the time of the run counts, not the one seen by the dialog.
ASErr TransferToOrvantaPlugin::RunFilterTransfer(const TransferOptions& options)
{
    return Helper().RunTransfer(options);
}
