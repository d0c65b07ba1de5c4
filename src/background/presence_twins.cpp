#include "presence_twins.h"

bool PresenceTwins::isNew(const QString& event, Name name, const Json& data) {
    if (m_unpaired && m_unpaired->event == event && m_unpaired->name != name &&
        m_unpaired->data == data) {
        m_unpaired.reset();
        return false;
    }
    m_unpaired = Heard{event, name, data};
    return true;
}
