/*
 * Builds the paths and argument strings the engine starts with, and lends them out as a C record
 * of raw pointers into this object.
 */
#include "engine_project.h"

EngineProject::EngineProject(const std::filesystem::path& dataDirectory, int argc,
                             const char* const* argv)
    : m_assetsPath((dataDirectory / "app_assets").string())
    , m_icuDataPath((dataDirectory / "icudtl.dat").string())
    , m_modulePath((dataDirectory / "app.so").string()) {
    // The program's own path is not an entry argument.
    for (int i = 1; i < argc; ++i)
        m_entryArguments.emplace_back(argv[i]);
    // A second pass, because growing m_entryArguments can move its strings and would leave
    // pointers taken earlier dangling.
    for (const auto& argument : m_entryArguments)
        m_entryArgumentPointers.push_back(argument.c_str());
}

std::filesystem::path EngineProject::dataDirectoryBesideProgram() {
    // The link names the executable itself, so the working directory does not matter:
    // /opt/app/host gives /opt/app/data.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
}

VelmoraEngineProject EngineProject::record() const {
    VelmoraEngineProject record{};
    record.assets_path = m_assetsPath.c_str();
    record.icu_data_path = m_icuDataPath.c_str();
    record.module_path = m_modulePath.c_str();
    record.entry_point = nullptr;
    record.entry_argument_count = static_cast<int>(m_entryArgumentPointers.size());
    // With argc 1 the count is 0 and the pointer null, which the interface permits.
    record.entry_arguments =
        m_entryArgumentPointers.empty() ? nullptr : m_entryArgumentPointers.data();
    return record;
}
