/*
 * Sizes the view at once and ties the deferred start to the view's lifetime.
 */
#include "view_controller.h"

#include <QTimer>

ViewController::ViewController(int width, int height, std::unique_ptr<Engine> engine)
    : m_engine(std::move(engine)) {
    m_engine->view().resize(width, height);
    QTimer::singleShot(0, &m_engine->view(), [this] { m_engine->start(); });
}
