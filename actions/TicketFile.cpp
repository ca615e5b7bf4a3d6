/*
 * Reads a ticket table file and turns it into a checked TTicketFile, with an error type that
 * explains any failure in Czech and in English. ReadTicketFileBytes loads a regular file whole,
 * and ParseTicketFile chooses XML or CSV by the first byte that is not blank. Either path gives
 * rows with the captions in row 0; the first caption picks the game, the captions and each
 * non-empty row are checked against it, and every kept row is padded or cut to the table's column
 * count. Failures are thrown as ETicketFileError, built with chained setters that fill only the
 * fields its kind needs; the text functions read those fields according to that kind.
 */
#include "actions/TicketFile.h"

#include "actions/CsvGrid.h"
#include "export/core/CodePages.h"
#include "export/core/TempFiles.h"
#include "export/xml/XMLDataPacketReader.h"
#include "games/TicketTable.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// ============================================================================= the error and its texts

ETicketFileError::ETicketFileError(TKind kind, const QString &fileName) : FKind(kind), FFileName(fileName) {}

// Each setter returns *this, so a throw expression can build the error in one chain, as the
// reading code below does.
ETicketFileError &ETicketFileError::SetSystemError(int error) {
  FSystemError = error;
  return *this;
}
ETicketFileError &ETicketFileError::SetLine(qint64 line) {
  FLine = line;
  return *this;
}
// SetFault and SetGames both write FGame; whichever is called last decides it.
ETicketFileError &ETicketFileError::SetFault(const TTicketFault &fault, const TGameInfo *game) {
  FFault = fault;
  FGame = game;
  return *this;
}
ETicketFileError &ETicketFileError::SetGames(const TGameInfo *found, const TGameInfo *expected) {
  FGame = found;
  FExpected = expected;
  return *this;
}
ETicketFileError &ETicketFileError::SetDetail(const QString &detail) {
  FDetail = detail;
  return *this;
}

// The English text is rebuilt into FWhat on each call, so the returned pointer stays valid only
// until the next what() call or the end of the error object.
const char *ETicketFileError::what() const noexcept {
  FWhat = EnglishText().toUtf8();
  return FWhat.constData();
}

