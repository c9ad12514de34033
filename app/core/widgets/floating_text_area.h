#pragma once
// FloatingTextArea: FloatingField's look for text of several lines (a receipt
// footer, a note). Enter starts a new line; Tab and Shift+Tab move on, so the
// field never keeps the keyboard. Its label is its accessible name.

#include <QPlainTextEdit>
#include <QWidget>

namespace dagamo {

class FloatingTextArea : public QWidget {
  Q_OBJECT
 public:
  // `lines` is the height of the box in lines of text; longer text scrolls.
  explicit FloatingTextArea(const QString& label, int lines = 2, QWidget* parent = nullptr);

  QPlainTextEdit* editor() const { return edit_; }
  QString text() const { return edit_->toPlainText(); }
  void setText(const QString& text) { edit_->setPlainText(text); }
  QString label() const { return label_; }
  bool isLabelFloating() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void textChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString label_;
  QPlainTextEdit* edit_;
  int boxHeight_;
};

}  // namespace dagamo
