// Empty handlers of commands not built yet; each part that builds one moves it out.
#include "app/CommandHandlers.h"

void FindCommand() {}
void FindPrevCommand() {}
void FindNextCommand() {}
void FindFirstCommand() {}
void FindLastCommand() {}

void PrintAllCommand() {}
void PrintAllToClipboardCommand() {}
void PrintRecordCommand() {}
void PrintRecordToClipboardCommand() {}

void PhotoViewingSetupCommand() {}

void ValueOfAssetsCommand() {}

