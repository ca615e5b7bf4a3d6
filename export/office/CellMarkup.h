#ifndef ZUDUVARO_EXPORT_OFFICE_CELLMARKUP_H
#define ZUDUVARO_EXPORT_OFFICE_CELLMARKUP_H

// The markup of a table cell, rendered once for a look and split where the cell's text goes, so
// that every further cell of that look is copied around its text: a long table then costs what its
// texts cost.

#include "export/core/XMLWriter.h"

#include <QByteArray>
#include <functional>

struct TCellMarkup {
  // render(text) returns the whole markup of a cell holding text (already escaped); it must give
  // the same bytes around any text.
  static TCellMarkup Make(const std::function<QByteArray(const QByteArray &text)> &render);

  // The cell holding text, from the copies. Only when Split.
  void Write(XMLWriter::TXMLWriter &w, const QByteArray &text) const;

  bool Split = false;  // the text's place was found; otherwise every such cell is rendered anew
  QByteArray Head, Tail, Empty;
};

#endif
