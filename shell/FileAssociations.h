// The start-up check that the program is the default one for the icon file types the user
// wants (the groups of "TypesTypeICO", "TypesTypeICL", "TypesTypeICN"), and the repair.
#pragma once
#include <windows.h>

class CDialWarnTypes;

// The Windows default-programs service, as the check uses it. Tests put their own in place.
class CAssociationService {
public:
    virtual ~CAssociationService() = default;
    // S_OK with *isDefault set, or a failure when the service cannot answer.
    virtual HRESULT QueryAppIsDefault(LPCWSTR extension, LPCWSTR appName, BOOL* isDefault) = 0;
    virtual HRESULT SetAppAsDefault(LPCWSTR extension, LPCWSTR appName) = 0;
};
// Creates the service (null when Windows has none); the caller deletes it. Tests put their own
// factory in place; null restores the system's. Returns the previous factory.
typedef CAssociationService* (*AssociationServiceFactory)();
AssociationServiceFactory SetAssociationServiceFactory(AssociationServiceFactory factory);
CAssociationService* CreateAssociationService();

// The six extensions, each with the group setting that asks for it.
struct IconTypeExtension {
    LPCWSTR extension;
    int group;  // 0 "TypesTypeICO", 1 "TypesTypeICL", 2 "TypesTypeICN"
};
extern const IconTypeExtension g_iconTypeExtensions[6];

enum AssociationState {
    ASSOCIATIONS_IN_ORDER,      // every wanted extension is the program's (or none is wanted)
    ASSOCIATIONS_NOT_IN_ORDER,  // a wanted extension has another default program
    ASSOCIATIONS_UNKNOWN,       // the service is missing or cannot answer
};
// Asks the service about every extension of every wanted group.
AssociationState QueryIconTypeAssociations();
// TRUE when the program is the default for every wanted extension; FALSE when one is not or
// the service cannot tell.
BOOL IsDefaultAppForIconTypes();

// The start-up check: when a wanted extension is not the program's, repairs it at once with
// "TypesAutoCorrect", else shows the warning (while "ShowWarnTypes" is set) and stores the
// user's choices; "Associate Now" repairs the wanted groups. When the service cannot answer,
// the check ends without asking: the repair could not work either. beforeDialog (may be null)
// runs just before the warning is shown (it closes the splash window).
void CheckFileAssociations(void (*beforeDialog)() = nullptr);
// Tests answer the warning in place of the user: the hook gets the filled dialog object, may
// change its fields and returns the button (IDOK for "Associate Now"). Null shows the dialog.
typedef INT_PTR (*WarnTypesDialogHook)(CDialWarnTypes& dialog);
WarnTypesDialogHook SetWarnTypesDialogHook(WarnTypesDialogHook hook);