namespace {

// Wraps the text in the low and high quotation marks used in the Czech messages.
QString Quoted(const QString &text) { return QStringLiteral("„") + text + QStringLiteral("“"); }

// Gives a Czech reason for an errno value; EACCES and EPERM share one text, as do EMFILE with
// ENFILE and ENXIO with ENODEV, and any other value is reported by its number.
QString CzechReadReason(int error) {
  switch (error) {
  case ENOENT: return QStringLiteral("soubor neexistuje");
  case EACCES:
  case EPERM: return QStringLiteral("ke čtení souboru nemáte oprávnění");
  case EISDIR: return QStringLiteral("pod tímto názvem je složka, ne soubor");
  case ENOTDIR: return QStringLiteral("část cesty k souboru není složka");
  case ENAMETOOLONG: return QStringLiteral("název souboru nebo cesta k němu je příliš dlouhá");
  case ELOOP: return QStringLiteral("cesta k souboru vede přes příliš mnoho symbolických odkazů");
  case EIO: return QStringLiteral("disk ohlásil chybu čtení");
  case ENOMEM: return QStringLiteral("není dost paměti");
  case EMFILE:
  case ENFILE: return QStringLiteral("je otevřeno příliš mnoho souborů");
  case ENXIO:
  case ENODEV: return QStringLiteral("zařízení, na kterém soubor leží, není připojeno");
  default: return QStringLiteral("systém ohlásil chybu číslo %1").arg(error);
  }
}

// A column as the player knows it: by its caption ("3. číslo", "růžové pole"), or by its place.
QString CzechColumn(const TGameInfo *game, int col) {
  // Captions.value gives an empty string for a column beyond the list, so such a column is named
  // by its 1-based place; for example col 2 without a caption becomes the third column.
  const QString caption = game ? game->Captions.value(col) : QString();
  return caption.isEmpty() ? QStringLiteral("%1. sloupec").arg(col + 1) : QStringLiteral("sloupec ") + Quoted(caption);
}

QString EnglishColumn(const TGameInfo *game, int col) {
  const QString caption = game ? game->Captions.value(col) : QString();
  return caption.isEmpty() ? QStringLiteral("column %1").arg(col + 1) : QStringLiteral("column \"%1\"").arg(caption);
}

QString CzechFault(const TTicketFault &f, const TGameInfo *game) {
  const QString name = game ? game->ExportName : QString();
  // f.Row is used as given: rows count from 1 after the caption row, because ParseTicketFile
  // passes the row's index with the captions at index 0.
  const QString row = QStringLiteral("v %1. řádku tabulky").arg(f.Row);
  switch (f.Kind) {
  case TTicketFaultKind::UnknownGame:
    return f.Text.isEmpty() ? QStringLiteral("první sloupec nemá popisek, podle kterého by se poznala hra")
                            : QStringLiteral("popisek prvního sloupce %1 nepatří žádné ze šesti her").arg(Quoted(f.Text));
  case TTicketFaultKind::Caption:
    // The numeric argument fills %1 first, then the three strings fill %2 to %4.
    return QStringLiteral("%1. sloupec má popisek %2, ale v tabulce hry %3 má popisek %4")
        .arg(f.Column + 1)
        .arg(Quoted(f.Text), name, Quoted(f.Expected));
  case TTicketFaultKind::Label:
    return f.Text.isEmpty() ? QStringLiteral("%1 chybí označení pole („Pole 1“, „Pole 2“ …)").arg(row)
                            : QStringLiteral("%1 je místo označení pole („Pole 1“, „Pole 2“ …) text %2").arg(row, Quoted(f.Text));
  case TTicketFaultKind::Missing:
    return QStringLiteral("%1 chybí číslo (%2)").arg(row, CzechColumn(game, f.Column));
  case TTicketFaultKind::Gap:
    return QStringLiteral("%1 je %2 prázdný, ale %3 číslo má").arg(row, CzechColumn(game, f.Column),
                                                                   CzechColumn(game, f.OtherColumn));
  case TTicketFaultKind::Extra:
    // Row 0 means the extra text is a caption; any other row means an extra value in a data row.
    if (f.Row == 0)
      return QStringLiteral("%1. sloupec má popisek %2, ale tabulka hry %3 v něm žádný nemá")
          .arg(f.Column + 1)
          .arg(Quoted(f.Text), name);
    return QStringLiteral("%1 je v %2. sloupci navíc %3, ale hra %4 ho nepoužívá")
        .arg(row)
        .arg(f.Column + 1)
        .arg(Quoted(f.Text), name);
  case TTicketFaultKind::NotNumber:
    return QStringLiteral("%1 je místo čísla %2 (%3)").arg(row, Quoted(f.Text), CzechColumn(game, f.Column));
  case TTicketFaultKind::OutOfRange:
    // The string arguments fill %1 to %4 in one call; the two numbers then fill the lowest
    // remaining markers, %5 and %6, one call each.
    return QStringLiteral("%1 je číslo %2 (%3), ale hra %4 tam má jen čísla od %5 do %6")
        .arg(row, f.Text, CzechColumn(game, f.Column), name)
        .arg(f.Low)
        .arg(f.High);
  case TTicketFaultKind::Repeated:
    return QStringLiteral("%1 je číslo %2 dvakrát (%3 a %4), ale v poli hry %5 se čísla neopakují")
        .arg(row, f.Text, CzechColumn(game, f.OtherColumn), CzechColumn(game, f.Column), name);
  case TTicketFaultKind::WrongSum:
    return QStringLiteral("%1 je součet %2, ale kostky dávají dohromady %3").arg(row, f.Text, f.Expected);
  }
  // Only a kind outside the enumeration gets here, and its reason is empty.
  return QString();
}

QString EnglishFault(const TTicketFault &f, const TGameInfo *game) {
  const QString name = game ? game->ExportName : QString();
  const QString row = QStringLiteral("row %1 of the table").arg(f.Row);
  switch (f.Kind) {
  case TTicketFaultKind::UnknownGame:
    return f.Text.isEmpty() ? QStringLiteral("the first column has no caption that names a game")
                            : QStringLiteral("the caption of the first column, \"%1\", names none of the six games").arg(f.Text);
  case TTicketFaultKind::Caption:
    return QStringLiteral("column %1 is captioned \"%2\", but the %3 table captions it \"%4\"")
        .arg(f.Column + 1)
        .arg(f.Text, name, f.Expected);
  case TTicketFaultKind::Label:
    return QStringLiteral("%1 is labelled \"%2\" instead of \"Pole\" and a number").arg(row, f.Text);
  case TTicketFaultKind::Missing: return QStringLiteral("%1 lacks a number in %2").arg(row, EnglishColumn(game, f.Column));
  case TTicketFaultKind::Gap:
    return QStringLiteral("%1 has %2 empty, but a number in %3").arg(row, EnglishColumn(game, f.Column),
                                                                     EnglishColumn(game, f.OtherColumn));
  case TTicketFaultKind::Extra:
    if (f.Row == 0)
      return QStringLiteral("column %1 is captioned \"%2\", but the %3 table has no such column").arg(f.Column + 1).arg(f.Text, name);
    return QStringLiteral("%1 holds \"%2\" in column %3, which %4 does not use").arg(row, f.Text).arg(f.Column + 1).arg(name);
  case TTicketFaultKind::NotNumber:
    return QStringLiteral("%1 holds \"%2\" in %3, which is not a number").arg(row, f.Text, EnglishColumn(game, f.Column));
  case TTicketFaultKind::OutOfRange:
    return QStringLiteral("%1 holds %2 in %3, but %4 allows only %5 to %6 there")
        .arg(row, f.Text, EnglishColumn(game, f.Column), name)
        .arg(f.Low)
        .arg(f.High);
  case TTicketFaultKind::Repeated:
    return QStringLiteral("%1 holds %2 twice (%3 and %4), but a %5 field never repeats a number")
        .arg(row, f.Text, EnglishColumn(game, f.OtherColumn), EnglishColumn(game, f.Column), name);
  case TTicketFaultKind::WrongSum:
    return QStringLiteral("%1 gives the sum %2, but the dice add up to %3").arg(row, f.Text, f.Expected);
  }
  return QString();
}

}  // namespace

