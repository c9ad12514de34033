#pragma once
// FloatingComboBox: a drop-down with FloatingField's look, its label resting
// on the top border (a drop-down always shows a value). The label is the
// drop-down's accessible name. Long entries are cut with an ellipsis, in the
// field and in the open list.

#include <QWidget>

class QComboBox;

namespace dagamo {

class FloatingComboBox : public QWidget {
  Q_OBJECT
 public:
  explicit FloatingComboBox(const QString& label, QWidget* parent = nullptr);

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
