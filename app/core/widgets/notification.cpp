#include "core/widgets/notification.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace dagamo {
namespace {

// Keeps the notification at the bottom centre while the window is resized.
class Follower : public QObject {
 public:
  Follower(QLabel* label, QWidget* window) : QObject(label), label_(label), window_(window) {
    window->installEventFilter(this);
    place();
  }
  void place() {
    // One line when the text fits, wrapped within the window otherwise.
    label_->ensurePolished();
    const int maxWidth = qMax(200, window_->width() - 48);
    const QMargins margins = label_->contentsMargins();
    const int wanted = label_->fontMetrics().horizontalAdvance(label_->text()) + margins.left() + margins.right() +
                       2 * label_->margin() + 8;
    label_->setFixedWidth(qMin(maxWidth, wanted));
    label_->setFixedHeight(label_->heightForWidth(label_->width()));
    label_->move((window_->width() - label_->width()) / 2, window_->height() - label_->height() - 56);
    label_->raise();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) place();
    return false;
  }

 private:
  QLabel* label_;
  QWidget* window_;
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
