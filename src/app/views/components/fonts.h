#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Fonts for the views that name a family of their own: font.family drops the application font's
// fallback families, and with them the app's symbol font. And how much larger than the views'
// written sizes their texts are drawn, after the desktop's font.
class Fonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The desktop's font size over its usual 9 pt, at least 1: a larger desktop font grows the
    // views' texts by as much, a smaller one leaves them as written.
    Q_PROPERTY(qreal textScale READ textScale NOTIFY textScaleChanged)

public:
    explicit Fonts(QObject* parent = nullptr);

    // The system's fixed-width font at `pixelSize`, the application font's fallbacks after it.
    Q_INVOKABLE QFont monospace(int pixelSize, bool bold) const;
    qreal textScale() const { return m_textScale; }

signals:
    void textScaleChanged();

private:
    void followApplicationFont();

    qreal m_textScale = 1;
};
