#include "engine_project.h"

EngineProject::EngineProject(const std::filesystem::path& dataDirectory, int argc,
                             const char* const* argv)
    : _assetsPath((dataDirectory / "app_assets").string())
    , _icuDataPath((dataDirectory / "icudtl.dat").string())
    , _modulePath((dataDirectory / "app.so").string()) {
    // The program's own path is not an entry argument.
    for (int i = 1; i < argc; ++i)
        _entryArguments.emplace_back(argv[i]);
    for (const auto& argument : _entryArguments)
        _entryArgumentPointers.push_back(argument.c_str());
}

std::filesystem::path EngineProject::dataDirectoryBesideProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
}

VelmoraEngineProject EngineProject::record() const {
    VelmoraEngineProject record{};
    record.assets_path = _assetsPath.c_str();
    record.icu_data_path = _icuDataPath.c_str();
    record.module_path = _modulePath.c_str();
    record.entry_point = nullptr;
    record.entry_argument_count = static_cast<int>(_entryArgumentPointers.size());
    record.entry_arguments =
        _entryArgumentPointers.empty() ? nullptr : _entryArgumentPointers.data();
    return record;
}
