#pragma once

#include <string>
#include <vector>

// The process's command-line arguments after the program path, as UTF-8, in order. Empty when
// the command line cannot be split.
std::vector<std::string> CommandLineArgumentsUtf8();
