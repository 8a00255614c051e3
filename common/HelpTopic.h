// The online help: topics of one help page on the maker's web site, opened in the browser.
#pragma once
#include "fx/CommandIds.h"
#include <windows.h>
#include "fx/FxString.h"

// Opens the help page at the topic (a file name such as "Welcome.htm") in the default browser:
// the page address of the setting "HelpPageAddress" followed by "?#t=" and the topic. Nothing
// happens (and nothing is reported) when no address is set or the browser cannot be started.
void OpenHelpTopic(LPCWSTR topic);
// The address OpenHelpTopic opens; empty when no help page address is set.
CString HelpTopicAddress(LPCWSTR topic);

// Every help request of the framework (F1, help buttons, the Help command ID_HELP) opens this
// topic, whatever it asks for.
#define HELP_DEFAULT_TOPIC u"Welcome.htm"
inline void OpenDefaultHelpTopic() { OpenHelpTopic(HELP_DEFAULT_TOPIC); }
