/*
 * Holds the rows of the key help and filters them by screen index into a new list for each caller.
 * The rows carry plain index numbers, so they must follow the screen registry when its numbering
 * changes.
 */
#include "features/shell/key_help.h"

namespace dagamo {

const QList<KeyHelpEntry>& keyHelpTable() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QList<KeyHelpEntry> table = {
      // The cashier.
      {0, "F2", "Pindah ke kolom cari barang"},
      {0, "Enter", "Di kolom cari: masukkan barang (atau hasil scan) ke keranjang"},
      {0, "Esc", "Hapus semua barang di keranjang; menutup daftar saran bila terbuka"},
      {0, "F8", "Lihat dan cetak struk (transaksi berjalan, atau yang terakhir)"},
      {0, "F10", "Tahan transaksi bila keranjang berisi; bila kosong, daftar transaksi ditahan"},
      {0, "F12", "Pilih pelanggan"},
      {0, "End", "Ke kolom uang tunai; tekan lagi untuk bayar"},
      {0, "F4", "Ganti kasir yang bertugas (bila ada kasir); keranjang dan transaksi ditahan tetap ada"},
      // The reports.
      {5, "↑ ↓", "Pilih nota di riwayat transaksi"},
      {5, "Enter", "Buka detail nota: struk, cetak ulang, batalkan transaksi, retur"},
      // Every screen.
      {kEveryScreen, "F1", "Tampilkan bantuan tombol ini"},
      {kEveryScreen, "Tab / Shift+Tab", "Pindah ke isian atau tombol berikutnya / sebelumnya"},
      {kEveryScreen, "Enter", "Tekan tombol yang sedang terpilih; di formulir: simpan"},
      {kEveryScreen, "Esc", "Di dialog: tutup tanpa menyimpan"},
  };
  return table;
}

// Two lists keep the screen's own rows first wherever they stand in the table. Index 0 gives its 8
// rows and then the 4 common ones; an index without rows, such as 1, gives just the 4.
QList<KeyHelpEntry> keysOfScreen(int screenIndex) {
  QList<KeyHelpEntry> own;
  QList<KeyHelpEntry> every;
  for (const KeyHelpEntry& entry : keyHelpTable()) {
    if (entry.screen == screenIndex) own << entry;
    if (entry.screen == kEveryScreen) every << entry;
  }
  return own + every;
}

}  // namespace dagamo
