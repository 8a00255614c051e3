// The drawing tools' cursors (the tool number's cursor, see iconeditor/DrawTool.cpp).
#pragma once
#define IDC_TOOL_SELECT 5208
#define IDC_TOOL_ELLIPSE 5209
#define IDC_TOOL_FILLED_ELLIPSE 5210
#define IDC_TOOL_3DFRAME 5211
#define IDC_TOOL_PICKER 5213
#define IDC_TOOL_REPLACER 5214
#define IDC_TOOL_PENCIL 5215
#define IDC_TOOL_BRUSH 5216
#define IDC_TOOL_FILL 5217
#define IDC_TOOL_RECTANGLE 5218
#define IDC_TOOL_FILLED_RECTANGLE 5219
#define IDC_TOOL_LINE 5220
