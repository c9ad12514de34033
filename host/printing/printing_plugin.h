#pragma once
// The host's native printing plug-in: CUPS on Linux, Qt's printer support elsewhere.

#include <memory>

#include "core/platform/printing.h"

namespace dagamo::host {

using NativePrintingPlugin = dagamo::PrintingPlugin;

std::unique_ptr<NativePrintingPlugin> createNativePrintingPlugin();

}  // namespace dagamo::host
