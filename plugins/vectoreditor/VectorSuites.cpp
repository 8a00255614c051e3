/*
 * Holds the global pointers through which the plug-in calls the host, and the table tying each to
 * a suite name and version. StartupPlugin passes the table to AcquireSuites; until then the
 * pointers are null and must not be used.
 */
#include "plugins/vectoreditor/VectorSuites.h"

const AIDocumentSuite* sAIDocument;
const AIMatchingArtSuite* sAIMatchingArt;
const AIArtSuite* sAIArt;
const AIRealMathSuite* sAIRealMath;
const AIMdMemorySuite* sAIMdMemory;
const AIRasterizeSuite* sAIRasterize;
const AIRasterSuite* sAIRaster;
const SPBlocksSuite* sSPBlocks;
const AIFilterSuite* sAIFilter;
const AIMenuSuite* sAIMenu;
const AIDictionarySuite* sAIDictionary;
const AILiveEffectSuite* sAILiveEffect;
const AIUserSuite* sAIUser;
const AINotifierSuite* sAINotifier;

namespace {

// Takes the pointer by reference so that the table stores the address of the global itself. The
// cast drops the suite's type, so the compiler cannot notice a row whose name and pointer do not
// belong together.
template <typename T>
const void** Slot(const T*& suite)
{
    return reinterpret_cast<const void**>(&suite);
}

}  // namespace

// A new suite needs its pointer above and a row here, placed before the null row that closes the
// table.
const ImportSuite kTransferPluginImports[] = {
    {kAIDocumentSuite, kAIDocumentSuiteVersion, Slot(sAIDocument)},
    {kAIMatchingArtSuite, kAIMatchingArtSuiteVersion, Slot(sAIMatchingArt)},
    {kAIArtSuite, kAIArtSuiteVersion, Slot(sAIArt)},
    {kAIRealMathSuite, kAIRealMathSuiteVersion, Slot(sAIRealMath)},
    {kAIMdMemorySuite, kAIMdMemorySuiteVersion, Slot(sAIMdMemory)},
    {kAIRasterizeSuite, kAIRasterizeSuiteVersion, Slot(sAIRasterize)},
    {kAIRasterSuite, kAIRasterSuiteVersion, Slot(sAIRaster)},
    {kSPBlocksSuite, kSPBlocksSuiteVersion, Slot(sSPBlocks)},
    {kAIFilterSuite, kAIFilterSuiteVersion, Slot(sAIFilter)},
    {kAIMenuSuite, kAIMenuSuiteVersion, Slot(sAIMenu)},
    {kAIDictionarySuite, kAIDictionarySuiteVersion, Slot(sAIDictionary)},
    {kAILiveEffectSuite, kAILiveEffectSuiteVersion, Slot(sAILiveEffect)},
    {kAIUserSuite, kAIUserSuiteVersion, Slot(sAIUser)},
    {kAINotifierSuite, kAINotifierSuiteVersion, Slot(sAINotifier)},
    {nullptr, 0, nullptr},
};
