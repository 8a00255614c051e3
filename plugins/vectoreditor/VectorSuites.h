// The host suites the transfer plug-in calls, acquired at start-up.
#pragma once
#include "plugins/sdk/Plugin.h"

extern const AIDocumentSuite* sAIDocument;
extern const AIMatchingArtSuite* sAIMatchingArt;
extern const AIArtSuite* sAIArt;
extern const AIRealMathSuite* sAIRealMath;
extern const AIMdMemorySuite* sAIMdMemory;
extern const AIRasterizeSuite* sAIRasterize;
extern const AIRasterSuite* sAIRaster;
extern const SPBlocksSuite* sSPBlocks;
extern const AIFilterSuite* sAIFilter;
extern const AIMenuSuite* sAIMenu;
extern const AIDictionarySuite* sAIDictionary;
extern const AILiveEffectSuite* sAILiveEffect;
extern const AIUserSuite* sAIUser;
extern const AINotifierSuite* sAINotifier;

// The table for Plugin::AcquireSuites, ending with a null name.
extern const ImportSuite kTransferPluginImports[];
