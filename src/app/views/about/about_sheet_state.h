#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the about view shows: who publishes the app and the software that ships with it, with
// its licence and where its source is.
class AboutSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Maps of name, version, license, source and note, one for each component.
    Q_PROPERTY(QVariantList components READ components CONSTANT)
    Q_PROPERTY(QString copyright READ copyright CONSTANT)
    Q_PROPERTY(QString licenceTexts READ licenceTexts CONSTANT)
public:
    explicit AboutSheetState(QObject* parent = nullptr);

    const QVariantList& components() const { return m_components; }
    QString copyright() const;
    QString licenceTexts() const;

private:
    QVariantList m_components;
};
