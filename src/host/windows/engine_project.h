#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the engine runs: the module and its data, found relative to the working directory, and the
// arguments its entry receives.
class EngineProject {
public:
    explicit EngineProject(const std::wstring& dataDirectory);

    const std::wstring& AssetsPath() const { return m_assetsPath; }
    const std::wstring& IcuDataPath() const { return m_icuDataPath; }
    const std::wstring& ModulePath() const { return m_modulePath; }
    // Empty: the module's default entry.
    const std::string& EntryPoint() const { return m_entryPoint; }
    const std::vector<std::string>& EntryArguments() const { return m_entryArguments; }
    void SetEntryArguments(std::vector<std::string> arguments);
    std::int32_t GpuPreference() const { return m_gpuPreference; }
    std::int32_t UiThreadPolicy() const { return m_uiThreadPolicy; }

private:
    std::wstring m_assetsPath;
    std::wstring m_icuDataPath;
    std::wstring m_modulePath;
    std::string m_entryPoint;
    std::vector<std::string> m_entryArguments;
    std::int32_t m_gpuPreference = 0;
    std::int32_t m_uiThreadPolicy = 0;
};
