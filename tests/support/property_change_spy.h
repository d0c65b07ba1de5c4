#pragma once

#include <QObject>
#include <functional>

// Counts the change signals of all of an object's properties, for a test that watches the
// object as a whole rather than one property. The optional handler runs on each of them.
class PropertyChangeSpy : public QObject {
    Q_OBJECT
public:
    explicit PropertyChangeSpy(QObject* target, std::function<void()> onChange = {});

    int count() const { return m_count; }

private slots:
    void recordChange();

private:
    std::function<void()> m_onChange;
    int m_count = 0;
};
