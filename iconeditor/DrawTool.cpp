// CDrawTool: the tool record, its binding to a view and the press and move entry points.
#include "iconeditor/DrawTool.h"

CDrawTool* g_drawTools[kDrawToolCount] = {};
int g_defaultTool = 0;
int g_defaultBrush = 0;
