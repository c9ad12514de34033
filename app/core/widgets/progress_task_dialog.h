#pragma once
// ProgressTaskDialog: runs a long piece of work (an export, an import) off the
// UI thread behind a dialog with a progress bar and a "Batal" button. The work
// reports how far it is (0..1) and reads the cancel flag; exec() returns when
// it has ended, whichever way, so the caller never sees a half-run task.

#include <QTimer>
#include <atomic>
#include <exception>
#include <functional>

#include "core/widgets/pos_dialog.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

namespace dagamo {

class ProgressTaskDialog : public PosDialog {
  Q_OBJECT
 public:
  // Runs on the worker thread. `progress` may be called from there as often
  // as the work likes; `cancel` turns true when the user cancels.
  using Task = std::function<void(const std::function<void(double)>& progress, const std::atomic<bool>& cancel)>;

  ProgressTaskDialog(const QString& title, const QString& text, Task task, QWidget* parent);
  ~ProgressTaskDialog() override;

  // Accepted when the task finished, Rejected when it threw (a cancelled task
  // throws when it notices the flag: cancelRequested() tells that case apart).
  int exec() override;

  // Whether the user asked to cancel, and what the task threw (null when nothing).
  bool cancelRequested() const { return cancel_.load(); }
  std::exception_ptr failure() const { return failure_; }

  QProgressBar* progressBar() const { return bar_; }
  QPushButton* cancelButton() const { return cancelButton_; }

  // Esc and the cancel button ask the task to stop; the dialog closes once it has.
  void reject() override;

 private:
  void _finished();

  Task task_;
  QLabel* text_;
  QProgressBar* bar_;
  QPushButton* cancelButton_;
  QThread* worker_ = nullptr;
  QTimer poll_;
  std::atomic<bool> cancel_{false};
  std::atomic<int> permille_{0};
  std::exception_ptr failure_;
  bool ended_ = false;
};

}  // namespace dagamo
