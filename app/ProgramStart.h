// Starting another program without waiting for it.
#pragma once

#include <string>

// Runs `program` (a bare name is looked up on PATH) with argv[0] "TAV/2" and `argument` as
// argv[1], never through a shell. Returns 0 once it runs, otherwise the system's error
// number. A thread of its own waits for the program's end, so it leaves no zombie.
int ProgramSpawn(const std::string& program, const std::string& argument);
