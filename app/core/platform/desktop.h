#pragma once
// What the application asks of the desktop beyond its own window: show a
// folder in the file manager, and end the program. Both can be replaced in
// tests, which must neither open windows of other programs nor end themselves.

#include <filesystem>
#include <functional>

namespace dagamo {

// Shows the folder in the desktop's file manager without waiting for it and
// without a shell between (the folder is one argument, whatever characters
// its name holds). Returns whether the file manager could be started.
bool openFolderInFileManager(const std::filesystem::path& folder);

// Ends the program with the exit code: every event loop returns, the windows
// close and the process exits with `code`.
void exitApplication(int code);

// Replace the two (nullptr restores the real ones).
void setOpenFolderForTesting(std::function<bool(const std::filesystem::path&)> open);
void setExitApplicationForTesting(std::function<void(int)> exit);

}  // namespace dagamo
