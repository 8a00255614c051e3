// The splash window: a borderless picture of the product in the middle of the screen, above all
// other windows, while the program starts. It is destroyed (never merely hidden) at the first
// key, mouse button, command or menu selection, when the first document is opened, or when a
// start-up dialog needs the screen.
#pragma once
#include "fx/fx.h"
#include "image/Dib.h"

class CLogoWnd : public CWnd {
public:
    CLogoWnd() = default;

    CDIB m_picture;            // the splash image, opaque, with its palette
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;

    // Builds the picture and creates the window (hidden, centred on the screen); FALSE when the
    // class, the picture or the window could not be made.
    BOOL BuildSplashPicture();

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

// The one splash window of the run. g_splashVisible (globals/StartupState.h) tells whether it
// is on screen; start-up sets it after showing the window and the closing owners clear it.
extern CLogoWnd g_logoWnd;

// The colours of the splash: the backdrop of the picture's transparent parts and its outline.
constexpr COLORREF kSplashBackdrop = 0xFAF9F8;
constexpr COLORREF kSplashOutline = 0x323232;

// g_logoWnd.BuildSplashPicture(); non-zero when the window was created.
BOOL BuildSplashPicture();
// Start-up: builds the splash, shows it and updates it at once; FALSE when there is none.
BOOL ShowSplashWindow();
// Destroys the splash window; nothing when there is none.
void DestroySplashWindow();

// Puts the splash into the application's start-up and message filter (g_shellHooks); the
// document-opening routine's first call of the run destroys it through the same hook.
void InstallSplashHooks();
