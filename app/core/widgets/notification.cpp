#include "core/widgets/notification.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace dagamo {
namespace {

// Keeps the notification at the bottom centre while the window is resized.
class Follower : public QObject {
 public:
  Follower(QLabel* label, QWidget* window) : QObject(label), label_(label), window_(window), fullText_(label->text()) {
    window->installEventFilter(this);
    place();
  }
  void place() {
    // One line when the text fits, wrapped within the window otherwise, and
    // never more than three lines, so a long text cannot climb over the
    // screen above the bottom bar.
    label_->ensurePolished();
    const int maxWidth = qMax(200, qMin(kMaxWidth, window_->width() - 48));
    label_->setWordWrap(true);
    label_->setText(fullText_);
    const QMargins margins = label_->contentsMargins();
    const int wanted = label_->fontMetrics().horizontalAdvance(label_->text()) + margins.left() + margins.right() +
                       2 * label_->margin() + 8;
    label_->setFixedWidth(qMin(maxWidth, wanted));
    const QMargins m = label_->contentsMargins();
    const int textWidth = label_->width() - m.left() - m.right() - 2 * label_->margin();
    const QString shown = atMostLines(fullText_, label_->font(), textWidth, 3);
    if (shown != fullText_) {
      label_->setWordWrap(false);
      label_->setText(shown);
    }
    label_->setFixedHeight(label_->wordWrap() ? label_->heightForWidth(label_->width()) : label_->sizeHint().height());
    label_->move((window_->width() - label_->width()) / 2, window_->height() - label_->height() - 56);
    label_->raise();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) place();
    return false;
  }

 private:
  static constexpr int kMaxWidth = 720;

  // Lays the text out in lines of `width` pixels; false when it takes more
  // than `lines` lines or a word is wider than a line.
  static bool fitsIn(const QString& text, const QFont& font, int width, int lines, QTextOption::WrapMode mode,
                     QStringList* out = nullptr) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    layout.beginLayout();
    bool fits = true;
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      if (++count > lines || line.naturalTextWidth() > width) fits = false;
      if (out && count <= lines) out->append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return fits;
  }

  // The text in at most `lines` lines. A text the label wraps well by itself
  // stays as it is (it may carry a path the user copies); a longer one, or
  // one with a word too long for a line (a scanned code), is broken here and
  // its last line ends in "…".
  static QString atMostLines(const QString& text, const QFont& font, int width, int lines) {
    if (width <= 0 || fitsIn(text, font, width, lines, QTextOption::WordWrap)) return text;
    QStringList parts;
    const bool all = fitsIn(text, font, width, lines, QTextOption::WrapAtWordBoundaryOrAnywhere, &parts);
    if (!all && !parts.isEmpty()) {
      qsizetype consumed = 0;
      for (qsizetype i = 0; i + 1 < parts.size(); ++i) consumed += parts[i].size();
      parts.last() = QFontMetrics(font).elidedText(text.mid(consumed), Qt::ElideRight, width);
    }
    for (QString& part : parts) part = part.trimmed();
    return parts.join(QLatin1Char('\n'));
  }

  QLabel* label_;
  QWidget* window_;
  QString fullText_;
};

}  // namespace

QLabel* currentNotification(QWidget* anchor) {
  if (!anchor) return nullptr;
  return anchor->window()->findChild<QLabel*>("notification", Qt::FindDirectChildrenOnly);
}

void showNotification(QWidget* anchor, const QString& text, NotificationKind kind, int milliseconds) {
  if (!anchor) return;
  QWidget* window = anchor->window();
  if (QLabel* old = currentNotification(window)) {
    old->setObjectName(QString());
    old->hide();
    old->deleteLater();
  }
  auto* label = new QLabel(text, window);
  label->setObjectName("notification");
  label->setWordWrap(true);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setAccessibleName(text);
  label->setProperty("kind", kind == NotificationKind::Error     ? "error"
                             : kind == NotificationKind::Success ? "success"
                                                                 : "plain");
  new Follower(label, window);
  label->show();
  QPointer<QLabel> guard(label);
  QTimer::singleShot(milliseconds, label, [guard] {
    if (guard) guard->deleteLater();
  });
}

}  // namespace dagamo

namespace dagamo {

void showWaitingForData(QWidget* anchor, int waitedMs) {
  // A load on a worker thread (the reports) may wait too; widgets are only
  // touched on their own thread, and that load shows its own busy ring.
  if (!anchor || QThread::currentThread() != anchor->thread()) return;
  const QString seconds = QString::number(waitedMs / 1000.0, 'f', 1).replace('.', ',');
  showNotification(anchor, QStringLiteral("Menunggu data yang sedang dipakai program lain... %1 detik").arg(seconds),
                   NotificationKind::Plain, 1500);
  if (QLabel* label = currentNotification(anchor)) label->repaint();
}

}  // namespace dagamo
