/*
 * Answers the help interface with empty calls and reports help as unavailable.
 */
#include "app/Help.h"

void InitHelp(QWidget*) {}
bool HelpAvailable() {
    return false;
}
void HelpIndex() {}
void HelpGeneral() {}
void HelpUsing() {}
void HelpPanelShowNow(int) {}
void HelpMenuItemShow(int) {}
void HelpKeys() {}
void HelpDestroy() {}
