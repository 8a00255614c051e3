// The progress dialog of a package build: it starts the build thread once it is shown, polls
// the thread's record every 200 ms, shows the four stages and the percentage, holds the build
// while the user is asked whether to stop, and at the end offers to start the package or the
// compile messages. It never closes before the thread has ended.
#pragma once
#include "packagebuilder/PackageBuild.h"
#include "ui/QvDialog.h"

class CObArray;

// Posted by the dialog to itself once it is up: starts the build thread.
constexpr UINT WM_QV_STARTSEARCH = WM_USER + 0x10;

class CDialInterludeCompileInstall : public CQvDialog {
public:
    // icons: the CIconGroup objects to package, in order; they stay the caller's. routine is
    // the thread routine (the package build; tests give a scripted one).
    CDialInterludeCompileInstall(CObArray* icons, CWnd* parent = nullptr,
                                 LPTHREAD_START_ROUTINE routine = BuildInstallPackageThread);
    ~CDialInterludeCompileInstall() override;

    // The record the thread reports through, and the values it points at.
    InstallBuildThreadParams m_params;
    volatile LONG m_stage = 0;
    volatile LONG m_percentage = 0;
    volatile LONG m_stopRequest = 0;
    int m_stageShown = -1;
    int m_percentageShown = -1;
    BOOL m_finishedHandled = FALSE;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

    void OnStartBuild();
    void OnTimer();
    void OnTestPackage();
    void OnDestroyDialog();
    void UpdateStageDisplay();
    void ShowFinished();
    void SetLabelBold(int index, bool bold);
    void ShowMark(int index, int frame);

private:
    HWND m_marks[4] = {};
    UINT_PTR m_timer = 0;
    bool m_prepared = false;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    HANDLE m_resume = nullptr;   // set: the build runs; reset while the stop question is open
    LPTHREAD_START_ROUTINE m_routine;
};
