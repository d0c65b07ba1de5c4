/*
 * Plays a list of steps against the host from inside its own message loop. Start() creates a
 * hidden pacer window and posts it a message; Procedure() answers that by running one step,
 * logging what was seen and posting the next message. Between two steps the loop can therefore
 * handle what the first one caused. The steps share the host and child handles given to Start(),
 * and run on the thread that called it.
 */
#include "scenario.h"

#include "call_log.h"
#include "hook_answers.h"
#include "observations.h"

#include <cstdio>
#include <sstream>

using namespace observations;

// Supplied by the linker: its address is the base of the module this code is linked into, which
// serves as that module's HINSTANCE.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
constexpr wchar_t pacerClass[] = L"VELMORA_STAND_IN_PACER";
constexpr wchar_t otherClass[] = L"VELMORA_STAND_IN_OTHER";
constexpr UINT nextStep = WM_APP + 2;
constexpr wchar_t personalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

std::string Environment(const wchar_t* name) {
    wchar_t value[4096];
    const DWORD length = GetEnvironmentVariableW(name, value, 4096);
    // A value that is unset or does not fit gives an empty text, and so a scenario without steps.
    return length > 0 && length < 4096 ? Utf8(value) : std::string();
}

std::string MessageName(UINT message) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04x", message);
    return text;
}

ATOM RegisterClassOnce(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = reinterpret_cast<HINSTANCE>(&__ImageBase);
    windowClass.lpszClassName = name;
    // A second registration of the same name fails and leaves the first in place. The callers
    // ignore the result and create their windows by name, so repeating the call does no harm.
    return RegisterClassExW(&windowClass);
}

std::string SetTheme(const std::string& value) {
    if (value == "missing") {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme");
    } else if (value == "text") {
        const wchar_t text[] = L"0";
        // A string type where a DWORD is usual, which lets a test see how the host treats a value
        // of the wrong type. The size counts bytes and includes the terminator: 4 for "0".
        RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", REG_SZ, text,
                        sizeof(text));
    } else {
        const DWORD number = std::stoul(value);
        RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", REG_DWORD, &number,
                        sizeof(number));
    }
    return " value=" + value;
}
} // namespace

Scenario& Scenario::Instance() {
    // Not deleted at exit, so the pacer's messages cannot meet a destroyed object.
    static Scenario* const instance = new Scenario;
    return *instance;
}

Scenario::Scenario()
    : m_steps(Split(Environment(L"VELMORA_STAND_IN_SCENARIO"), ';')) {
}

void Scenario::Start(HWND host, HWND child) {
    if (m_started)
        return;
    // Set before the window is created, so that a call arriving during the creation does not start
    // a second pacer.
    m_started = true;
    m_host = host;
    m_child = child;
    RegisterClassOnce(pacerClass, &Scenario::Procedure);
    // A message-only window is not visible and receives no broadcasts, so it does not disturb what
    // is observed of the host.
    m_pacer = CreateWindowExW(0, pacerClass, L"pacer", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              reinterpret_cast<HINSTANCE>(&__ImageBase), nullptr);
    // Posted, not sent: the first step waits until Start() has returned and the loop runs again.
    PostMessageW(m_pacer, nextStep, 0, 0);
}

LRESULT CALLBACK Scenario::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != nextStep)
        return DefWindowProcW(window, message, wparam, lparam);
    Instance().RunNextStep();
    return 0;
}

void Scenario::RunNextStep() {
    // Nothing is posted after the last step, which ends the chain.
    if (m_next >= m_steps.size())
        return;
    const std::vector<std::string> words = Split(m_steps[m_next++], ' ');
    const std::string observed = Run(words);
    CallLog::Write("step " + words.front() + observed);
    // Posted after the step's line is written, so the lines keep the order of the steps. Messages
    // the step itself posted are already ahead in the queue: after "close", WM_CLOSE comes before
    // the next step.
    PostMessageW(m_pacer, nextStep, 0, 0);
}

