// The record from which the UI engine starts the app.

#pragma once

#include <string>
#include <vector>

struct EngineProject
{
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring appLibraryPath;
    std::string entryPoint; // empty: the app's default entry
    std::vector<std::string> entryArguments;
};

// The engine's asset folder inside the data folder, fixed by the app's packaging.
inline constexpr const wchar_t *kEngineAssetsFolder = L"app_assets";

// The project of the app in dataFolder (a path without a trailing backslash).
EngineProject engineProjectFrom(const std::wstring &dataFolder);
