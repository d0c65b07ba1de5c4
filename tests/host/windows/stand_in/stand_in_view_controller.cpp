#include "stand_in_view_controller.h"

#include "call_log.h"
#include "observations.h"
#include "scenario.h"

#include <utility>

using namespace observations;

StandInViewController::StandInViewController(int width, int height,
                                             std::unique_ptr<StandInEngine> engine)
    : _engine(std::move(engine))
    , _view(width, height, [this] { FramePresented(); }) {
}

void StandInViewController::FramePresented() {
    if (!_engine->HasNextFrameCallback())
        return;
    const HWND host = GetParent(_view.Window());
    CallLog::Write("next_frame_callback host_visible=" + YesNo(IsWindowVisible(host) != 0));
    _engine->RunNextFrameCallback();

    RECT window{};
    GetWindowRect(host, &window);
    const auto icon = [host](WPARAM kind) {
        return IconSize(reinterpret_cast<HICON>(SendMessageW(host, WM_GETICON, kind, 0)));
    };
    CallLog::Write("after_next_frame_callback host_visible=" + YesNo(IsWindowVisible(host) != 0) +
                   " show_command=" + ShowCommand(host) + " iconic=" + YesNo(IsIconic(host)) +
                   " zoomed=" + YesNo(IsZoomed(host)) + " window=" + Rect(window) +
                   " child_fills_client=" + YesNo(ChildFillsClient(host, _view.Window())) +
                   " focus=" + Focus(host, _view.Window()) + " big_icon=" + icon(ICON_BIG) +
                   " small_icon=" + icon(ICON_SMALL));
    Scenario::Instance().Start(host, _view.Window());
}
