#pragma once
// BusyIndicator: the turning ring shown while a screen loads. It turns only
// while it is visible, so a hidden one costs no timer ticks.

#include <QTimer>
#include <QWidget>

namespace dagamo {

class BusyIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit BusyIndicator(QWidget* parent = nullptr, int diameter = 36);

  QSize sizeHint() const override { return {diameter_, diameter_}; }
  // The angle the ring has turned to, in degrees (for tests: it moves while shown).
  int angle() const { return angle_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int diameter_;
  int angle_ = 0;
  QTimer timer_;
};

}  // namespace dagamo
