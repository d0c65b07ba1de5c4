#pragma once

#include <QString>
#include <QUrl>

class QQmlEngine;

// Lets `engine` import the views' modules (`import Velmora.Views.Card`), whose plug-ins are
// linked into the program.
void useViewModules(QQmlEngine& engine);

// The URL of a view in its module: `viewUrl("App/RootView.qml")`.
QUrl viewUrl(const QString& moduleAndFile);
