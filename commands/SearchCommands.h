// The Search menu over the document's search state: the records of the viewed group whose
// text contains the search string, forwards or backwards from the highlighted row, without
// wrapping around. Found: the record becomes the anchor and the current row's, and its row is
// highlighted at the top. Not found: a message, and the highlight stays.
#pragma once

#include "commands/CommandContext.h"

#include <string>

// The Find dialog's Ok: stores the string (cut to 32 characters) and the case flag, then
// searches forwards from the record after the highlighted one.
void FindDialogAccept(CommandContext& ctx, const std::string& text, bool caseSensitive);

// Search > Find Prev, Find Next, Find First and Find Last with the stored search string.
void FindPrevCommand(CommandContext& ctx);
void FindNextCommand(CommandContext& ctx);
void FindFirstCommand(CommandContext& ctx);
void FindLastCommand(CommandContext& ctx);
