#include "CellMarkup.h"

namespace {
// Stands for the text while a cell is rendered; escaped text and style names never hold these bytes.
const QByteArray TextMarker = QByteArrayLiteral("\x01\x02\x01");
}  // namespace

TCellMarkup TCellMarkup::Make(const std::function<QByteArray(const QByteArray &text)> &render) {
  TCellMarkup cell;
  const QByteArray marked = render(TextMarker);
  const qsizetype at = marked.indexOf(TextMarker);
  if (at >= 0 && marked.indexOf(TextMarker, at + 1) < 0) {
    cell.Head = marked.left(at);
    cell.Tail = marked.mid(at + TextMarker.size());
    cell.Empty = render(QByteArray());  // an empty text may be written as an empty element
    cell.Split = true;
  }
  return cell;
}

void TCellMarkup::Write(XMLWriter::TXMLWriter &w, const QByteArray &text) const {
  if (text.isEmpty()) {
    w.Write(Empty);
  } else {
    w.Write(Head);
    w.Write(text);
    w.Write(Tail);
  }
}
