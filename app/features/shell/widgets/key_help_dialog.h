#pragma once
// KeyHelpDialog (F1 "Bantuan"): the keys of the screen in front and what they
// do, one row each. Esc or "Tutup" closes it.

#include <QStringList>

#include "core/widgets/pos_dialog.h"
#include "features/shell/key_help.h"

namespace dagamo {

class KeyHelpDialog : public PosDialog {
  Q_OBJECT
 public:
  KeyHelpDialog(const QString& screenLabel, const QList<KeyHelpEntry>& keys, QWidget* parent);

  // Each row as "key | action", top to bottom.
  QStringList rowTexts() const { return rows_; }

 private:
  QStringList rows_;
};

}  // namespace dagamo
