#pragma once
// FormDialog: the form of every screen (add and edit a product, a customer,
// a stock count, ...) on an OverlayDialog: a titled white card with the
// fields in rows, an inline red error line (objectName "dialogError"), and
// "Batal" beside a save button whose text the caller gives ("Simpan Barang").
//
// Saving runs the save action through the failure boundary: when it throws,
// the dialog stays open with everything typed, the error's text shows in the
// red line and the save button is usable again; the dialog closes (accepted)
// only when the action returns. A check (setCanSave) may refuse silently
// first, e.g. while a required field is empty. While the action runs the save
// button is disabled and reads "Menyimpan...", so a second press cannot save
// twice.
//
// Keyboard: Enter in a field, or on the save button, saves; Enter on "Batal"
// and Esc cancel; Tab follows the rows as they were added, left to right and
// top to bottom, then "Batal", then the save button (the order is set when
// the dialog shows). A multi-line field keeps Enter for its line breaks.

#include <QString>
#include <functional>
#include <initializer_list>

#include "core/widgets/overlay_dialog.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace dagamo {

class FloatingField;

class FormDialog : public OverlayDialog {
  Q_OBJECT
 public:
  FormDialog(const QString& title, const QString& saveText, QWidget* parent);

  // ---- Building the form, top to bottom ----
  // A new field, not yet placed (for a row of fields).
  FloatingField* makeField(const QString& label, const QString& text = {}, const QString& hint = {});
  // A field on a row of its own.
  FloatingField* addField(const QString& label, const QString& text = {}, const QString& hint = {});
  // Two or three widgets (fields made by makeField, drop-downs, ...) side by
  // side; `stretches` gives their shares of the width (equal when empty).
  void addRow(std::initializer_list<QWidget*> widgets, std::initializer_list<int> stretches = {});
  // A small bold caption over the rows that follow ("Informasi Utama").
  QLabel* addSection(const QString& caption);
  // Any widget on a row of its own (a switch, a segmented choice, a note).
  void addWidget(QWidget* widget);

  // ---- Behaviour ----
  void setSaveAction(std::function<void()> save) { save_ = std::move(save); }
  // Asked before saving; false keeps the dialog open without a message.
  void setCanSave(std::function<bool()> check) { canSave_ = std::move(check); }
  void setBusyText(const QString& text) { busyText_ = text; }
  // The card's width (the content's width without the card's margins is this minus 48).
  void setCardWidth(int pixels);
  // Puts the rows into a scroll area no taller than `maxHeight` (tall forms).
  void setScrollable(int maxHeight);
  // Whether a click beside the card cancels (the default) or is ignored.
  void setCloseOnOutsideClick(bool close) { closeOnOutsideClick_ = close; }
  // The widget that has the keyboard when the dialog opens (the first row's by default).
  void setInitialFocus(QWidget* widget) { initialFocus_ = widget; }

  // Shows a message in the red line (a check may explain why it refused).
  void showError(const QString& message);
  void clearError();

  QLabel* titleLabel() const { return title_; }
  QLabel* errorLabel() const { return error_; }
  QPushButton* saveButton() const { return saveButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QFrame* card() const { return card_; }
  // The widgets in the order Tab visits them.
  QList<QWidget*> tabChain() const;

 public slots:
  // Runs the check and the save action; accepts on success.
  void save();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void outsideClicked() override;

 private:
  void placeRow(QWidget* row);
  void orderTabs();

  QFrame* card_;
  QLabel* title_;
  QVBoxLayout* rows_;
  QWidget* rowsBox_;
  QScrollArea* scroll_ = nullptr;
  QLabel* error_;
  QPushButton* cancelButton_;
  QPushButton* saveButton_;
  QString saveText_;
  QString busyText_ = QStringLiteral("Menyimpan...");
  std::function<void()> save_;
  std::function<bool()> canSave_;
  QList<QWidget*> placed_;  // the widgets of the rows, in visual order
  QWidget* initialFocus_ = nullptr;
  bool closeOnOutsideClick_ = true;
  bool saving_ = false;
};

}  // namespace dagamo
