/*
 * Walks the target's meta-object, inherited properties included, and connects each distinct notify
 * signal to one slot, which counts it and then runs the handler.
 */
#include "property_change_spy.h"

#include <QMetaProperty>
#include <QSet>
#include <utility>

PropertyChangeSpy::PropertyChangeSpy(QObject* target, std::function<void()> onChange)
    : m_onChange(std::move(onChange)) {
    const QMetaObject* meta = target->metaObject();
    const QMetaMethod record =
        staticMetaObject.method(staticMetaObject.indexOfSlot("recordChange()"));
    // Several properties share one signal; each signal is counted once per emission.
    QSet<int> connected;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaMethod signal = meta->property(i).notifySignal();
        // A property without a notify signal yields an invalid method here.
        if (!signal.isValid() || connected.contains(signal.methodIndex()))
            continue;
        connected.insert(signal.methodIndex());
        connect(target, signal, this, record);
    }
}

void PropertyChangeSpy::recordChange() {
    // Raised first, so a handler that reads the count finds its own change included.
    ++m_count;
    if (m_onChange)
        m_onChange();
}
