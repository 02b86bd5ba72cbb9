// TRANSITIONAL: the settings writes of the commands live in commands/SetupCommands.h; this
// name stays only until the print setup includes that one.
#pragma once

#include "commands/SetupCommands.h"
