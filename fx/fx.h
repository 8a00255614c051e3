// The framework: include this to have every fx class.
#pragma once
#include "fx/Object.h"
#include "fx/FxString.h"
#include "fx/Geometry.h"
#include "fx/Collections.h"
#include "fx/File.h"
#include "fx/Archive.h"
#include "fx/Resource.h"
#include "fx/Sync.h"
#include "fx/Thread.h"
#include "fx/WinApp.h"
#include "fx/Gdi.h"
