#pragma once
// A chip of the bottom bar: a key cap ("F12") and what the key does
// ("Pelanggan"). Clickable; it never takes the keyboard focus.

#include <QAbstractButton>

namespace dagamo {

class KeyChip : public QAbstractButton {
  Q_OBJECT
 public:
  KeyChip(const QString& key, const QString& label, QWidget* parent = nullptr);

  QString key() const { return key_; }
  QString label() const { return label_; }
  void setLabel(const QString& label);
  // A shorter label ("Struk" for "Cetak Struk") shown when the bar is too
  // narrow for the whole one; the accessible name keeps the whole label.
  void setShortLabel(const QString& shortLabel);
  // A chip whose label may be cut short ("Kasir: Bu…") on a narrow window,
  // for a label of any length such as a person's name.
  void setMayElide(bool mayElide);
  // The text painted beside the key at the chip's present width.
  QString shownLabel() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont keyFont() const;
  QFont labelFont() const;

  QString key_;
  QString label_;
  QString shortLabel_;
  bool mayElide_ = false;
};

}  // namespace dagamo
