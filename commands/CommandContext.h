// What every command works with: the open document, the window system it speaks through, the
// record table that shows the document, and the printer ports.
#pragma once

#include "base/WindowSystem.h"
#include "doc/Document.h"
#include "print/PrintDevice.h"
#include "views/TableFill.h"

struct CommandContext {
    Document& doc;
    WindowSystem& ws;
    TableView* table = nullptr; // null while no table shows the document
    PrintPorts ports{};         // the devices of the printer ports and their stall limit
};
