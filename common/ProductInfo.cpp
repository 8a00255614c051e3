/*
 * Holds the single definitions behind the header's extern declarations.
 */
#include "common/ProductInfo.h"

const WCHAR kProductName[] = u"Orvanta";
const WCHAR kMakerName[] = u"Quelvar";
const WCHAR kMainWindowClass[] = u"QVOrvantaClass";
const WCHAR kSettingsRegistryKey[] = u"Software\\Quelvar\\Orvanta";
