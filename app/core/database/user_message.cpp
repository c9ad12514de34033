/*
 * Turns a caught exception into the text shown on screen, choosing by its dynamic type. SQLite and
 * file system errors go through lookups from code to sentence, and an empty string from either
 * means there is no advice to give. userMessage then joins the sentence to the technical text, or
 * falls back to the technical text alone with its exception prefix removed. Nothing is kept
 * between calls.
 */
#include "core/database/user_message.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <filesystem>
#include <new>
#include <system_error>

#include "core/utils/app_error.h"

namespace dagamo {
namespace {

constexpr const char* kRestoreBackup = "Pulihkan data dari file backup lewat menu Pengaturan.";

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string withDetail(const std::string& sentence, const std::string& technical) {
  return sentence + " (" + technical + ")";
}

// A sentence for an SQLite result code, or "" when a cashier can do nothing
// particular about it.
std::string sentenceForSqlite(int code, const std::string& text) {
  // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and
  // 2067 & 0xff is 19, SQLITE_CONSTRAINT. Plain and extended codes so reach the same case, while
  // the tests inside the cases compare the whole code.
  switch (code & 0xff) {
    case SQLITE_FULL:
      return "Penyimpanan komputer penuh, data tidak dapat disimpan. Kosongkan sebagian ruang disk, lalu coba lagi.";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "Data sedang dipakai program lain. Tunggu sebentar, lalu coba lagi.";
    case SQLITE_READONLY:
      // SQLite notices that the file it has open is no longer at its path:
      // deleted or moved while the program runs, not a permission problem.
      if (code == SQLITE_READONLY_DBMOVED)
        return std::string(
                   "File data tidak ada lagi di tempatnya (terhapus atau dipindahkan saat aplikasi berjalan); "
                   "perubahan ini tidak tersimpan. Kembalikan file itu atau tutup lalu buka kembali "
                   "aplikasi. ") +
               kRestoreBackup;
      [[fallthrough]];
    case SQLITE_PERM:
      return "Data tidak dapat diubah karena folder data tidak boleh ditulisi. Periksa izin akses folder data "
             "aplikasi.";
    case SQLITE_CANTOPEN:
      return "File data tidak dapat dibuka. Periksa apakah folder data aplikasi masih ada dan boleh ditulisi.";
    case SQLITE_IOERR:
      return "Gagal membaca atau menulis file data. Periksa disk atau flashdisk, lalu coba lagi.";
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return std::string("File data rusak atau bukan data Dagamo. ") + kRestoreBackup;
    case SQLITE_CONSTRAINT:
      // SQLite names the table and column in its message, so these matches depend on the schema's
      // names: after a rename the sentence would silently disappear. A plain SQLITE_CONSTRAINT
      // without its extended code matches neither test.
      if (code == SQLITE_CONSTRAINT_UNIQUE && contains(text, "sales.invoice_no"))
        return "Dua transaksi tercatat pada detik yang sama, transaksi ini belum tersimpan. Tekan Bayar sekali lagi.";
      if (code == SQLITE_CONSTRAINT_UNIQUE && contains(text, "products.code"))
        return "Kode barang ini sudah dipakai barang lain. Gunakan kode lain.";
      return "";
    case SQLITE_ERROR:
      // This code covers many kinds of SQL error, so only the message text tells a missing table
      // or column from the rest.
      if (contains(text, "no such table") || contains(text, "no such column"))
        return std::string("File data tidak lengkap. ") + kRestoreBackup;
      return "";
    default:
      return "";
  }
}

std::string sentenceForFileSystem(const std::error_code& code) {
  // Comparing with std::errc goes through the portable error condition, so a Windows system code
  // matches too where the standard library maps it.
  if (code == std::errc::no_space_on_device)
    return "Penyimpanan penuh, file tidak dapat ditulis. Kosongkan sebagian ruang disk, lalu coba lagi.";
  if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted ||
      code == std::errc::read_only_file_system)
    return "Folder tersebut tidak boleh ditulisi. Periksa izin aksesnya atau pilih folder lain.";
  if (code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory)
    return "File atau folder tidak ditemukan. Periksa lokasinya, lalu coba lagi.";
  if (code == std::errc::io_error)
    return "Gagal membaca atau menulis file. Periksa disk atau flashdisk, lalu coba lagi.";
  return "";
}

}  // namespace

std::string userMessage(const std::exception& error) {
  // Tested first, so an AppError's message is returned without technical text in parentheses.
  if (const auto* appError = dynamic_cast<const AppError*>(&error)) return appError->message();
  const std::string technical = error.what();
  std::string sentence;
  if (const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error)) {
    // An exception made from a message and a code carries no extended code.
    const int extended = sqlite->getExtendedErrorCode();
    // Passing -1 on would lose the error: -1 & 0xff is 255, which ends in the default case.
    sentence = sentenceForSqlite(extended != -1 ? extended : sqlite->getErrorCode(), technical);
  } else if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
    sentence = sentenceForFileSystem(file->code());
  } else if (dynamic_cast<const std::bad_alloc*>(&error)) {
    sentence = "Memori komputer tidak cukup. Tutup program lain, lalu coba lagi.";
  }
  if (sentence.empty()) return withoutExceptionPrefix(technical);
  return withDetail(sentence, technical);
}

}  // namespace dagamo
