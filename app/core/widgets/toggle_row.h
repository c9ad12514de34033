#pragma once
// ToggleRow: an on/off choice with a bold title and a muted subtitle under it
// ("Status Member Aktif" / "Member aktif berhak ..."), drawn as a switch at the
// right end of the row or as a check box at its left. The whole row is one
// button: a click anywhere or Space toggles it; it is one Tab stop with a
// focus ring. Screen readers read the title as its name and the subtitle as
// its description.

#include <QAbstractButton>

namespace dagamo {

class ToggleRow : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Look { Switch, CheckBox };

  ToggleRow(const QString& title, const QString& subtitle, Look look, QWidget* parent = nullptr);

  QString subtitle() const { return subtitle_; }
  Look look() const { return look_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect textRect(int width) const;
  QFont titleFont() const;
  QFont subtitleFont() const;

  QString subtitle_;
  Look look_;
};

}  // namespace dagamo
