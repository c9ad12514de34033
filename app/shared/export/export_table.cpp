/*
 * Builds the texts around an export: row totals, file names, the period line and the apostrophe
 * guard for CSV cells. The guard and its reverse share startsLikeFormula(), so a character added
 * there changes both directions together.
 */
#include "shared/export/export_table.h"

namespace dagamo {

size_t ExportDocument::totalRows() const {
  size_t total = 0;
  for (const auto& table : tables) total += table.rows.size();
  return total;
}

std::string exportExtension(ExportFormat format) { return format == ExportFormat::Xlsx ? ".xlsx" : ".csv"; }

// The year comes first in the name, so files of one kind sort by date in a folder.
std::string exportFileName(const std::string& what, ExportFormat format, const LocalDateTime& today,
                           const std::optional<std::pair<LocalDateTime, LocalDateTime>>& period) {
  std::string name = what + "_";
  if (period)
    name += period->first.format("yyyy-MM-dd") + "_sd_" + period->second.format("yyyy-MM-dd");
  else
    name += today.format("yyyy-MM-dd");
  return name + exportExtension(format);
}

std::string exportPeriodText(const LocalDateTime& start, const LocalDateTime& end) {
  return "Periode " + start.format("dd/MM/yyyy") + " s/d " + end.format("dd/MM/yyyy");
}

namespace {
bool startsLikeFormula(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }
}  // namespace

std::string withoutFormulaMeaning(const std::string& text) {
  // A text that itself starts with an apostrophe gets one more, so that
  // reading it back gives it unchanged.
  if (!text.empty() && (startsLikeFormula(text.front()) || text.front() == '\'')) return "'" + text;
  return text;
}

// "'-5 cm" becomes "-5 cm", while "'abc" and a lone apostrophe stay as they are, since the guard
// writes neither.
std::string fromFormulaGuard(const std::string& text) {
  if (text.size() >= 2 && text.front() == '\'' && (startsLikeFormula(text[1]) || text[1] == '\''))
    return text.substr(1);
  return text;
}

}  // namespace dagamo
