/*
 * Ties a line edit, a clear button and a single-shot timer together so that typing, Enter and the
 * button all end in one signal with the field's text. An edit restarts the timer, while Enter and
 * the button go through searchNow(), which stops it first so that no second search follows.
 */
#include "core/widgets/search_field.h"

#include <QPushButton>

#include "core/theme/style.h"
#include "core/widgets/app_icon.h"

namespace dagamo {

SearchField::SearchField(const QString& label, const QString& hint, QWidget* parent)
    : FloatingField(label, hint, appIcon("search", themeColor(ColorRole::Muted)), parent) {
  setObjectName("searchFieldBox");
  clear_ = new QPushButton(this);
  clear_->setObjectName("searchClearButton");
  clear_->setToolTip(QStringLiteral("Hapus pencarian"));
  clear_->setAccessibleName(QStringLiteral("Hapus pencarian"));
  // A mouse helper: the keyboard empties the field with its own keys and
  // keeps its place in the field.
  clear_->setFocusPolicy(Qt::NoFocus);
  clear_->setCursor(Qt::PointingHandCursor);
  clear_->setIcon(appIcon("close", themeColor(ColorRole::Muted)));
  clear_->setIconSize(QSize(16, 16));
  clear_->setFixedSize(26, 26);
  clear_->hide();
  setSuffixWidget(clear_);

  pause_.setSingleShot(true);
  pause_.setInterval(kPauseMs);
  connect(&pause_, &QTimer::timeout, this, [this] { emit searchRequested(text()); });
  // textEdited comes only from the user's edits; textChanged, used below, also comes from
  // setText() and clear().
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { pause_.start(); });
  connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
    // isHidden() reads the button's own flag, so the test also works before the field itself is on
    // screen.
    if (clear_->isHidden() == !text.isEmpty()) clear_->setVisible(!text.isEmpty());
  });
  connect(lineEdit(), &QLineEdit::returnPressed, this, &SearchField::searchNow);
  connect(clear_, &QPushButton::clicked, this, [this] {
    clearSearch();
    lineEdit()->setFocus(Qt::MouseFocusReason);
  });
}

void SearchField::searchNow() {
  pause_.stop();
  emit searchRequested(text());
}

void SearchField::clearSearch() {
  lineEdit()->clear();
  searchNow();
}

}  // namespace dagamo
