#pragma once
// SearchField: the floating-label field of the list screens, with a search
// icon in front and a clear button ("Hapus pencarian") at the end while it
// holds text. It asks for a search with searchRequested(text): after a pause
// of kPauseMs in typing, so that a burst of keys ends in one search with the
// last text; at once on Enter or searchNow(); at once, with "", when the clear
// button empties it. A pending search is dropped whenever one is sent at once.
// Only the user's edits search: setText() sends nothing, the screen that sets
// a text loads what it needs itself. The text is sent as typed (services trim).

#include <QTimer>

#include "core/widgets/floating_field.h"

class QPushButton;

namespace dagamo {

class SearchField : public FloatingField {
  Q_OBJECT
 public:
  static constexpr int kPauseMs = 150;

  explicit SearchField(const QString& label, const QString& hint = {}, QWidget* parent = nullptr);

  QPushButton* clearButton() const { return clear_; }
  bool isSearchPending() const { return pause_.isActive(); }

 public slots:
  // Sends the current text now (what Enter does).
  void searchNow();
  // Empties the field and sends "" now (what the clear button does).
  void clearSearch();

 signals:
  void searchRequested(const QString& text);

 private:
  QPushButton* clear_;
  QTimer pause_;
};

}  // namespace dagamo
