/*
 * Runs the given task on a worker thread while the dialog's own event loop keeps the window alive.
 * The threads meet in atomics: the worker stores its progress, which a timer copies to the bar,
 * and the UI sets the cancel flag the task reads. The thread's finished signal then leads to the
 * step that closes the dialog, so a cancel request alone leaves it open.
 */
#include "core/widgets/progress_task_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

namespace dagamo {

namespace {
constexpr int kPollMs = 50;
constexpr int kBarWidth = 360;
}  // namespace

ProgressTaskDialog::ProgressTaskDialog(const QString& title, const QString& text, Task task, QWidget* parent)
    : PosDialog(title, parent), task_(std::move(task)) {
  setObjectName("progressTaskDialog");
  text_ = new QLabel(text, card());
  text_->setObjectName("progressTaskText");
  text_->setWordWrap(true);
  body()->addWidget(text_);

  bar_ = new QProgressBar(card());
  bar_->setObjectName("progressTaskBar");
  bar_->setAccessibleName(title);
  bar_->setRange(0, 1000);
  bar_->setValue(0);
  bar_->setMinimumWidth(kBarWidth);
  body()->addWidget(bar_);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  cancelButton_ = new QPushButton("Batal", card());
  cancelButton_->setObjectName("progressTaskCancelButton");
  cancelButton_->setAccessibleName("Batal");
  styleButton(cancelButton_, false, true);
  buttons->addWidget(cancelButton_);
  body()->addLayout(buttons);
  connect(cancelButton_, &QPushButton::clicked, this, &ProgressTaskDialog::reject);

  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, [this] { bar_->setValue(permille_.load()); });
}

ProgressTaskDialog::~ProgressTaskDialog() {
  if (worker_) {
    // The task uses members of this object, so destruction blocks until it has returned.
    cancel_ = true;
    worker_->wait();
    delete worker_;
  }
}

int ProgressTaskDialog::exec() {
  worker_ = QThread::create([this] {
    try {
      // Progress is clamped and stored in thousandths: 0.5 becomes 500, 1.7 becomes 1000. The bar
      // is not touched from this thread.
      task_([this](double done) { permille_ = static_cast<int>(std::clamp(done, 0.0, 1.0) * 1000); }, cancel_);
    } catch (...) {
      // Carried to the UI thread, where the caller shows it.
      failure_ = std::current_exception();
    }
  });
  connect(worker_, &QThread::finished, this, &ProgressTaskDialog::_finished, Qt::QueuedConnection);
  poll_.start();
  cancelButton_->setFocus();
  worker_->start();
  return PosDialog::exec();
}

void ProgressTaskDialog::reject() {
  if (ended_) {
    PosDialog::reject();
    return;
  }
  cancel_ = true;
  cancelButton_->setEnabled(false);
  text_->setText("Membatalkan...");
}

void ProgressTaskDialog::_finished() {
  poll_.stop();
  // The finished signal is sent while the thread is still winding down, and destroying a running
  // QThread aborts the program, so wait() comes before delete. It also makes failure_ readable
  // without a lock.
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  ended_ = true;
  bar_->setValue(permille_.load());
  // Work that got to its end succeeded, even when "Batal" came too late to stop it.
  if (failure_)
    PosDialog::reject();
  else
    accept();
}

}  // namespace dagamo
