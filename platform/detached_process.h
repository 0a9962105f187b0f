// Starting a program that lives on by itself, without Qt: for code that runs
// inside other processes (the context-menu handlers).
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (a path; PATH is not searched) with the arguments, in a
// session of its own, standard input and output on /dev/null, inheriting the
// environment and the current folder. The caller never waits for it and no
// zombie is left behind. False when the program could not be executed.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace platform
