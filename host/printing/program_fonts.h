#pragma once
// The receipt is laid out in DejaVu Sans on every system. Windows has no such
// font, so the program brings it in fonts/ beside itself; addProgramFonts adds
// those fonts for this process only (nothing is installed into the system).
// Elsewhere the system's own fonts serve, and it does nothing.

namespace dagamo::host {

void addProgramFonts();

}  // namespace dagamo::host
