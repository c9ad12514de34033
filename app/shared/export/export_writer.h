#pragma once
// Writes an ExportDocument as an Excel workbook (.xlsx) or a CSV file. The
// bytes go to a temporary file beside the target, which is flushed to the
// disk and then renamed into place: a failed or cancelled export never leaves
// a half-written file under the target's name.

#include <atomic>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "shared/export/export_table.h"

namespace dagamo {

// Thrown when the cancel flag was raised; nothing was written under the target.
class ExportCancelled : public std::runtime_error {
 public:
  ExportCancelled() : std::runtime_error("Ekspor dibatalkan.") {}
};

// Reports how much is done, from 0 to 1; called on the writing thread.
using ExportProgressFn = std::function<void(double done)>;

// Writes `document` to `target` in `format`. `cancel` (when given) is read
// between rows. Throws ExportCancelled, or AppError with the reason in
// Indonesian (the folder cannot be written, the disk is full, ...).
void writeExport(const ExportDocument& document, ExportFormat format, const std::filesystem::path& target,
                 const ExportProgressFn& progress = {}, const std::atomic<bool>* cancel = nullptr);

// The CSV text of a document: UTF-8 with a byte-order mark, ";" between
// fields, a decimal comma, CRLF line ends. One table is written as its header
// and rows only, so that other programs read it as a plain table; several are
// written one after the other, each below its title and a blank line apart.
std::string csvText(const ExportDocument& document, const ExportProgressFn& progress = {},
                    const std::atomic<bool>* cancel = nullptr);

// A number as the CSV holds it: no grouping, a decimal comma, every digit
// needed to read the same double back ("3201,3888888888887").
std::string csvNumber(double value);

}  // namespace dagamo
