// Update > Undo and Redo: step back and forth through the record changes of the document
// (Add, Change, Delete and each import), as far as memory holds them.
#pragma once

#include "commands/CommandContext.h"

// Takes back the last change still done; the table shows the record it touched, or the row
// where the record was. Back at the saved state the document counts as unmodified again.
// Does nothing when there is nothing to undo.
void UndoCommand(CommandContext& ctx);
// Does again the last change undone; nothing when there is none.
void RedoCommand(CommandContext& ctx);