// Each kind reads only its own fields: CannotRead the errno, NotText and Truncated the line,
// UnknownGame and Rule the fault, where UnknownGame has a null game, and OtherGame the two games.
QString ETicketFileError::CzechReason() const {
  switch (FKind) {
  case CannotRead: return CzechReadReason(FSystemError);
  case NotAFile: return QStringLiteral("pod tímto názvem není obyčejný soubor");
  case TooLarge: return QStringLiteral("soubor je mnohem větší, než může být tabulka polí");
  case NotText:
    return QStringLiteral("soubor není text v kódování UTF-8 ani windows-1250 (%1. řádek souboru)").arg(FLine);
  case NotTable:
    return QStringLiteral("není to tabulka polí, jakou tento program ukládá (dokument XML z tlačítka XML, nebo "
                          "soubor CSV, jehož první řádek nese popisky sloupců jedné hry)");
  case Truncated:
    return QStringLiteral("soubor je neúplný, končí uprostřed tabulky (%1. řádek souboru)").arg(FLine);
  case UnknownGame:
  case Rule: return CzechFault(FFault, FGame);
  case OtherGame:
    return QStringLiteral("obsahuje tabulku hry %1, ne hry %2")
        .arg(FGame ? FGame->ExportName : QString(), FExpected ? FExpected->ExportName : QString());
  }
  return QString();
}

QString ETicketFileError::CzechText() const {
  // The path is shown with the platform's own separators, as the user would type it.
  return QStringLiteral("Soubor %1 nelze otevřít: %2.").arg(Quoted(QDir::toNativeSeparators(FFileName)), CzechReason());
}

