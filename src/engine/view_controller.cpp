#include "view_controller.h"

#include <QTimer>

ViewController::ViewController(int width, int height, std::unique_ptr<Engine> engine)
    : _engine(std::move(engine)) {
    _engine->view().resize(width, height);
    QTimer::singleShot(0, &_engine->view(), [this] { _engine->start(); });
}
