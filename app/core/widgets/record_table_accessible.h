#pragma once
// What a screen reader (AT-SPI) sees of a RecordTableView. The view paints
// its cells, badges, row buttons and its empty text, so the accessible tree
// is built here from the model instead of from widgets:
//   the table        its column count, the rows it shows, and as its
//                    description the text shown in place of the rows
//                    ("Belum ada data barang.", "Memuat...", a failure)
//   header cells     the column titles (the spoken title for a blank one)
//   cells            the cell's text: both lines of a two-line cell, every
//                    badge of a badge cell; pressing a cell opens the row
//   row buttons      each painted button of an actions cell is a Button child
//                    of its cell, named as the user reads it ("Bayar", "Ubah",
//                    "Hapus"), whose press action triggers it like a click
// Interfaces are made on demand, so a list of 100,000 rows costs nothing
// until a reader walks it.

namespace dagamo {

class RecordTableView;

// Makes RecordTableView (and every subclass) use the interfaces above. Called
// by the view's constructor; once is enough.
void installRecordTableAccessibility();

// Tells a running screen reader which cell or row button has the keyboard
// now (the view calls it when its keys move the focus between row buttons).
void announceRecordTableFocus(RecordTableView* view);

}  // namespace dagamo
