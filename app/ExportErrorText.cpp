/*
 * Turns a failed save into one Czech sentence for the user and makes the export engine's numbered
 * messages read in Czech while a TCzechExportMessages lives. SaveErrorText goes through
 * SaveFailureText, which picks a sentence by the failed file step and fills in the quoted file
 * name and the reason from SystemErrorReason. When the error names no step, the engine's own
 * message is shown only if IsCzechExportMessage finds it matches the Czech table. The constructor
 * and destructor count live holders in shared state, so only the first holder swaps the engine's
 * OnLocalize hook and only the last holder puts the saved one back.
 */
#include "ExportErrorText.h"

#include "export/core/ExportLocale.h"
#include "export/xls/XLSMessages.h"

#include <QDir>
#include <QStringList>
#include <cerrno>
#include <functional>
#include <utility>

namespace {

// The XLS writer's message for a cell text longer than a cell holds: row, column, length.
constexpr int STextTooLongForCell = 34044;

// Maps an engine message number to its Czech format text; both lookup functions scan it in order,
// so the first entry that matches wins.
const std::pair<int, const char *> CzechMessages[] = {
    // The source kinds the engine names here are its own terms: the user reads about the table.
    {SExportSourceNotAssigned, "Není určena tabulka, která se má uložit."},
    {SExportSourceClosed, "Tabulka, která se má uložit, není přístupná."},
    {SExportSourceEmpty, "Tabulka, která se má uložit, je prázdná."},
    {SDirectoryNotFound, "Složka „%s“ neexistuje a nelze ji vytvořit."},
    {SResultFileNotPresent, "Není zadán název souboru, do kterého se má ukládat."},
    {SSheetDefineWithError, "List „%s“ nelze uložit: %s"},
    {STooManyRows, "Ukládání bylo přerušeno: list sešitu Excel pojme nejvýše 65536 řádků."},
    {STooManyColumns, "Ukládání bylo přerušeno: list sešitu Excel pojme nejvýše 256 sloupců."},
    {STextTooLongForCell,
     "Ukládání bylo přerušeno: text v řádku %s, sloupci %s má %s znaků, ale buňka sešitu Excel "
     "pojme nejvýše 32767 znaků."},
};

// Wraps a name in Czech quotes with the platform's separators, so on Windows "C:/a/b.xls" reads
// „C:\a\b.xls“.
QString Quoted(const QString &fileName) {
  return QStringLiteral("„") + QDir::toNativeSeparators(fileName) + QStringLiteral("“");
}

// True when text is pattern with every "%s" standing for some text.
bool MatchesPattern(const QString &text, const QString &pattern) {
  // A pattern with no "%s" splits into one piece and must equal the text exactly; a "%s" may also
  // stand for empty text.
  const QStringList pieces = pattern.split(QStringLiteral("%s"));
  if (pieces.size() == 1)
    return text == pattern;
  // The length check stops a prefix and suffix that overlap from passing: pattern "a%sa" against
  // text "a" starts and ends right, but 1 < 1 + 1 rejects it.
  if (!text.startsWith(pieces.first()) || !text.endsWith(pieces.last()) ||
      text.size() < pieces.first().size() + pieces.last().size())
    return false;
  int from = pieces.first().size();
  const int end = text.size() - pieces.last().size();
  // Each middle piece is found at its first place after the one before, and must end before the
  // suffix begins, so the pieces keep their order and never reach into the suffix.
  for (int i = 1; i < pieces.size() - 1; ++i) {
    const int at = text.indexOf(pieces[i], from);
    if (at < 0 || at + pieces[i].size() > end)
      return false;
    from = at + pieces[i].size();
  }
  return true;
}

}  // namespace

// Installed as the OnLocalize hook below, this writes the table's text over the engine's text, or
// empty text when the table has no entry for the number.
QString CzechExportMessage(int id) {
  for (const auto &message : CzechMessages)
    if (message.first == id)
      return QString::fromUtf8(message.second);
  return QString();
}

