// TRANSITIONAL: the File commands live in commands/FileCommands.h; this name stays only until
// the import, export and print code include that one.
#pragma once

#include "commands/FileCommands.h"
