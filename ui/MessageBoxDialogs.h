// The two dialogs of the program's message boxes: CDialMessageOk, the one-button box with an
// error, information or warning symbol, and CDialMessageYesNo, the question box. Both split a
// "Title|body" text into a bold title and the body, grow downwards to fit the body, and draw
// their symbol from one strip of four cells (error, question, information, warning) that is
// rasterised once per run.
#pragma once
#include "ui/QvDialog.h"

// Cells of the symbol strip.
enum MessageSymbolCell {
    kSymbolCellError = 0,
    kSymbolCellQuestion = 1,
    kSymbolCellInformation = 2,
    kSymbolCellWarning = 3,
};

// The strip "symbols_notes" ("symbols_notes_dark" in dark mode), rasterised at 1.7 x the display
// scale into a 32-bit packed bitmap with alpha at the first call that succeeds and kept until the
// process ends (the variant in force then stays); null while it cannot be made.
HGLOBAL GetMessageSymbolStrip();

// What both boxes share: the texts, the measured height of the body and the painting.
class CMessageDialogBase : public CQvDialog {
public:
    CString m_title;     // drawn in bold above the message; empty without a title part
    CString m_message;   // the body
    int m_symbolCell = kSymbolCellInformation;
    int m_textHeight = 0;   // pixels the body needs at the box's text width

protected:
    CMessageDialogBase(UINT templateId, int symbolCell);
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // The new window height from the template's height and the body's height.
    virtual int GrownHeight(int templateHeight, int textHeight, int titleSpace) const = 0;
    // The ids of the buttons put into the band: the last is 0.
    virtual const int* ButtonIds() const = 0;
};

class CDialMessageOk : public CMessageDialogBase {
public:
    CDialMessageOk();
private:
    int GrownHeight(int templateHeight, int textHeight, int titleSpace) const override;
    const int* ButtonIds() const override;
};

class CDialMessageYesNo : public CMessageDialogBase {
public:
    CDialMessageYesNo();
private:
    int GrownHeight(int templateHeight, int textHeight, int titleSpace) const override;
    const int* ButtonIds() const override;
};

// The title split of a box's text: the part before the first "|" is the title and the rest the
// message (later bars stay in it); without a bar, or for an empty text, the title is empty and
// the message unchanged.
void SplitMessageTitle(const CString& text, CString& title, CString& message);
