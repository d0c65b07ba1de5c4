#include "drawing_watch.h"

#include "engine_view.h"
#include "platform/timer.h"

#include <QImage>

DrawingWatch::DrawingWatch(EngineView& view, std::unique_ptr<Timer> ticker)
    : m_view(view)
    , m_ticker(std::move(ticker)) {
    // A receiver of sceneGraphError also keeps Qt from aborting when the graphics API cannot
    // even start. frameSwapped comes from the render thread; the context brings it here.
    connect(&view, &QQuickWindow::sceneGraphError, this,
            [this](QQuickWindow::SceneGraphError, const QString& message) {
                settle(State::CannotDraw);
                emit cannotDraw(message);
            });
    connect(&view, &QQuickWindow::frameSwapped, this, [this] {
        m_framePresented = true;
        m_anyFramePresented = true;
    });
    connect(&view, &EngineView::rootViewChanged, this, &DrawingWatch::reconsider);
    connect(m_ticker.get(), &Timer::timeout, this, &DrawingWatch::check);
    view.installEventFilter(this);
    reconsider();
}

DrawingWatch::~DrawingWatch() {
    m_view.removeEventFilter(this);
}

bool DrawingWatch::isOneColour(const QImage& frame) {
    if (frame.isNull())
        return true;
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (!std::all_of(line, line + image.width(),
                         [first](QRgb pixel) { return pixel == first; }))
            return false;
    }
    return true;
}

bool DrawingWatch::eventFilter(QObject* watched, QEvent* event) {
    // Qt has taken the new exposure in by the time the window gets the event.
    if (event->type() == QEvent::Expose)
        reconsider();
    return QObject::eventFilter(watched, event);
}

void DrawingWatch::reconsider() {
    if (m_state != State::Watching)
        return;
    if (!m_view.isExposed() || !m_view.hasRootView()) {
        m_ticker->stop();
        return;
    }
    if (m_ticker->isActive())
        return;
    m_waited = std::chrono::milliseconds(0);
    m_anyFramePresented = false;
    m_ticker->setSingleShot(false);
    m_ticker->start(checkInterval);
}

void DrawingWatch::check() {
    m_waited += checkInterval;
    // Grabbed only after a frame came: a render thread that presents frames also answers a grab,
    // where one that is stuck would keep this thread waiting for it.
    if (std::exchange(m_framePresented, false) && !isOneColour(m_view.grabWindow())) {
        settle(State::Drawing);
        return;
    }
    if (m_waited < patience)
        return;
    settle(State::CannotDraw);
    emit cannotDraw(m_anyFramePresented
                        ? QStringLiteral("every frame of %1 s showed one colour only")
                              .arg(patience.count() / 1000)
                        : QStringLiteral("no frame came in %1 s").arg(patience.count() / 1000));
}

void DrawingWatch::settle(State state) {
    m_state = state;
    m_ticker->stop();
    m_view.removeEventFilter(this);
    disconnect(&m_view, nullptr, this, nullptr);
}
