// The program's ten document templates, in the order the program counts them.
#pragma once

class CWinApp;

// Template resource ids in registration order (template N is kDocTemplateIds[N - 1]).
extern const unsigned kDocTemplateIds[10];

void RegisterDocTemplates(CWinApp& app);