// SaveFailureText uses this to tell an engine message that the hook has already put in Czech from
// the engine's English.
bool IsCzechExportMessage(const QString &text) {
  for (const auto &message : CzechMessages)
    if (MatchesPattern(text, QString::fromUtf8(message.second)))
      return true;
  return false;
}

namespace {
// Windows holding the Czech texts, and the hook the first of them found.
int CzechHolders = 0;
// As a function-local static, the saved hook is built on first use.
std::function<void(int, QString &)> &HookBefore() {
  static std::function<void(int, QString &)> hook;
  return hook;
}
}  // namespace

TCzechExportMessages::TCzechExportMessages() {
  // The count goes up on every call, but only the first holder saves the current hook and installs
  // the Czech one.
  if (CzechHolders++ > 0)
    return;
  HookBefore() = std::move(TExportLocale::Instance().OnLocalize);
  TExportLocale::Instance().OnLocalize = [](int id, QString &text) { text = CzechExportMessage(id); };
}

TCzechExportMessages::~TCzechExportMessages() {
  // Only when the count drops to zero is the hook saved by the first holder moved back, and the
  // saved slot cleared.
  if (--CzechHolders > 0)
    return;
  TExportLocale::Instance().OnLocalize = std::move(HookBefore());
  HookBefore() = nullptr;
}

// Callers place the result after "protože". Zero gives empty text so callers choose their sentence
// without a reason, and an unlisted number such as 9999 gives "systém ohlásil chybu číslo 9999".
QString SystemErrorReason(int systemError) {
  const char *reason = nullptr;
  switch (systemError) {
    case 0: return QString();
    case ENOSPC: reason = "na disku není dost volného místa"; break;
#ifdef EDQUOT
    case EDQUOT: reason = "jste vyčerpali místo, které vám na disku patří (kvótu)"; break;
#endif
    case EACCES: reason = "k zápisu do něj nebo do jeho složky nemáte oprávnění"; break;
    case EPERM: reason = "systém tuto operaci s ním nedovolil"; break;
    case EROFS: reason = "disk, na kterém leží, je přístupný jen pro čtení"; break;
    case EISDIR: reason = "pod tímto názvem už existuje složka"; break;
    case ENOENT: reason = "složka, do které se ukládá, neexistuje"; break;
    case ENOTDIR: reason = "část cesty k němu není složka"; break;
    case ENAMETOOLONG: reason = "jeho název nebo cesta k němu je příliš dlouhá"; break;
    case ELOOP: reason = "cesta k němu vede přes příliš mnoho symbolických odkazů"; break;
    case EFBIG: reason = "by byl větší, než systém souborů dovoluje"; break;
    case EOVERFLOW: reason = "by byl příliš velký"; break;
    case EIO: reason = "disk ohlásil chybu čtení nebo zápisu"; break;
    case ENOMEM: reason = "není dost paměti"; break;
    case EEXIST: reason = "soubor stejného názvu už existuje"; break;
    case EBUSY: reason = "soubor nebo zařízení je právě používáno"; break;
#ifdef ETXTBSY
    case ETXTBSY: reason = "soubor je právě spuštěn jako program"; break;
#endif
    case EMFILE:
    case ENFILE: reason = "je otevřeno příliš mnoho souborů"; break;
    case EXDEV: reason = "jej nelze přesunout z jednoho disku na jiný"; break;
    case EINVAL: reason = "systém jeho název nebo zápis odmítl jako neplatný"; break;
    case ENXIO:
    case ENODEV: reason = "zařízení, na které se ukládá, není připojeno"; break;
    case EPIPE: reason = "program, kterému se data předávala, je přestal přijímat"; break;
    case EAGAIN: reason = "systém je dočasně zaneprázdněn, zkuste to prosím znovu"; break;
    case EINTR: reason = "ukládání bylo přerušeno"; break;
#ifdef ESTALE
    case ESTALE: reason = "soubor na síťovém disku už není dostupný"; break;
#endif
    case ETIMEDOUT: reason = "disk neodpověděl včas"; break;
#ifdef ENOTCONN
    case ENOTCONN: reason = "síťový disk není připojen"; break;
#endif
    case EMLINK: reason = "složka už obsahuje příliš mnoho položek"; break;
    case ENOTEMPTY: reason = "složka stejného názvu není prázdná"; break;
    case ENOLCK: reason = "soubor nelze uzamknout"; break;
#if defined(ENOTSUP)
    case ENOTSUP: reason = "disk tuto operaci nepodporuje"; break;
#endif
#if defined(EOPNOTSUPP) && (!defined(ENOTSUP) || EOPNOTSUPP != ENOTSUP)
    // The guard above leaves this case out where EOPNOTSUPP equals ENOTSUP, because two equal case
    // labels would not compile.
    case EOPNOTSUPP: reason = "disk tuto operaci nepodporuje"; break;
#endif
    default:
      return QStringLiteral("systém ohlásil chybu číslo %1").arg(systemError);
  }
  return QString::fromUtf8(reason);
}

