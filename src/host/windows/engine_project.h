#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the engine runs: the module and its data, found relative to the working directory, and the
// arguments its entry receives.
class EngineProject {
public:
    explicit EngineProject(const std::wstring& dataDirectory);

    const std::wstring& AssetsPath() const { return _assetsPath; }
    const std::wstring& IcuDataPath() const { return _icuDataPath; }
    const std::wstring& ModulePath() const { return _modulePath; }
    // Empty: the module's default entry.
    const std::string& EntryPoint() const { return _entryPoint; }
    const std::vector<std::string>& EntryArguments() const { return _entryArguments; }
    void SetEntryArguments(std::vector<std::string> arguments);
    std::int32_t GpuPreference() const { return _gpuPreference; }
    std::int32_t UiThreadPolicy() const { return _uiThreadPolicy; }

private:
    std::wstring _assetsPath;
    std::wstring _icuDataPath;
    std::wstring _modulePath;
    std::string _entryPoint;
    std::vector<std::string> _entryArguments;
    std::int32_t _gpuPreference = 0;
    std::int32_t _uiThreadPolicy = 0;
};
