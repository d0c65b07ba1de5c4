#pragma once

#include <QObject>
#include <QQmlEngine>

// Hands a view model made for a view item to that item: it ends with the item, and the QML
// engine, which sees it returned from C++, leaves it alone.
template <typename Model> Model* ownedByView(Model* model, QObject* owner) {
    model->setParent(owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}
