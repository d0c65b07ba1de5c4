#include "command_line_arguments_utf8.h"

#include "to_utf8.h"

#include <windows.h>

#include <shellapi.h>

std::vector<std::string> CommandLineArgumentsUtf8() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    if (!arguments)
        return result;
    // Element 0 is the program path, which the engine does not want.
    for (int i = 1; i < count; ++i)
        result.push_back(ToUtf8(arguments[i]));
    LocalFree(arguments);
    return result;
}
