#pragma once

#include "app_context.h"

#include <QString>
#include <stdexcept>

// The application module, loaded with the platform's dynamic loader. It stays loaded for the
// rest of the process: its static objects, registered types and suspended coroutines may
// outlive the engine that loaded it.
class AppModule {
public:
    class LoadError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Throws LoadError when the module or the entry cannot be found; an empty `entryName`
    // means the default entry.
    static AppModule load(const QString& path, const QString& entryName);

    void runEntry(AppContext& context) const { m_entry(&context); }

private:
    explicit AppModule(AppEntry entry)
        : m_entry(entry) {}

    AppEntry m_entry;
};
