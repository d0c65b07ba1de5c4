#pragma once

// Writes a line for every window the thread creates, except the stand-in's own, with the
// arguments of CreateWindowExW as the system received them (before it fits the size to the
// screen) and, for the host's class, how the class was registered.
class WindowCreationWatch {
public:
    static void Install();
};
