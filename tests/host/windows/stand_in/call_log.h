#pragma once

#include <string>

// What the host did to the stand-in and what the stand-in saw of the host: one event a line,
// "name key=value ...", appended to the file VELMORA_STAND_IN_LOG names. Each line is written at
// once, so that a host that crashes or hangs still leaves every line before.
class CallLog {
public:
    static void Write(const std::string& line);
};
