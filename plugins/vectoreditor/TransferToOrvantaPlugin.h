// The vector-editor plug-in: one filter that rasterises the document and hands the picture to
// the main program, an About item, and the notifiers it listens to.
#pragma once
#include "plugins/sdk/Plugin.h"
#include "plugins/vectoreditor/TransferHelper.h"

class TransferToOrvantaPlugin : public Plugin {
public:
    explicit TransferToOrvantaPlugin(SPPluginRef self);
    // Re-binds an object that survived a reload of the plug-in's code; keeps its members.
    explicit TransferToOrvantaPlugin(ReloadTag tag) : Plugin(tag) {}
    ~TransferToOrvantaPlugin() override;

    ASErr StartupPlugin(SPInterfaceMessage* message) override;
    ASErr PostStartupPlugin() override;
    ASErr Message(const char* caller, const char* selector, void* message) override;
    ASErr Notify(AINotifierMessage* message) override;
    ASErr GoMenuItem(AIMenuMessage* message) override;
    ASErr GetFilterParameters(AIFilterMessage* message) override;
    ASErr GoFilter(AIFilterMessage* message) override;
    ASErr EditLiveEffectParameters(AILiveEffectEditParamMessage* message) override;
    ASErr GoLiveEffect(AILiveEffectGoMessage* message) override;

private:
    ASErr AddAboutMenu(SPInterfaceMessage* message);
    ASErr AddTransferFilter(SPInterfaceMessage* message);
    ASErr AddNotifiers(SPInterfaceMessage* message);
    ASErr RunTransferOptionsDialog(AIFilterMessage* message);
    ASErr EditLiveEffectOptions(AILiveEffectEditParamMessage* message);
    ASErr RunFilterTransfer(const TransferOptions& options);
    TransferHelper& Helper();

    TransferHelper* m_helper;
    AIMenuItemHandle m_aboutMenu;
    AINotifierHandle m_shutdownNotifier;
    AINotifierHandle m_applyFilterNotifier;
    AINotifierHandle m_applyLiveEffectNotifier;
    AIFilterHandle m_filter;
    int32_t m_filterNumber;
    AILiveEffectHandle m_liveEffect;   // no live effect is registered; stays null
};
