/*
 * Finds the per-user folders the application writes to or offers. Each lookup asks the platform's
 * own source first (the Windows shell, or the XDG settings elsewhere) and falls back step by step
 * to a path below the home folder. An empty path means "no answer" between these steps. Only the
 * application-support lookup creates its folder; the documents folder is returned whether or not
 * it exists.
 */
#include "core/platform/user_folders.h"

#include <cstdlib>
#include <fstream>

#include "core/utils/text.h"

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace dagamo {
// A variable that is set but empty counts as unset. The last resort is the working directory, so
// the result then depends on where the program was started.
fs::path homeFolder() {
#ifdef _WIN32
  // The profile first: a HOME set by a Unix-style shell need not be a Windows path.
  const char* profile = std::getenv("USERPROFILE");
  if (profile && *profile) return profile;
#endif
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  return fs::current_path();
}

namespace {

// Unset and empty both give an empty path, which callers test with empty() before using their
// fallback.
fs::path envPath(const char* name) {
  const char* value = std::getenv(name);
  if (value && *value) return value;
  return {};
}

#ifdef _WIN32
// A folder the shell knows (roaming AppData, Documents): it follows the user's
// own choice, a Documents folder moved to another drive included.
fs::path knownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  fs::path folder;
  // The path is copied into folder before the buffer is released. The caller owns that buffer even
  // when the call fails, and CoTaskMemFree accepts null.
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path) folder = path;
  CoTaskMemFree(path);
  return folder;
}
#endif

}  // namespace

std::string sanitizeFolderName(const std::string& name) {
  std::string out;
  for (char c : name) {
    switch (c) {
      case '<':
      case '>':
      case ':':
      case '"':
      case '/':
      case '\\':
      case '|':
      case '?':
      case '*':
        out += '_';
        break;
      default:
        out += c;
    }
  }
  while (!out.empty() &&
         (out.back() == '.' || out.back() == ' ' || out.back() == '\t' || out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  if (out.size() > 255) out.resize(255);
  return out;
}

fs::path applicationSupportFolder() {
#ifdef _WIN32
  fs::path base = knownFolder(FOLDERID_RoamingAppData);
  if (base.empty()) base = envPath("APPDATA");
  if (base.empty()) base = homeFolder() / "AppData" / "Roaming";
#else
  fs::path base = envPath("XDG_DATA_HOME");
  // The XDG rules tell programs to ignore a relative path here; using one would make the data
  // folder move with the working directory.
  if (base.empty() || !base.is_absolute()) base = homeFolder() / ".local" / "share";
#endif
  fs::path folder = base / sanitizeFolderName(kCompanyName) / sanitizeFolderName(kProductName);
  fs::create_directories(folder);
  return folder;
}

fs::path documentsFolder() {
#ifdef _WIN32
  if (fs::path documents = knownFolder(FOLDERID_Documents); !documents.empty()) return documents;
#endif
  const fs::path home = homeFolder();
#ifndef _WIN32
  fs::path config = envPath("XDG_CONFIG_HOME");
  if (config.empty() || !config.is_absolute()) config = home / ".config";
  std::ifstream dirs(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(dirs, line)) {
    line = trim(line);
    const std::string key = "XDG_DOCUMENTS_DIR=";
    // The key must stand at the very start of the trimmed line, so a line commented out with # is
    // skipped.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // For example, "$HOME/Dokumen" with the home /home/ani becomes /home/ani/Dokumen. This must
    // come before the absolute-path test below, which the unexpanded text would fail.
    value = replaceAll(value, "$HOME", home.string());
    // A documents folder equal to the home folder means "not configured".
    if (!value.empty() && fs::path(value).is_absolute() && fs::path(value) != home) return value;
  }
#endif
  return home / "Documents";
}

}  // namespace dagamo
