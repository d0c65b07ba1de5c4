/*
 * Waits for a presented frame that finds a callback set, runs that callback, logs the host window
 * before and after it, and starts the scenario. Frames without a pending callback end early.
 */
#include "stand_in_view_controller.h"

#include "call_log.h"
#include "observations.h"
#include "scenario.h"

#include <utility>

using namespace observations;

StandInViewController::StandInViewController(int width, int height,
                                             std::unique_ptr<StandInEngine> engine)
    : m_engine(std::move(engine))
    , m_view(width, height, [this] { FramePresented(); }) {
}

void StandInViewController::FramePresented() {
    if (!m_engine->HasNextFrameCallback())
        return;
    // Asked for at each such frame, because the host gives the view its parent after construction.
    const HWND host = GetParent(m_view.Window());
    CallLog::Write("next_frame_callback host_visible=" + YesNo(IsWindowVisible(host) != 0));
    m_engine->RunNextFrameCallback();

    // Read after the callback, which may show or move the window.
    RECT window{};
    GetWindowRect(host, &window);
    const auto icon = [host](WPARAM kind) {
        // Asks the window itself, not its class.
        return IconSize(reinterpret_cast<HICON>(SendMessageW(host, WM_GETICON, kind, 0)));
    };
    CallLog::Write("after_next_frame_callback host_visible=" + YesNo(IsWindowVisible(host) != 0) +
                   " show_command=" + ShowCommand(host) + " iconic=" + YesNo(IsIconic(host)) +
                   " zoomed=" + YesNo(IsZoomed(host)) + " window=" + Rect(window) +
                   " child_fills_client=" + YesNo(ChildFillsClient(host, m_view.Window())) +
                   " focus=" + Focus(host, m_view.Window()) + " big_icon=" + icon(ICON_BIG) +
                   " small_icon=" + icon(ICON_SMALL));
    Scenario::Instance().Start(host, m_view.Window());
}
