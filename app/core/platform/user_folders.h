#pragma once
// Per-user folders: where the database, the theme file and the backups live.

#include <filesystem>
#include <string>

namespace dagamo {

inline constexpr const char* kCompanyName = "Dagamo";
inline constexpr const char* kProductName = "Dagamo Pro - Kasir Rapi Tiap Hari";

// Makes a name safe as a folder name on every system: < > : " / \ | ? * become
// "_", trailing blanks and dots go, at most 255 characters stay.
std::string sanitizeFolderName(const std::string& name);

// The application-support folder: $XDG_DATA_HOME (or ~/.local/share) on Linux,
// the roaming AppData folder on Windows, then "Dagamo/Dagamo Pro - Kasir Rapi Tiap Hari".
// Created with its parents when missing.
std::filesystem::path applicationSupportFolder();

// The user's home folder: $HOME (on Windows %USERPROFILE% first).
std::filesystem::path homeFolder();

// The user's documents folder: XDG_DOCUMENTS_DIR from user-dirs.dirs, else
// ~/Documents; on Windows the shell's Documents folder.
std::filesystem::path documentsFolder();

}  // namespace dagamo
