#pragma once
// FloatingField: the one text-field look of every form. A white, rounded
// field whose label sits inside while the field is empty and unfocused and
// floats onto the top border once it has focus or content.

#include <QIcon>
#include <QLineEdit>
#include <QWidget>

class QLabel;
class QHBoxLayout;

namespace dagamo {

class FloatingField : public QWidget {
  Q_OBJECT
 public:
  explicit FloatingField(const QString& label, const QString& hint = {}, const QIcon& prefixIcon = {},
                         QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return edit_; }
  QString text() const { return edit_->text(); }
  void setText(const QString& text) { edit_->setText(text); }
  QString label() const { return label_; }
  void setLabel(const QString& label);
  QString hint() const { return hint_; }
  // Replaces the icon in front of the text (or puts one there).
  void setPrefixIcon(const QIcon& icon);
  // A widget at the end of the field (a clear button, a unit text, ...).
  void setSuffixWidget(QWidget* widget);
  // Whether the label is drawn above the field (focused or filled).
  bool isLabelFloating() const;
  bool hasFieldFocus() const { return edit_->hasFocus(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void textChanged(const QString& text);
  void returnPressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void updateHint();

  QString label_;
  QString hint_;
  QLineEdit* edit_;
  QLabel* prefix_ = nullptr;
  QHBoxLayout* row_;
  QWidget* suffix_ = nullptr;
};

// The decoration every form uses: a new FloatingField with the label, hint
// and optional icons.
FloatingField* floatingInput(const QString& label, const QString& hint = {}, const QIcon& prefixIcon = {},
                             QWidget* suffix = nullptr, QWidget* parent = nullptr);

}  // namespace dagamo
