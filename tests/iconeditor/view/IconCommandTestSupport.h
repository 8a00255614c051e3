// Helpers of the icon view's command tests: running a command and reading its menu state,
// answering the commands' dialogs without showing them, and reading and painting pixels of
// formats.
#pragma once
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "fx/CmdUI.h"
#include "iconeditor/dialogs/IconImageCommands.h"
#include "iconmodel/IconObjectGdi.h"
#include "image/Surface32.h"
#include <functional>

namespace iconcmdtest {

struct MenuState {
    BOOL enabled = TRUE;
    int checked = 0;
};
class CMenuStateUI : public CCmdUI {
public:
    MenuState state;
    void Enable(BOOL bOn = TRUE) override { state.enabled = bOn; }
    void SetCheck(int nCheck = 1) override { state.checked = nCheck; }
};
inline MenuState MenuStateOf(CIconView* view, UINT id)
{
    CMenuStateUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.state;
}
inline void RunCommand(CIconView* view, UINT id) { view->SendMessage(WM_COMMAND, id); }

// Answers the commands' dialogs with a function for the life of the object; it records the
// dialogs it was given.
class DialogAnswers {
public:
    using Answer = std::function<INT_PTR(CDialog&)>;
    explicit DialogAnswers(Answer answer)
    {
        s_answer = std::move(answer);
        s_count = 0;
        m_old = g_iconDialogHook;
        g_iconDialogHook = Call;
    }
    ~DialogAnswers()
    {
        g_iconDialogHook = m_old;
        s_answer = nullptr;
    }
    static int Count() { return s_count; }

private:
    static INT_PTR Call(CDialog& dialog)
    {
        ++s_count;
        return s_answer ? s_answer(dialog) : IDCANCEL;
    }
    IconDialogHook m_old;
    static inline Answer s_answer;
    static inline int s_count = 0;
};

// Pixel (x, y) of a bitmap, y from the top, as 0xAARRGGBB of the bytes read back.
inline uint32_t PixelOf(HBITMAP bitmap, int x, int y)
{
    Surface32 s;
    if (!bitmap || !ReadBitmapPixels32(bitmap, s) || x < 0 || y < 0 || x >= s.width || y >= s.height) return 0xDEADBEEF;
    const BYTE* p = s.At(x, s.height - 1 - y);
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}
inline int RedOf(HBITMAP bitmap, int x, int y) { return static_cast<int>((PixelOf(bitmap, x, y) >> 16) & 0xFF); }
inline int BlueOf(HBITMAP bitmap, int x, int y) { return static_cast<int>(PixelOf(bitmap, x, y) & 0xFF); }

// All pixels of a bitmap (colours only), rows from the top.
inline std::vector<uint32_t> PixelsOf(HBITMAP bitmap)
{
    Surface32 s;
    std::vector<uint32_t> out;
    if (!bitmap || !ReadBitmapPixels32(bitmap, s)) return out;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const BYTE* p = s.At(x, s.height - 1 - y);
            out.push_back(static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0]);
        }
    return out;
}

// Floating colour and alpha bitmaps of the size at the inclusive rectangle, painted flat.
inline void MakeFloating(CIconObject& format, RECT rect, uint32_t argb)
{
    const int w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
    CIconObject* source = iconviewtest::MakeFormat(format.m_nBitCount, w, h, [argb](int, int) { return argb; });
    format.m_pFloatColor = new CBitmap;
    format.m_pFloatColor->Attach(source->m_bmColor.Detach());
    format.m_pFloatMask = new CBitmap;
    format.m_pFloatMask->Attach(source->m_bmMask.Detach());
    delete source;
    format.m_rcSelection = rect;
    format.m_bSelection = 1;
}

inline void SelectRect(CIconObject& format, RECT rect)
{
    format.m_rcSelection = rect;
    format.m_bSelection = 1;
}

}  // namespace iconcmdtest
