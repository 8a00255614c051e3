// The tool table: which class each tool number is and how its flags differ from a tool's
// defaults, and the start-up and exit of the twelve tools.
#include "iconeditor/ToolClasses.h"

namespace {

// Flags per tool number: modifies image, hover preview, shows size.
struct ToolFlags {
    int modifiesImage;
    int hoverPreview;
    int showsSize;
};
const ToolFlags kToolFlags[kDrawToolCount] = {
    {0, 0, 1},   // selection
    {0, 0, 0},   // colour picker
    {1, 1, 0},   // colour replacer
    {1, 1, 0},   // pencil
    {1, 1, 0},   // brush
    {1, 1, 0},   // flood fill
    {1, 1, 1},   // rectangle
    {1, 1, 1},   // filled rectangle
    {1, 1, 1},   // line
    {1, 1, 1},   // ellipse
    {1, 1, 1},   // filled ellipse
    {1, 1, 1},   // 3D frame
};

CDrawTool* MakeTool(int number)
{
    switch (number) {
    case kToolSelection: return new CSelectTool;
    case kToolColorPicker: return new CPickTool;
    case kToolColorReplacer: return new CReplacerTool;
    case kToolPencil: return new CPenTool;
    case kToolBrush: return new CBrushTool;
    case kToolFloodFill: return new CFillTool;
    case kToolRectangle: return new CRectTool(kToolRectangle, 0);
    case kToolFilledRectangle: return new CRectTool(kToolFilledRectangle, 1);
    case kToolLine: return new CLineTool;
    case kToolEllipse: return new CEllipseTool(kToolEllipse, 0);
    case kToolFilledEllipse: return new CEllipseTool(kToolFilledEllipse, 1);
    case kTool3DFrame: return new CRect3DTool;
    default: return nullptr;
    }
}

}  // namespace

void BuildDrawingTools()
{
    for (int i = 0; i < kDrawToolCount; ++i) {
        if (g_drawTools[i]) continue;
        CDrawTool* tool = MakeTool(i);
        tool->m_bModifiesImage = kToolFlags[i].modifiesImage;
        tool->m_bHoverPreview = kToolFlags[i].hoverPreview;
        tool->m_bShowsSize = kToolFlags[i].showsSize;
        tool->m_bUndoAtButtonDown = 1;
        g_drawTools[i] = tool;
    }
}

void DeleteDrawingTools()
{
    for (int i = 0; i < kDrawToolCount; ++i) {
        delete g_drawTools[i];
        g_drawTools[i] = nullptr;
    }
}

CSelectTool::CSelectTool() : CDrawTool(kToolSelection) {}
CPickTool::CPickTool() : CDrawTool(kToolColorPicker) {}
CReplacerTool::CReplacerTool() : CDrawTool(kToolColorReplacer) {}
CPenTool::CPenTool() : CDrawTool(kToolPencil) {}
CPenTool::~CPenTool() = default;
CBrushTool::CBrushTool() : CDrawTool(kToolBrush) {}
CBrushTool::~CBrushTool() = default;
CFillTool::CFillTool() : CDrawTool(kToolFloodFill) {}
CRectTool::CRectTool(int toolNumber, int filled) : CDrawTool(toolNumber), m_bFilled(filled) {}
CLineTool::CLineTool() : CDrawTool(kToolLine) {}
CEllipseTool::CEllipseTool(int toolNumber, int filled) : CDrawTool(toolNumber), m_bFilled(filled) {}
CRect3DTool::CRect3DTool() : CDrawTool(kTool3DFrame) {}