QString ETicketFileError::EnglishText() const {
  const QString file = QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(FFileName));
  QString reason;
  switch (FKind) {
  case CannotRead: reason = QString::fromLocal8Bit(std::strerror(FSystemError)); break;
  case NotAFile: reason = QStringLiteral("it is not a regular file"); break;
  case TooLarge: reason = QStringLiteral("it is far larger than any ticket table"); break;
  case NotText: reason = QStringLiteral("line %1 is neither UTF-8 nor windows-1250 text").arg(FLine); break;
  case NotTable:
    reason = QStringLiteral("it is neither a ticket table this program saved as XML nor a CSV grid whose first row "
                            "holds a game's captions");
    break;
  case Truncated: reason = QStringLiteral("it ends in the middle of the table (line %1)").arg(FLine); break;
  case UnknownGame:
  case Rule: reason = EnglishFault(FFault, FGame); break;
  case OtherGame:
    reason = QStringLiteral("it holds a %1 table, not a %2 table")
                 .arg(FGame ? FGame->ExportName : QString(), FExpected ? FExpected->ExportName : QString());
    break;
  }
  // The reader's own message is added only for NotTable and Truncated, and only in English; the
  // detail that CsvRows sets for NotText appears in neither text.
  if (!FDetail.isEmpty() && (FKind == NotTable || FKind == Truncated))
    reason += QStringLiteral(" (%1)").arg(FDetail);
  return QStringLiteral("Cannot read %1: %2.").arg(file, reason);
}

// ============================================================================= reading

