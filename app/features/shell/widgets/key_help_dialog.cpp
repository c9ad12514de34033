/*
 * Builds a two-column grid of keys and their actions with a closing button under it, all in the
 * constructor. The same loop keeps a plain text copy of each row, so rowTexts() answers without
 * reading the labels back.
 */
#include "features/shell/widgets/key_help_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace dagamo {

KeyHelpDialog::KeyHelpDialog(const QString& screenLabel, const QList<KeyHelpEntry>& keys, QWidget* parent)
    : PosDialog(QStringLiteral("Bantuan Tombol - ") + screenLabel, parent) {
  setObjectName("keyHelpDialog");
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(6);
  int row = 0;
  for (const KeyHelpEntry& entry : keys) {
    auto* key = new QLabel(entry.key, card());
    key->setObjectName("keyHelpKey");
    auto* action = new QLabel(entry.action, card());
    action->setObjectName("keyHelpAction");
    action->setWordWrap(true);
    action->setMinimumWidth(380);
    // Read as one sentence by a screen reader: the key, then what it does.
    action->setAccessibleName(entry.key + QStringLiteral(": ") + entry.action);
    // Top alignment keeps the key beside the first line of an action that wraps over several.
    grid->addWidget(key, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(action, row, 1);
    rows_ << entry.key + QStringLiteral(" | ") + entry.action;
    ++row;
  }
  body()->addLayout(grid);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("Tutup"), card());
  close->setObjectName("closeButton");
  styleButton(close, true);
  buttons->addWidget(close);
  body()->addLayout(buttons);
  // Closing counts as a rejection: nothing here accepts the dialog, so a caller has no result to
  // act on.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  close->setFocus();
}

}  // namespace dagamo
