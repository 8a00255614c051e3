// The batch commands of the file browser in one place, for the view that hosts them. The view
// passes the full paths of the selected files (in list order) and itself as the owner; every
// command but the size-folder one is enabled by IsBatchCommandEnabled, checked again before it
// runs, and the size-folder one by IsQuickBatchCommandEnabled with the folder the view shows.
//   33310 BatchCreateIconsFromSelection(files, FALSE, owner)    33335 ... (files, TRUE, owner)
//   33426 BatchCreateIconsFromSizeFolders(folder)
//   33311 BatchConvertMacToWindows       33331 BatchConvertWindowsToMac
//   33336 BatchNormalizeIcons            33330 BatchRewriteIconsInOrder
//   33312 BatchImagesFromIcons           33383 BatchMergeImages
//   33425 BatchMakeHotDisabled           33427 BatchWriteSizeFolderBitmaps
#pragma once
#include "batch/BatchConvertIcons.h"
#include "batch/BatchCreateIcons.h"
#include "batch/BatchFrame.h"
#include "batch/BatchHotDisabled.h"
#include "batch/BatchImages.h"
