// The icon editor view in the program's main window: the application and a shown main window,
// the four icon templates with the real view, and documents made from formats the test paints.
#pragma once
#include "tests/support/TestSupport.h"
#include "tests/iconmodel/IconTestImages.h"
#include "tests/ui/DialogTestSupport.h"
#include "fx/fx.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/DrawTool.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconeditor/SidePanes.h"
#include "iconmodel/IconObject.h"
#include "shell/App.h"
#include "shell/MainFrame.h"
#include "shell/frame/DocumentFrames.h"
#include "resources/mainwin_ids.h"
#include <functional>
#include <vector>

namespace iconviewtest {

class CViewTestApp : public CQvApp {
public:
    CViewTestApp() : CQvApp(FALSE)
    {
        m_company.Format(u"OrvantaIconView%lu", GetCurrentProcessId());
        SetRegistryKey(m_company);
    }
    ~CViewTestApp() override { RegDeleteTreeW(HKEY_CURRENT_USER, (CString(u"Software\\") + m_company).GetString()); }
    CString m_company;
};

enum Kind { kIcon, kMacIcon, kImageProject, kStrip };

// A format of the size and depth painted from pixel(x, y) as 0xAARRGGBB.
inline CIconObject* MakeFormat(int depth, int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
    auto* format = new CIconObject(depth, width, height, 0, depth == 32, FALSE);
    HGLOBAL dib = MakeDib32(width, height, pixel);
    format->SetFromDib(dib, 0, 0, -1);
    GlobalFree(dib);
    return format;
}
inline CIconObject* MakeSolidFormat(int depth, int size, uint32_t argb)
{
    return MakeFormat(depth, size, size, [argb](int, int) { return argb; });
}

// Pixels of a width x height DIB into which draw() paints, 0x00RRGGBB top-down.
inline ClientPixels Render(int width, int height, const std::function<void(HDC)>& draw)
{
    ClientPixels out;
    CapturePixels(width, height, [&](HDC dc) {
        draw(dc);
        return true;
    }, out);
    return out;
}

inline DWORD ToRgb(COLORREF c)
{
    return static_cast<DWORD>(GetRValue(c)) << 16 | static_cast<DWORD>(GetGValue(c)) << 8 | GetBValue(c);
}

struct IconViewFixture {
    CViewTestApp app;
    CMainFrame* frame = nullptr;
    CMultiDocTemplate* templates[4] = {};
    AppSettingsValues savedSettings = AppSettings;

    IconViewFixture()
    {
        RegisterMainWindowClass();
        const struct {
            UINT id;
            CRuntimeClass* frame;
        } kinds[4] = {{IDR_TEMPLATE_ICO, RUNTIME_CLASS(CIconDocMDI)},
                      {IDR_TEMPLATE_ICNS, RUNTIME_CLASS(CIconDocMDI)},
                      {IDR_TEMPLATE_IMAGE, RUNTIME_CLASS(CImageDocMDI)},
                      {IDR_TEMPLATE_STRIP, RUNTIME_CLASS(CTbfDocMDI)}};
        for (int i = 0; i < 4; ++i) {
            templates[i] = new CMultiDocTemplate(kinds[i].id, RUNTIME_CLASS(CIconDoc), kinds[i].frame, RUNTIME_CLASS(CIconView));
            app.AddDocTemplate(templates[i]);
        }
        AppSettings.reorganiseAuto = 0;
        frame = new CMainFrame;
        if (frame->LoadFrame(IDR_MAINFRAME_MENU, WS_OVERLAPPEDWINDOW)) {
            app.m_pMainWnd = frame;
            frame->SetWindowPos(nullptr, 0, 0, 1000, 760, SWP_NOZORDER);
            frame->ShowWindow(SW_SHOW);
            frame->UpdateWindow();
            PumpMessages(20);
        } else {
            frame = nullptr;
        }
    }
    ~IconViewFixture()
    {
        POSITION pos = app.GetFirstDocTemplatePosition();
        while (pos) {
            CDocTemplate* t = app.GetNextDocTemplate(pos);
            POSITION d = t->GetFirstDocPosition();
            while (d) t->GetNextDoc(d)->SetModifiedFlag(FALSE);
        }
        app.CloseAllDocuments(FALSE);
        app.m_pMainWnd = nullptr;
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        PumpMessages(10);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        AppSettings = savedSettings;
    }

    // A document of the kind holding the formats, shown in its frame with a client of about
    // clientWidth x clientHeight; the view.
    CIconView* Open(Kind kind, std::vector<CIconObject*> formats, int clientWidth = 600, int clientHeight = 500,
                    const std::function<void(CIconDoc*)>& prepare = nullptr)
    {
        CMultiDocTemplate* t = templates[kind];
        auto* doc = dynamic_cast<CIconDoc*>(t->CreateNewDocument());
        if (!doc) return nullptr;
        doc->DeleteContents();   // the document starts with a blank format
        for (CIconObject* f : formats) doc->m_formats.Add(f);
        doc->m_macIcon = kind == kMacIcon;
        doc->m_imageProject = kind == kImageProject;
        doc->m_imageStrip = kind == kStrip;
        doc->SetTitle(u"Test");
        if (prepare) prepare(doc);
        CFrameWnd* child = t->CreateNewFrame(doc, nullptr);
        if (!child) return nullptr;
        t->InitialUpdateFrame(child, doc, TRUE);
        CIconView* view = ActiveView(child);
        if (!view) return nullptr;
        ResizeClient(view, clientWidth, clientHeight);
        PumpMessages(20);
        return view;
    }
    static CIconView* ActiveView(CFrameWnd* child)
    {
        return child ? dynamic_cast<CIconView*>(child->GetActiveView()) : nullptr;
    }
    // Sizes the view's frame so that the view's client is width x height.
    static void ResizeClient(CIconView* view, int width, int height)
    {
        CFrameWnd* child = view->GetParentFrame();
        ::ShowWindow(child->m_hWnd, SW_SHOWNORMAL);
        for (int round = 0; round < 3; ++round) {
            RECT client, outer;
            view->GetClientRect(&client);
            child->GetWindowRect(&outer);
            const int dw = width - client.right, dh = height - client.bottom;
            if (!dw && !dh) break;
            child->SetWindowPos(nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
                                SWP_NOMOVE | SWP_NOZORDER);
            PumpMessages(10);
        }
    }
    CString Pane(int index) const { return frame->m_wndStatusBar.GetPaneText(index); }
};

// The editor frames made while it lives carry their side panes (format, strip and layer lists),
// as the program's frames do.
struct IconSideBarsInstalled {
    IconSideBarsInstalled() { InstallIconViewSideBars(); }
    ~IconSideBarsInstalled()
    {
        g_frameSideBarFactories[kFrameIconDoc] = nullptr;
        g_frameSideBarFactories[kFrameImageDoc] = nullptr;
        g_frameSideBarFactories[kFrameTbfDoc] = nullptr;
    }
};

}  // namespace iconviewtest

// Text of a CString for the test's messages.
inline std::string Text(const CString& s)
{
    return Narrow(u16(s.GetString()));
}