namespace {

QString SaveFailureText(const EExportError &error, const QString &fileName) {
  // The error's own file name wins over the caller's. Without a name but with a known step, for
  // example Write and ENOSPC, the result is "Tabulku nelze uložit, protože na disku není dost
  // volného místa."
  const QString named = error.FileName().isEmpty() ? fileName : error.FileName();
  const QString reason = SystemErrorReason(error.SystemError());
  if (named.isEmpty() && error.Step() != TFileStep::None)
    return reason.isEmpty() ? QStringLiteral("Tabulku nelze uložit.")
                            : QStringLiteral("Tabulku nelze uložit, protože %1.").arg(reason);
  const QString file = Quoted(named);
  switch (error.Step()) {
    case TFileStep::Create:
      return reason.isEmpty() ? QStringLiteral("Soubor %1 nelze vytvořit.").arg(file)
                              : QStringLiteral("Soubor %1 nelze vytvořit, protože %2.").arg(file, reason);
    case TFileStep::Write:
      return reason.isEmpty() ? QStringLiteral("Soubor %1 nelze uložit.").arg(file)
                              : QStringLiteral("Soubor %1 nelze uložit, protože %2.").arg(file, reason);
    case TFileStep::Read:
      return reason.isEmpty()
                 ? QStringLiteral("Soubor %1 nelze uložit, protože se nepodařilo přečíst jeho "
                                  "rozpracovanou část.")
                       .arg(file)
                 : QStringLiteral("Soubor %1 nelze uložit, protože se nepodařilo přečíst jeho "
                                  "rozpracovanou část (%2).")
                       .arg(file, reason);
    // With no file step, control falls through to the engine's message.
    case TFileStep::None:
      break;
  }
  // The engine's numbered messages already read in Czech; any other text of the engine is its own
  // English, which the user is spared: it stays for whoever looks into the program's output.
  if (IsCzechExportMessage(error.Message()))
    return error.Message();
  qWarning("Export failed: %s", error.what());
  // The sentence is chosen by whether the caller passed a fileName, while the quoted name comes
  // from named.
  return fileName.isEmpty() ? QStringLiteral("Tabulku se nepodařilo uložit.")
                            : QStringLiteral("Soubor %1 se nepodařilo uložit.").arg(file);
}

}  // namespace

QString SaveErrorText(const EExportError &error, const QString &fileName) {
  // The note about the kept copy is added after every kind of failure sentence.
  const QString text = SaveFailureText(error, fileName);
  // A file written in place whose old content could not be put back: where that content is now.
  if (!error.KeptCopy().isEmpty())
    return text + QStringLiteral(" Jeho předchozí obsah je uložen v souboru %1.").arg(Quoted(error.KeptCopy()));
  return text;
}

QString SaveOutOfMemoryText(const QString &fileName) {
  // Uses the same ENOMEM reason as SystemErrorReason, so the wording matches a memory error that
  // the system reports.
  return QStringLiteral("Soubor %1 nelze uložit, protože %2.").arg(Quoted(fileName), SystemErrorReason(ENOMEM));
}

QString UnexpectedErrorText() {
  return QStringLiteral("Akci se nepodařilo dokončit kvůli chybě v programu.");
}
