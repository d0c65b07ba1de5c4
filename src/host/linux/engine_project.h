#pragma once

#include "engine/velmora_engine.h"

#include <filesystem>
#include <string>
#include <vector>

// The engine's project record for a data directory, and the strings it points into.
class EngineProject {
public:
    EngineProject(const std::filesystem::path& dataDirectory, int argc, const char* const* argv);

    // The "data" directory beside the running program, wherever the tree was copied to. Throws
    // std::filesystem::filesystem_error when the program's own path cannot be read.
    static std::filesystem::path dataDirectoryBesideProgram();

    // Valid while this object lives and is not changed.
    VelmoraEngineProject record() const;

private:
    std::string m_assetsPath;
    std::string m_icuDataPath;
    std::string m_modulePath;
    std::vector<std::string> m_entryArguments;
    std::vector<const char*> m_entryArgumentPointers;
};
