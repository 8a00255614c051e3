// Offering the compile message log (common/CompileLog.h) at the end of a long job: the user is
// asked whether to see the messages, they are listed in CDialViewMessages, and the log is
// emptied for the next job.
#pragma once
#include "ui/QvDialog.h"
#include "fx/Gdi.h"

// Nothing when the log is empty. Otherwise asks the string questionId (0: "Do you want to see
// the messages?") with the Yes/No box, shows the log on Yes, and empties it whatever the answer.
void OfferCompileMessages(UINT questionId = 0);

// "Error/Warning Messages": every line of the log in a multi-line field, in a fixed-pitch font
// the dialog owns.
class CDialViewMessages : public CQvDialog {
public:
    CDialViewMessages();
    BOOL OnInitDialog() override;

private:
    CFont m_font;
};
