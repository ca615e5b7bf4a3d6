/*
 * Writes the HTML exporter's markup one line at a time through WriteLn: the charset and title of
 * the head, the style-sheet link, the table's start tag and its cells in the caption, odd and even
 * row classes. WriteLocationLinks writes nothing itself; it returns a whole navigation block as a
 * string, with links to the index, first, prior, numbered, next and last pages by file name.
 */
#include "HTMLWriter.h"

#include <QFileInfo>

// Only the three Unicode charsets get a META line; any other type returns before anything is
// written.
void THTMLWriter::WriteUnicodeCharset(TExportCharsetType type) {
  QString charset;
  switch (type) {
  case ectUTF8: charset = QStringLiteral("UTF-8"); break;
  case ectUTF16: charset = QStringLiteral("UTF-16"); break;
  case ectUTF32: charset = QStringLiteral("UTF-32"); break;
  default: return;
  }
  WriteLn(QStringLiteral(R"(<META http-equiv="content-type" content="text/html; charset=%1">)").arg(charset));
}

void THTMLWriter::WriteTITLE(const QString &title) {
  WriteLn(QStringLiteral(" <Title>") + title + QStringLiteral("</Title>"));
}

void THTMLWriter::WriteCSSLink(const QString &fileName) {
  WriteLn(QStringLiteral(R"( <link rel="stylesheet" type="text/css" href="%1">)").arg(fileName));
}

void THTMLWriter::WriteTABLE(int border, int padding, const QString &background, int spacing) {
  // The Background attribute is written only when the path is non-empty and names an existing
  // file, so a missing image leaves a plain table start.
  if (!background.isEmpty() && QFileInfo::exists(background))
    WriteLn(QStringLiteral(R"(<Table Border="%1" Cellpadding="%2" Cellspacing="%3" Background="%4">)")
                .arg(border)
                .arg(padding)
                .arg(spacing)
                .arg(background));
  else
    WriteLn(QStringLiteral(R"(<Table Border="%1" Cellpadding="%2" Cellspacing="%3">)")
                .arg(border)
                .arg(padding)
                .arg(spacing));
}

void THTMLWriter::WriteCaptionRowTD(const QString &text) {
  WriteLn(QStringLiteral(R"(    <td class="ThRows">)") + text + QStringLiteral("</td>"));
}

void THTMLWriter::WriteOddRowTD(const QString &text) {
  WriteLn(QStringLiteral(R"(    <td class="TrOdd")") + text + QStringLiteral("</td>"));
}

void THTMLWriter::WriteEvenRowTD(const QString &text) {
  WriteLn(QStringLiteral(R"(    <td class="TrRows")") + text + QStringLiteral("</td>"));
}

QString THTMLWriter::AlignToStr(TExportColAlign alignment) const { return AlignText(alignment); }

QString THTMLWriter::AlignText(TExportColAlign alignment) {
  switch (alignment) {
  case ecaLeft: return QStringLiteral("Left");
  case ecaCenter: return QStringLiteral("Center");
  case ecaRight: return QStringLiteral("Right");
  }
  // Any alignment outside the three cases gives an empty string.
  return QString();
}

namespace {

QString LinkCell(const QString &fileName, const QString &title) {
  return QStringLiteral(R"(    <td><a href=")") + fileName + QStringLiteral(R"(">)") + title +
         QStringLiteral("</a></td>\r\n");
}

}  // namespace

QString THTMLWriter::WriteLocationLinks(const TLocationLinks &links) {
  const int p = links.Page;
  const int n = links.Count;
  // Pages count from 1 while PageFiles is indexed from 0; a page beyond the list gives an empty
  // name, as QStringList::value does out of range.
  auto pageFile = [&links](int page) { return links.PageFiles.value(page - 1); };

  QString block;
  // A bottom block gets its line break before the table and a top block after it, so the break
  // always stands between the block and the data table.
  if (!links.Top)
    block += QStringLiteral("<br>\r\n");
  block += QStringLiteral(R"(<Table Border="0" Cellpadding="4" Cellspacing="1">)") + QStringLiteral("\r\n");
  block += QStringLiteral("  <tr>\r\n");
  if (!links.IndexFile.isEmpty())
    block += LinkCell(links.IndexFile, links.IndexLinkTitle);
  block += LinkCell(pageFile(1), links.FirstLinkTitle);
  // Prior and next wrap around: on page 1 of 4 the prior link goes to page 4, and on page 4 the
  // next link goes to page 1.
  block += LinkCell(pageFile(p > 1 ? p - 1 : n), links.PriorLinkTitle);
  for (int page = 1; page <= n; ++page) {
    // The current page is shown bold and without a link.
    if (page == p)
      block += QStringLiteral("    <td><b>%1</b></td>\r\n").arg(page);
    else
      block += LinkCell(pageFile(page), QString::number(page));
  }
  block += LinkCell(pageFile(p < n ? p + 1 : 1), links.NextLinkTitle);
  block += LinkCell(pageFile(n), links.LastLinkTitle);
  block += QStringLiteral("  </tr>\r\n");
  block += QStringLiteral("</Table>\r\n");
  if (links.Top)
    block += QStringLiteral("<br>\r\n");
  return block;
}
