// The Windows code of the platform layer, run under Wine: the data folder in
// the roaming AppData, the backups' Documents folder from the shell, the
// durable replace through MoveFileEx, and the local time of the C runtime. Built with MinGW and run by run.sh;
// prints one line per check and ends with 0 only when all of them held.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/platform/durable_file.h"
#include "core/platform/user_folders.h"
#include "core/utils/date_time.h"

namespace fs = std::filesystem;

namespace {

int failures = 0;

void check(bool held, const std::string& what) {
  std::printf("%s: %s\n", held ? "ok" : "FAIL", what.c_str());
  if (!held) ++failures;
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path fromEnv(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? fs::path(value) : fs::path();
}

}  // namespace

int main() {
  const fs::path appData = fromEnv(L"APPDATA");
  const fs::path profile = fromEnv(L"USERPROFILE");
  check(!appData.empty() && !profile.empty(), "APPDATA and USERPROFILE are set");

  const fs::path data = dagamo::applicationSupportFolder();
  check(data == appData / "Dagamo" / "Dagamo Pro - Kasir Rapi Tiap Hari",
        "data folder " + data.string() + " is AppData\\Dagamo\\Dagamo Pro - Kasir Rapi Tiap Hari");
  check(fs::is_directory(data), "the data folder was created");

  const fs::path documents = dagamo::documentsFolder();
  check(documents.filename() == "Documents" && documents.parent_path() == profile,
        "documents folder " + documents.string() + " is the profile's Documents");
  check(dagamo::homeFolder() == profile, "home folder is the profile, whatever HOME says");

  const fs::path folder = data / "replace-check";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path target = folder / "dagamo_pos.db";
  const fs::path part = folder / "dagamo_pos.db.part";
  std::ofstream(target, std::ios::binary) << "lama";
  std::ofstream(part, std::ios::binary) << "baru";
  dagamo::syncFile(part);
  dagamo::replaceFile(part, target);
  check(readText(target) == "baru" && !fs::exists(part), "replaceFile puts the new file in place of the old one");

  bool threw = false;
  try {
    dagamo::replaceFile(folder / "hilang.part", target);
  } catch (const fs::filesystem_error& error) {
    threw = error.code().value() == ERROR_FILE_NOT_FOUND;
  }
  check(threw && readText(target) == "baru", "a missing source throws ERROR_FILE_NOT_FOUND, the target stays");
  fs::remove_all(folder);

  // run.sh runs this in Asia/Jakarta (Wine takes the system's time zone from
  // TZ, which the C runtime cannot read): 07:03:27 UTC is 14:03:27 at the shop.
  const auto instant = std::chrono::system_clock::from_time_t(1765177407) + std::chrono::milliseconds(250);
  const dagamo::LocalDateTime local = dagamo::LocalDateTime::fromSystemTime(instant);
  char shown[64];
  std::snprintf(shown, sizeof shown, "%04d-%02d-%02d %02d:%02d:%02d.%06d", local.year, local.month, local.day,
                local.hour, local.minute, local.second, local.microsecond);
  check(std::string(shown) == "2025-12-08 14:03:27.250000",
        std::string("2025-12-08 07:03:27.25 UTC is ") + shown + " in the system's time zone (Asia/Jakarta)");

  std::printf(failures ? "FAILED: %d\n" : "all checks held\n", failures);
  return failures ? 1 : 0;
}
