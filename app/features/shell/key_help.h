#pragma once
// The keys of every screen and what they do, in one table: the F1 help shows
// the rows of the screen in front (and those of every screen). A new key is
// one row here.

#include <QList>
#include <QString>

namespace dagamo {

inline constexpr int kEveryScreen = -1;

struct KeyHelpEntry {
  int screen;  // index in the screen registry, or kEveryScreen
  QString key;
  QString action;
};

const QList<KeyHelpEntry>& keyHelpTable();
// The rows of one screen: its own first, then those of every screen.
QList<KeyHelpEntry> keysOfScreen(int screenIndex);

}  // namespace dagamo
