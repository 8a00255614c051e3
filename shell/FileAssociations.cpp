/*
 * Finds out whether the program is the default for the icon extensions the user wants, and
 * registers it where it is not. A query pass over the extension table yields a state, and a
 * definite mismatch leads to the repair, either at once or after the warning dialog. The dialog's
 * answers go into AppSettings first, because the repair pass reads the wanted groups from there
 * again. The service and the dialog can each be replaced through a static pointer that is null by
 * default.
 */
#include "shell/FileAssociations.h"
#include "fx/Resource.h"
#include "globals/AppSettings.h"
#include "resources/settings_ids.h"
#include "shell/dialogs/WarnTypesDialog.h"
#include <objbase.h>
#include <shobjidl.h>
#include <memory>

namespace {

const GUID kClsidAssociationRegistration = {0x591209c7, 0x767b, 0x42b2, {0x9f, 0xba, 0x44, 0xee, 0x46, 0x15, 0xf2, 0xc7}};
const GUID kIidAssociationRegistration = {0x4e530b0a, 0xe611, 0x4c77, {0xa3, 0xac, 0x90, 0x31, 0xd0, 0x22, 0x28, 0x1b}};

// The system's service: the default-programs registration object.
class CSystemAssociationService : public CAssociationService {
public:
    // Takes over the caller's reference without adding one; the destructor gives it back.
    explicit CSystemAssociationService(IApplicationAssociationRegistration* registration) : m_registration(registration) {}
    ~CSystemAssociationService() override { m_registration->Release(); }
    HRESULT QueryAppIsDefault(LPCWSTR extension, LPCWSTR appName, BOOL* isDefault) override
    {
        // AL_EFFECTIVE asks for the default that is really in force, not for the one set at the
        // machine or user level alone.
        return m_registration->QueryAppIsDefault(extension, AT_FILEEXTENSION, AL_EFFECTIVE, appName, isDefault);
    }
    HRESULT SetAppAsDefault(LPCWSTR extension, LPCWSTR appName) override
    {
        return m_registration->SetAppAsDefault(appName, extension, AT_FILEEXTENSION);
    }

private:
    IApplicationAssociationRegistration* m_registration;
};

CAssociationService* CreateSystemService()
{
    void* object = nullptr;
    // COM must be ready on the calling thread. A failure here ends as a null service, which the
    // query reports as ASSOCIATIONS_UNKNOWN.
    if (FAILED(CoCreateInstance(kClsidAssociationRegistration, nullptr, CLSCTX_INPROC_SERVER, kIidAssociationRegistration,
                                &object)) ||
        !object)
        return nullptr;
    return new CSystemAssociationService(static_cast<IApplicationAssociationRegistration*>(object));
}

AssociationServiceFactory s_factory = nullptr;
WarnTypesDialogHook s_dialogHook = nullptr;

bool GroupWanted(int group)
{
    // The group number is the index into this array, so the order must match the groups in
    // g_iconTypeExtensions. The index is not range-checked.
    const int flags[3] = {AppSettings.typesTypeICO, AppSettings.typesTypeICL, AppSettings.typesTypeICN};
    return flags[group] != 0;
}

CString RegisteredAppName()
{
    CString name;
    AfxLoadString(IDS_REGISTERED_APP_NAME, name);
    // The query and the repair both take the name from here, so they ask about and register the
    // same one.
    return name.Left(127);
}

}  // namespace

const IconTypeExtension g_iconTypeExtensions[6] = {
    {u".ico", 0}, {u".icl", 1}, {u".icontainer", 1}, {u".icns", 2}, {u".rsc", 2}, {u".rsrc", 2},
};

AssociationServiceFactory SetAssociationServiceFactory(AssociationServiceFactory factory)
{
    AssociationServiceFactory old = s_factory;
    s_factory = factory;
    return old;
}

CAssociationService* CreateAssociationService() { return s_factory ? s_factory() : CreateSystemService(); }

WarnTypesDialogHook SetWarnTypesDialogHook(WarnTypesDialogHook hook)
{
    WarnTypesDialogHook old = s_dialogHook;
    s_dialogHook = hook;
    return old;
}

AssociationState QueryIconTypeAssociations()
{
    bool anyWanted = false;
    for (const IconTypeExtension& e : g_iconTypeExtensions) anyWanted = anyWanted || GroupWanted(e.group);
    // With no group wanted there is nothing to ask, and the service is not even created.
    if (!anyWanted) return ASSOCIATIONS_IN_ORDER;
    std::unique_ptr<CAssociationService> service(CreateAssociationService());
    if (!service) return ASSOCIATIONS_UNKNOWN;
    const CString app = RegisteredAppName();
    for (const IconTypeExtension& e : g_iconTypeExtensions) {
        if (!GroupWanted(e.group)) continue;
        BOOL isDefault = FALSE;
        // The first failure or mismatch decides. If .ico belongs to another program, the answer is
        // ASSOCIATIONS_NOT_IN_ORDER even when a later extension could not have been queried.
        if (FAILED(service->QueryAppIsDefault(e.extension, app, &isDefault))) return ASSOCIATIONS_UNKNOWN;
        if (!isDefault) return ASSOCIATIONS_NOT_IN_ORDER;
    }
    return ASSOCIATIONS_IN_ORDER;
}

BOOL IsDefaultAppForIconTypes() { return QueryIconTypeAssociations() == ASSOCIATIONS_IN_ORDER; }

void CheckFileAssociations(void (*beforeDialog)())
{
    // a service that cannot answer could not repair either: asking would be in vain at every start
    if (QueryIconTypeAssociations() != ASSOCIATIONS_NOT_IN_ORDER) return;
    AppSettingsValues& s = AppSettings;
    if (!s.typesAutoCorrect) {
        if (!s.showWarnTypes) return;
        CDialWarnTypes dialog;
        dialog.m_typesIco = s.typesTypeICO ? TRUE : FALSE;
        dialog.m_typesIcl = s.typesTypeICL ? TRUE : FALSE;
        dialog.m_typesIcn = s.typesTypeICN ? TRUE : FALSE;
        if (beforeDialog) beforeDialog();
        const INT_PTR button = s_dialogHook ? s_dialogHook(dialog) : dialog.DoModal();
        // The fields are stored before the button is looked at, so what the dialog object holds,
        // such as the wish not to be prompted again, is kept even without IDOK.
        s.showWarnTypes = dialog.m_doNotPrompt ? 0 : 1;
        s.typesAutoCorrect = dialog.m_autoCorrect ? 1 : 0;
        s.typesTypeICO = dialog.m_typesIco ? 1 : 0;
        s.typesTypeICL = dialog.m_typesIcl ? 1 : 0;
        s.typesTypeICN = dialog.m_typesIcn ? 1 : 0;
        if (button != IDOK) return;
    }
    // The query has already deleted its own service object, so the repair creates a new one.
    std::unique_ptr<CAssociationService> service(CreateAssociationService());
    if (!service) return;
    const CString app = RegisteredAppName();
    // GroupWanted reads the settings afresh, so a group just switched off in the dialog is
    // skipped. Results are not looked at: one refused extension does not keep the next from being
    // tried.
    for (const IconTypeExtension& e : g_iconTypeExtensions)
        if (GroupWanted(e.group)) service->SetAppAsDefault(e.extension, app);
}
