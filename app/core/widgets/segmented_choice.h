#pragma once
// SegmentedChoice: a row of joined buttons of which exactly one is chosen
// ("Hari Ini | 7 Hari | Bulan Ini", "%" | "Rp", the member type of a
// customer). The group is one Tab stop, like a tab bar: while it has the
// keyboard, the chosen button wears the focus ring; Left/Right (and Home/End)
// choose the neighbouring (first, last) button at once; Space and Enter choose
// the button under the ring, which is already the chosen one, so Enter goes on
// to the dialog or screen around it (a form saves). A click chooses without
// taking the keyboard from where it is (the cashier's search field keeps it).
// currentChanged(index) reports every change, by key, click or program.
// Screen readers see the group by its name and each button by its own.

#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;

namespace dagamo {

class SegmentedChoice : public QWidget {
  Q_OBJECT
 public:
  // `groupName` is the accessible name of the whole choice ("Periode").
  SegmentedChoice(const QStringList& labels, const QString& groupName, QWidget* parent = nullptr);

  int count() const { return static_cast<int>(buttons_.size()); }
  int currentIndex() const { return current_; }
  // -1 shows no segment chosen (a value the segments do not name); other
  // out-of-range indexes change nothing; the same index reports nothing.
  void setCurrentIndex(int index);
  QPushButton* button(int index) const { return buttons_.value(index); }
  // The name a screen reader says for a button whose text is a sign ("%" -> "Persen").
  void setSegmentAccessibleName(int index, const QString& name);
  // Whether the group is a Tab stop (default true). The cashier's toggle is
  // not: the scanner field keeps the keyboard there.
  void setTabStop(bool on);

 signals:
  void currentChanged(int index);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void choose(int index);
  void showRing();

  QList<QPushButton*> buttons_;
  int current_ = -1;
};

}  // namespace dagamo
