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
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont keyFont() const;
  QFont labelFont() const;

  QString key_;
  QString label_;
};

}  // namespace dagamo