QByteArray ReadTicketFileBytes(const QString &fileName) {
  // Every failure to open, stat or read is a CannotRead error carrying errno; an empty name is
  // reported as ENOENT without calling open.
  const auto fail = [&](int error) { return ETicketFileError(ETicketFileError::CannotRead, fileName).SetSystemError(error); };
  if (fileName.isEmpty())
    throw fail(ENOENT);
  // Never waits: a named pipe with no writer, or a device, would hold the window.
  const int fd = ::open(SystemFileName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    throw fail(errno);
  struct TCloser {
    int Fd;
    // The descriptor is closed on every way out, the throws below included.
    ~TCloser() { ::close(Fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    throw fail(errno);
  if (S_ISDIR(st.st_mode))
    throw fail(EISDIR);
  // Anything other than a directory or a regular file, such as a pipe, device or socket, is
  // refused before any read.
  if (!S_ISREG(st.st_mode))
    throw ETicketFileError(ETicketFileError::NotAFile, fileName);
  // The size is checked before allocating, so an oversized file is refused instead of being
  // allocated.
  if (st.st_size > LargestTicketFile)
    throw ETicketFileError(ETicketFileError::TooLarge, fileName);
  QByteArray bytes;
  try {
    // The array gets the size fstat reported; a file that grows later is read only up to that
    // size.
    bytes.resize(qsizetype(st.st_size));
  } catch (const std::bad_alloc &) {
    throw fail(ENOMEM);
  }
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw fail(errno);
    if (got == 0)
      break;  // the file became shorter meanwhile: what is there is read
    done += got;
  }
  // When the file shrank, only the bytes actually read are kept.
  bytes.truncate(done);
  return bytes;
}

namespace {

bool LooksLikeXML(const QByteArray &bytes) {
  // Skips a UTF-8 byte-order mark and ASCII blanks, then looks at one byte; for example "\n\t<x"
  // counts as XML, but "Pole,1" does not.
  qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
    ++i;
  return i < bytes.size() && bytes[i] == '<';
}

// Row 0 the captions, then every further row; each padded to the table's 11 cells.
QVector<QStringList> XMLRows(const QByteArray &bytes, const QString &fileName) {
  TXMLDataPacket packet;
  try {
    // A packet cut short becomes Truncated and every other reader error becomes NotTable; both
    // keep the reader's line and message.
    packet = ReadXMLDataPacket(bytes);
  } catch (const EXMLDataPacketError &e) {
    throw ETicketFileError(e.Kind() == EXMLDataPacketError::Truncated ? ETicketFileError::Truncated
                                                                      : ETicketFileError::NotTable,
                           fileName)
        .SetLine(e.Line())
        .SetDetail(e.Message());
  }
  QVector<QStringList> rows;
  rows.reserve(packet.Rows.size() + 1);
  // The writer puts "_" for the spaces of a caption; the games' captions hold none of their own.
  QStringList captions = packet.DisplayLabels;
  for (QString &caption : captions)
    caption.replace(QLatin1Char('_'), QLatin1Char(' '));
  rows.append(captions);
  rows += packet.Rows;
  return rows;
}

// The line (from 1) of the first byte that is no part of a UTF-8 character.
qint64 FirstLineNotUtf8(const QByteArray &bytes) {
  const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
  qint64 line = 1;
  for (qint64 i = 0; i < bytes.size();) {
    const int length = Utf8CharLength(p + i, bytes.size() - i);
    if (length == 0)
      break;
    if (p[i] == '\n')
      ++line;
    i += length;
  }
  return line;
}

QVector<QStringList> CsvRows(const QByteArray &bytes, const QString &fileName) {
  QByteArray text;
  try {
    // With an empty encoding DecodeText takes the UTF-8 path, which also honours UTF-16 byte-order
    // marks.
    text = TCsvGrid::DecodeText(bytes, QString(), fileName);
  } catch (const ECsvError &) {
    // Not UTF-8: a spreadsheet program on Czech Windows saves CSV in windows-1250.
    try {
      text = TCsvGrid::DecodeText(bytes, QStringLiteral("CP1250"), fileName);
    } catch (const ECsvError &e) {
      // The line reported is where the UTF-8 check stops, even though the windows-1250 attempt is
      // the one that failed last.
      throw ETicketFileError(ETicketFileError::NotText, fileName)
          .SetLine(FirstLineNotUtf8(bytes))
          .SetDetail(QString::fromUtf8(e.what()));
    }
  }
  QList<QStringList> grid;
  try {
    // ParseCsv throws for a quoted field that is not closed or for too many records; both become
    // NotTable, with the message as the detail.
    grid = ParseCsv(text);
  } catch (const ECsvError &e) {
    throw ETicketFileError(ETicketFileError::NotTable, fileName).SetDetail(QString::fromUtf8(e.what()));
  }
  return QVector<QStringList>(grid.begin(), grid.end());
}

}  // namespace

TTicketFile ParseTicketFile(const QByteArray &bytes, const QString &fileName) {
  // trimmed() strips ASCII whitespace only, and such bytes can never contain '<', so an empty file
  // is Truncated and a file of only blanks is NotTable.
  if (bytes.trimmed().isEmpty())
    throw ETicketFileError(LooksLikeXML(bytes) || bytes.isEmpty() ? ETicketFileError::Truncated : ETicketFileError::NotTable,
                           fileName)
        .SetLine(1);
  QVector<QStringList> rows = LooksLikeXML(bytes) ? XMLRows(bytes, fileName) : CsvRows(bytes, fileName);
  // For example a CSV file holding only a UTF-8 byte-order mark gives no records at all.
  if (rows.isEmpty())
    throw ETicketFileError(ETicketFileError::NotTable, fileName);

  const QStringList &captions = rows.front();
  // Only the first caption picks the game; an empty caption row gives an empty string here, and a
  // null result is reported with that caption as the fault's text.
  const TGameInfo *game = GameByCaption(captions.value(0));
  if (!game) {
    TTicketFault fault;
    fault.Kind = TTicketFaultKind::UnknownGame;
    fault.Text = captions.value(0);
    throw ETicketFileError(ETicketFileError::UnknownGame, fileName).SetFault(fault, nullptr);
  }
  if (const std::optional<TTicketFault> fault = CheckCaptions(*game, captions))
    throw ETicketFileError(ETicketFileError::Rule, fileName).SetFault(*fault, game);

  TTicketFile file;
  file.Game = game;
  // Room for every data row; empty rows are skipped, so fewer may be stored.
  file.Fields.reserve(rows.size() - 1);
  for (int row = 1; row < rows.size(); ++row) {
    QStringList &cells = rows[row];
    if (IsEmptyRow(cells))
      continue;
    // The row index counts skipped empty rows too, so fault messages number rows as they stand in
    // the file's table, not as stored fields.
    if (const std::optional<TTicketFault> fault = CheckField(*game, cells, row))
      throw ETicketFileError(ETicketFileError::Rule, fileName).SetFault(*fault, game);
    // The check above sees the row as it was read; padding to ColumnCount first makes the erase
    // range below always valid.
    while (cells.size() < TTicketTable::ColumnCount)
      cells.append(QString());
    cells.erase(cells.begin() + TTicketTable::ColumnCount, cells.end());
    // The rows vector is local, so its entry can be moved out.
    file.Fields.append(std::move(cells));
  }
  return file;
}

// Errors from both steps carry the same file name.
TTicketFile ReadTicketFile(const QString &fileName) { return ParseTicketFile(ReadTicketFileBytes(fileName), fileName); }
