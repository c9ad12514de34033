#include "core/platform/user_folders.h"

#include <cstdlib>
#include <fstream>

#include "core/utils/text.h"

namespace fs = std::filesystem;

namespace dagamo {
fs::path homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
#ifdef _WIN32
  const char* profile = std::getenv("USERPROFILE");
  if (profile && *profile) return profile;
#endif
  return fs::current_path();
}

namespace {

fs::path envPath(const char* name) {
  const char* value = std::getenv(name);
  if (value && *value) return value;
  return {};
}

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
  fs::path base = envPath("APPDATA");
  if (base.empty()) base = homeFolder() / "AppData" / "Roaming";
#else
  fs::path base = envPath("XDG_DATA_HOME");
  if (base.empty() || !base.is_absolute()) base = homeFolder() / ".local" / "share";
#endif
  fs::path folder = base / sanitizeFolderName(kCompanyName) / sanitizeFolderName(kProductName);
  fs::create_directories(folder);
  return folder;
}

fs::path documentsFolder() {
  const fs::path home = homeFolder();
#ifndef _WIN32
  fs::path config = envPath("XDG_CONFIG_HOME");
  if (config.empty() || !config.is_absolute()) config = home / ".config";
  std::ifstream dirs(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(dirs, line)) {
    line = trim(line);
    const std::string key = "XDG_DOCUMENTS_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    value = replaceAll(value, "$HOME", home.string());
    // A documents folder equal to the home folder means "not configured".
    if (!value.empty() && fs::path(value).is_absolute() && fs::path(value) != home) return value;
  }
#endif
  return home / "Documents";
}

}  // namespace dagamo
