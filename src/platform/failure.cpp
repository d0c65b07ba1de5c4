/*
 * Builds the failure texts and turns a caught exception, of whatever type, into one text to show
 * or log.
 */
#include "failure.h"

Failure::Failure(QString message)
    : m_message(std::move(message)) {
}

PreferenceFileError::PreferenceFileError(QString message, QString folder)
    : StoreError(std::move(message))
    , m_folder(std::move(folder)) {
}

const char* Failure::what() const noexcept {
    // Kept in the object because the returned pointer must outlive this call; a StateError of
    // "closed" gives "Bad state: closed".
    if (m_what.isEmpty())
        m_what = description().toUtf8();
    return m_what.constData();
}

QString describeFailure(const std::exception& failure) {
    if (auto* known = dynamic_cast<const Failure*>(&failure))
        return known->description();
    return QString::fromUtf8(failure.what());
}

QString describeFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return describeFailure(e);
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}
