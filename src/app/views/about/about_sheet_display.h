#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One piece of software that ships with the app: what the about view lists for it.
struct ShippedComponent {
    QString name;
    QString version;
    QString license;
    QString source;
    QString note;
};

// The about view's rules, over the list that the packages' licence folders are made from too.
namespace AboutSheetDisplay {
// The components of `platform` ("windows" or "linux") in the list's order. A list that cannot
// be read gives none.
QList<ShippedComponent> componentsFor(const QByteArray& listJson, const QString& platform);
// The list as the app carries it.
QByteArray shippedList();
// This build's platform, as the list names it.
QString platform();
// Where the full licence texts lie beside the installed app, as the member reads it.
QString licenceTextsLocation(const QString& platform);
} // namespace AboutSheetDisplay
