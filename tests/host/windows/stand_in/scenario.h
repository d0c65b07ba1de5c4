#pragma once

#include <windows.h>

#include <string>
#include <vector>

// What the stand-in does to the host once it is visible: the steps VELMORA_STAND_IN_SCENARIO
// lists, ";" between steps and " " between a step's words, one step a pass of the message loop,
// each followed by a line of what the stand-in then sees. Steps:
//   dpi_changed LEFT TOP RIGHT BOTTOM   sends WM_DPICHANGED suggesting that rectangle
//   resize WIDTH HEIGHT                 resizes the host's window
//   activate                            activates another window, then the host's again
//   answer MESSAGE RESULT               makes the message hook answer MESSAGE once with RESULT
//   send MESSAGE                        sends MESSAGE to the host's window
//   theme VALUE|missing|text            sets the app theme value (a DWORD, none, or a string)
//   quit CODE                           posts the quit message with CODE, as the engine does
//   close                               posts WM_CLOSE to the host's window
// Process-wide: the steps outlive the view controller that a step may destroy.
class Scenario {
public:
    static Scenario& Instance();

    // Starts the steps once; later calls do nothing.
    void Start(HWND host, HWND child);

private:
    Scenario();
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void RunNextStep();
    std::string Run(const std::vector<std::string>& words);
    std::string Activate();

    std::vector<std::string> m_steps;
    std::size_t m_next = 0;
    bool m_started = false;
    HWND m_pacer = nullptr;
    HWND m_host = nullptr;
    HWND m_child = nullptr;
};
