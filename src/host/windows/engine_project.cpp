#include "engine_project.h"

#include <utility>

EngineProject::EngineProject(const std::wstring& dataDirectory)
    : _assetsPath(dataDirectory + L"\\app_assets")
    , _icuDataPath(dataDirectory + L"\\icudtl.dat")
    , _modulePath(dataDirectory + L"\\app.so") {
}

void EngineProject::SetEntryArguments(std::vector<std::string> arguments) {
    _entryArguments = std::move(arguments);
}