std::string Scenario::Run(const std::vector<std::string>& words) {
    const std::string& name = words.front();
    if (name == "dpi_changed") {
        RECT suggested{std::stoi(words[1]), std::stoi(words[2]), std::stoi(words[3]),
                       std::stoi(words[4])};
        // Sent, not posted, because the message carries a pointer to a local rectangle that must
        // live until the host has handled it. The two halves of WPARAM are the horizontal and
        // vertical DPI; 144 is 150 percent of 96.
        const LRESULT result = SendMessageW(m_host, WM_DPICHANGED, MAKEWPARAM(144, 144),
                                            reinterpret_cast<LPARAM>(&suggested));
        RECT window{};
        GetWindowRect(m_host, &window);
        return " result=" + std::to_string(result) + " window=" + Rect(window) +
               " child_fills_client=" + YesNo(ChildFillsClient(m_host, m_child));
    }
    if (name == "resize") {
        // The numbers are the outer size of the window, frame included. SWP_NOMOVE makes the two
        // zeros for the position be ignored.
        SetWindowPos(m_host, nullptr, 0, 0, std::stoi(words[1]), std::stoi(words[2]),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT window{};
        GetWindowRect(m_host, &window);
        RECT client{};
        GetClientRect(m_host, &client);
        return " window=" + Rect(window) + " client=" + Rect(client) +
               " child_fills_client=" + YesNo(ChildFillsClient(m_host, m_child));
    }
    if (name == "activate")
        return Activate();
    if (name == "answer") {
        // Base 0 accepts both notations, so "0x0010" and "16" name the same message. The result in
        // the next line is read as decimal.
        const UINT message = std::stoul(words[1], nullptr, 0);
        HookAnswers::Instance().Arm(message, std::stoll(words[2]));
        return " message=" + MessageName(message);
    }
    if (name == "send") {
        const UINT message = std::stoul(words[1], nullptr, 0);
        const LRESULT result = SendMessageW(m_host, message, 0, 0);
        // The host may have destroyed its window while handling the message, so its existence is
        // checked after the send returns.
        return " message=" + MessageName(message) + " result=" + std::to_string(result) +
               " host_window=" + (IsWindow(m_host) ? "exists" : "gone") +
               " host_visible=" + YesNo(IsWindowVisible(m_host) != 0);
    }
    if (name == "theme")
        return SetTheme(words[1]);
    if (name == "quit") {
        PostQuitMessage(std::stoi(words[1]));
        return " code=" + words[1];
    }
    if (name == "close") {
        // Posted, so this step's line is logged before the host starts to close, and what the
        // closing causes appears after that line.
        PostMessageW(m_host, WM_CLOSE, 0, 0);
        return {};
    }
    // A misspelt step still leaves a line in the log, and the steps after it go on.
    return " unknown=yes";
}

std::string Scenario::Activate() {
    RegisterClassOnce(otherClass, DefWindowProcW);
    HWND other =
        CreateWindowExW(0, otherClass, L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 500, 200,
                        150, nullptr, nullptr, reinterpret_cast<HINSTANCE>(&__ImageBase), nullptr);
    // SetActiveWindow works on windows of the calling thread, so the other window is created here
    // and not in another process.
    SetActiveWindow(other);
    // Must be read before the host is activated again. It shows that the focus had left the host,
    // without which the second reading would prove nothing.
    const std::string before =
        " active_before=" + std::string(GetActiveWindow() == other ? "other" : "host") +
        " focus_before=" + Focus(m_host, m_child);
    SetActiveWindow(m_host);
    const std::string after =
        " active=" + std::string(GetActiveWindow() == m_host ? "host" : "other") +
        " focus=" + Focus(m_host, m_child);
    // Destroyed after both readings, since destroying an active window makes Windows activate
    // another one and would blur the result.
    DestroyWindow(other);
    return before + after;
}
