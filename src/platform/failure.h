#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Every failure the app raises carries one message text; `description()` is the full text that a
// view shows when it shows more than the message alone.
class Failure : public std::exception {
public:
    explicit Failure(QString message);

    const QString& message() const { return m_message; }
    virtual QString description() const { return m_message; }
    const char* what() const noexcept override;

private:
    QString m_message;
    mutable QByteArray m_what;
};

// A failure of the app's own state rules ("Bad state: " + message).
class StateError : public Failure {
public:
    using Failure::Failure;
    QString description() const override { return QStringLiteral("Bad state: ") + message(); }
};

// A general failure with a message for the member ("Exception: " + message).
class GeneralError : public Failure {
public:
    using Failure::Failure;
    QString description() const override { return QStringLiteral("Exception: ") + message(); }
};

// No connection, reset, refused, aborted: the HTTP or socket layer's own description.
class TransportError : public Failure {
public:
    using Failure::Failure;
};

class TimeoutError : public Failure {
public:
    using Failure::Failure;
};

// Bytes that are not UTF-8, text that is not JSON, JSON of the wrong shape.
class DecodeError : public Failure {
public:
    using Failure::Failure;
};

// The preference store or the credential store could not be read or written.
class StoreError : public Failure {
public:
    using Failure::Failure;
};

// The preference file could not be read or written: its folder is full, read-only or no
// folder at all. The keychain has nothing to do with it.
class PreferenceFileError : public StoreError {
public:
    PreferenceFileError(QString message, QString folder);

    // The folder of the preference file, in the platform's own form.
    const QString& folder() const { return m_folder; }

private:
    QString m_folder;
};

// A configuration value was read before the configuration was loaded.
class NotInitializedError : public Failure {
public:
    using Failure::Failure;
};

// The full description of any failure that reached a catch block.
QString describeFailure(const std::exception& failure);
QString describeFailure(std::exception_ptr failure);

// Whether a caught failure (none counts as no) is an E.
template <typename E> bool isFailureOf(const std::exception_ptr& failure) {
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}
