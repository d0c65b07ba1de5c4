/*
 * Derives the three paths by appending to the data directory, so L"data" gives data\app.so;
 * arguments are set separately.
 */
#include "engine_project.h"

#include <utility>

EngineProject::EngineProject(const std::wstring& dataDirectory)
    : m_assetsPath(dataDirectory + L"\\app_assets")
    , m_icuDataPath(dataDirectory + L"\\icudtl.dat")
    , m_modulePath(dataDirectory + L"\\app.so") {
}

void EngineProject::SetEntryArguments(std::vector<std::string> arguments) {
    m_entryArguments = std::move(arguments);
}
