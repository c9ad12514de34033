#pragma once
// FloatingCombo: a drop-down with the look of FloatingField — the white
// rounded box with its label on the top border — for forms that mix text
// fields and a choice on one line ("Pembayaran"). The label is the drop-down's
// accessible name (its choice is the value); the box takes the keyboard for the drop-down (arrows
// change the choice, Space or Alt+Down opens the list).

#include <QWidget>

class QComboBox;

namespace dagamo {

class FloatingCombo : public QWidget {
  Q_OBJECT
 public:
  explicit FloatingCombo(const QString& label, QWidget* parent = nullptr);

  QComboBox* comboBox() const { return combo_; }
  QString label() const { return label_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString label_;
  QComboBox* combo_;
};

}  // namespace dagamo
