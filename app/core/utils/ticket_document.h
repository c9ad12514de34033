#pragma once
// TicketDocument: a shop document for the receipt printer that is not a sale
// (the till's X and Z reports): the store header, then lines of text, rows
// with a left and a right text, separators and gaps. Features describe their
// document with it; the printer lays it out in the receipt's paper forms.

#include <string>
#include <vector>

namespace dagamo {

struct TicketLine {
  enum class Kind { Row, Text, Divider, Gap };
  // Normal is the receipt's label-row size, Large its total-row size.
  enum class Size { Normal, Large };

  Kind kind = Kind::Row;
  std::string left;  // a Row's left text, a Text's text
  std::string right;
  bool bold = false;
  bool centred = false;  // Text only
  Size size = Size::Normal;
  double gap = 0;  // Gap only, in points
};

struct TicketDocument {
  std::string title;  // the PDF's title and the print job's name
  std::vector<TicketLine> lines;

  void row(const std::string& left, const std::string& right, bool bold = false,
           TicketLine::Size size = TicketLine::Size::Normal) {
    lines.push_back({TicketLine::Kind::Row, left, right, bold, false, size, 0});
  }
  void text(const std::string& text, bool bold = false, bool centred = false,
            TicketLine::Size size = TicketLine::Size::Normal) {
    lines.push_back({TicketLine::Kind::Text, text, {}, bold, centred, size, 0});
  }
  void divider() { lines.push_back({TicketLine::Kind::Divider, {}, {}, false, false, TicketLine::Size::Normal, 0}); }
  void gap(double points) {
    lines.push_back({TicketLine::Kind::Gap, {}, {}, false, false, TicketLine::Size::Normal, points});
  }
};

}  // namespace dagamo
