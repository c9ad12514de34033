/*
 * Checks the cleaning of folder names and the places chosen for application data and documents.
 * The folder tests run in a temporary home, so they don't depend on the account running them.
 */
#include "core/platform/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/temp_dir.h"

namespace dagamo {
namespace {

TEST(UserFolders, SanitizesFolderNames) {
  EXPECT_EQ(sanitizeFolderName("Dagamo Pro - Kasir Rapi Tiap Hari"), "Dagamo Pro - Kasir Rapi Tiap Hari");
  // Each of the nine forbidden characters becomes one underscore, so the length stays the same.
  EXPECT_EQ(sanitizeFolderName("a<b>c:d\"e/f\\g|h?i*j"), "a_b_c_d_e_f_g_h_i_j");
  EXPECT_EQ(sanitizeFolderName("Toko.. . "), "Toko");
  EXPECT_EQ(sanitizeFolderName(std::string(300, 'x')).size(), 255u);
}

TEST(UserFolders, ApplicationSupportFolderFollowsXdgDataHomeAndIsCreated) {
  test::TempDir temp;
  temp.useAsHome();
  const auto folder = applicationSupportFolder();
  EXPECT_EQ(folder, temp.path() / ".local/share" / "Dagamo" / "Dagamo Pro - Kasir Rapi Tiap Hari");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // Without the variable the path has to come from the home folder, and it ends in the same place.
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(applicationSupportFolder(), temp.path() / ".local/share/Dagamo/Dagamo Pro - Kasir Rapi Tiap Hari");
}

TEST(UserFolders, DocumentsFolderComesFromUserDirsElseHomeDocuments) {
  test::TempDir temp;
  temp.useAsHome();
  EXPECT_EQ(documentsFolder(), temp.path() / "Documents");
  std::filesystem::create_directories(temp.path() / ".config");
  // The comment line must be skipped and $HOME expanded.
  std::ofstream(temp.path() / ".config/user-dirs.dirs") << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumen\"\n";
  EXPECT_EQ(documentsFolder(), temp.path() / "Dokumen");
}

}  // namespace
}  // namespace dagamo
