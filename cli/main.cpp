// zuduvaro-export: saves a table as the window's export buttons do, without a window.
//
//   zuduvaro-export --format FORMAT [--name NAME] [--encoding NAME] GRID.csv OUTPUT
//   zuduvaro-export --format FORMAT [--name NAME] --game GAME [--fields N] [--numbers K] [--seed S] OUTPUT
//   zuduvaro-export --check DRAW [--game GAME] [--pink N] TICKETS   (CheckCommand.h)
//
// The table comes from a grid source (a CSV file, or a ticket table filled by the game's own drawing
// routines); everything after that is the window's own
// export action with its stored settings, except that OUTPUT is used as given and nothing is
// opened afterwards.

#include "CheckCommand.h"
#include "actions/CsvGrid.h"
#include "actions/ExportActions.h"
#include "export/core/ShellOpener.h"
#include "games/GameCatalogue.h"
#include "games/TicketGenerator.h"
#include "games/TicketTable.h"

#include "export/core/ExportError.h"
#include "export/core/SafeFile.h"
#include "export/core/TempFiles.h"
#include "games/GameError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A command line that does not say what to do; exit status 2.
class EUsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Where the table comes from.
enum class TGridSource { Csv, Game };

struct TCommandLine {
  TExportFormat Format = efXML;
  QString Name;
  TGridSource Source = TGridSource::Csv;
  QString CsvFile;  // "-" for standard input
  QString Encoding;  // of the CSV file; empty for UTF-8
  TTicketRequest Tickets;
  QString Output;
};

const char *const Description =
    "Saves a table in one of the formats of the window's export buttons, with the same settings.\n"
    "\n"
    "GRID.csv is a CSV file (RFC 4180: comma-separated, quoted fields with doubled quotes,\n"
    "CRLF or LF line ends, line breaks allowed inside quotes); \"-\" reads standard input. It is\n"
    "UTF-8 unless --encoding names another encoding; a byte-order mark (UTF-8, UTF-16) decides by\n"
    "itself. Its first row holds the column captions, every further row is one record; short rows\n"
    "are padded with empty cells. The file is written to OUTPUT exactly as named (no extension is\n"
    "added); a missing folder is created. An existing file is replaced only when the export\n"
    "succeeds, and keeps its owner, group, permissions, ACL, extended attributes and links (a\n"
    "symbolic link stays a link, a file with several names is written in place; set-ID bits and\n"
    "capabilities stay, or the file is left as it was). Two exports of one file at once follow each\n"
    "other. A symbolic link in a shared sticky folder such as /tmp, on the way or as the last part,\n"
    "is followed only when it is yours or the folder owner's.\n"
    "A device or a named pipe is written to, never replaced. \"-\", /dev/stdout and /dev/fd/N as\n"
    "OUTPUT write to that inherited descriptor as it stands (appending where the shell opened it\n"
    "for appending), once the export is complete; until then it waits in a spool under TMPDIR.\n"
    "OUTPUT must not be the CSV file itself. Interrupted by a signal (INT, TERM,\n"
    "HUP, PIPE, XFSZ), the export leaves no temporary file behind and the old file as it was.\n"
    "\n"
    "With --game, no CSV file is read: a ticket table of that game is filled by the game's own\n"
    "drawing routines, without animation or pauses, as \"Generovat\" fills it in the window.\n"
    "--fields sets \"Počet polí\" (1 to 100, default 4), --numbers sets \"Počet čísel\" (Keno and\n"
    "Šťastných 10: 1 to 10, default 1; the other games have a fixed count), and --seed makes the\n"
    "draw repeatable: the same seed gives the same table. Without --name the game's own name is used.\n"
    "\n"
    "Exit status: 0 on success, 1 when the export fails (the reason goes to standard error),\n"
    "2 for a wrong command line, 128 + N when ended by signal N.";

// Names in the text go out as the bytes they were given as (SystemFileName).
void Print(FILE *stream, const QString &text) {
  const QByteArray bytes = SystemFileName(text);
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  if (!text.endsWith(QLatin1Char('\n')))
    std::fputc('\n', stream);
}

QString FormatKeys() {
  QStringList keys;
  for (const TExportFormatInfo &info : ExportFormats())
    keys << info.Key;
  return keys.join(QStringLiteral(", "));
}

// Whether two names lead to the same file (also through links); false when either does not exist.
bool IsSameFile(const QString &a, const QString &b) {
  if (a == QLatin1String("-") || b == QLatin1String("-"))
    return false;
  struct stat sa {}, sb {};
  return ::stat(SystemFileName(a).constData(), &sa) == 0 && ::stat(SystemFileName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && S_ISREG(sa.st_mode);
}

QString InputName(const TCommandLine &command) {
  if (command.Source == TGridSource::Game)
    return QStringLiteral("the %1 table").arg(command.Tickets.GameId);
  return command.CsvFile == QLatin1String("-") ? QStringLiteral("standard input")
                                                : QStringLiteral("\"%1\"").arg(command.CsvFile);
}

// "-" as OUTPUT: the descriptor the process was given as standard output, written as it stands
// (the file layer spools the export privately and then writes it there).
const QString StandardOutputName = QStringLiteral("/dev/stdout");

int WholeNumber(const QString &text, const char *option) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok)
    throw EUsageError(QStringLiteral("%1 takes a whole number").arg(QLatin1String(option)).toStdString());
  return value;
}

// Returns nullopt when help was asked for and printed.
std::optional<TCommandLine> ParseCommandLine(const QStringList &arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(Description));
  const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                      QStringLiteral("Shows this help."));
  const QCommandLineOption formatOption(
      QStringLiteral("format"),
      QStringLiteral("Output format: %1.").arg(FormatKeys()),
      QStringLiteral("FORMAT"));
  const QCommandLineOption nameOption(
      QStringLiteral("name"),
      QStringLiteral("The game's name, used where the format names its output: the HTML title, the XLS and ODS sheet, the ODT table."),
      QStringLiteral("NAME"));
  const QCommandLineOption gameOption(
      QStringLiteral("game"), QStringLiteral("Generate the table of this game: %1.").arg(TicketGameIds()),
      QStringLiteral("GAME"));
  const QCommandLineOption fieldsOption(QStringLiteral("fields"),
                                        QStringLiteral("With --game: how many fields (default 4)."),
                                        QStringLiteral("N"), QStringLiteral("4"));
  const QCommandLineOption numbersOption(QStringLiteral("numbers"),
                                         QStringLiteral("With --game: how many numbers per field."),
                                         QStringLiteral("K"));
  const QCommandLineOption seedOption(QStringLiteral("seed"),
                                      QStringLiteral("With --game: seed of the random draw."),
                                      QStringLiteral("S"));
  const QCommandLineOption encodingOption(
      QStringLiteral("encoding"),
      QStringLiteral("The encoding of the CSV file, any name iconv knows (cp1250, iso-8859-2, utf-16 ...); "
                     "default UTF-8."),
      QStringLiteral("NAME"));
  parser.addOption(helpOption);
  parser.addOption(formatOption);
  parser.addOption(nameOption);
  parser.addOption(gameOption);
  parser.addOption(fieldsOption);
  parser.addOption(numbersOption);
  parser.addOption(seedOption);
  parser.addOption(encodingOption);
  parser.addPositionalArgument(QStringLiteral("GRID.csv"), QStringLiteral("The table to export, \"-\" for standard input (not with --game)."));
  parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The file to write."));

  if (!parser.parse(arguments))
    throw EUsageError(parser.errorText().toStdString());
  if (parser.isSet(helpOption)) {
    Print(stdout, parser.helpText() + CheckCommandHelp());
    return std::nullopt;
  }
  for (const QCommandLineOption &option :
       {formatOption, nameOption, gameOption, fieldsOption, numbersOption, seedOption, encodingOption})
    if (parser.values(option).size() > 1)
      throw EUsageError(QStringLiteral("--%1 is given more than once").arg(option.names().first()).toStdString());

  TCommandLine command;
  if (!parser.isSet(formatOption))
    throw EUsageError("the option --format is missing");
  const QString key = parser.value(formatOption);
  const std::optional<TExportFormat> format = ExportFormatByKey(key);
  if (!format)
    throw EUsageError(QStringLiteral("unknown format \"%1\"; the formats are %2").arg(key, FormatKeys()).toStdString());
  command.Format = *format;
  command.Name = parser.value(nameOption);

  const QStringList positional = parser.positionalArguments();
  if (parser.isSet(gameOption)) {
    const TGameInfo *game = FindGameById(parser.value(gameOption));
    if (!game)
      throw EUsageError(QStringLiteral("unknown game \"%1\"; the games are %2")
                            .arg(parser.value(gameOption), TicketGameIds())
                            .toStdString());
    if (positional.size() != 1)
      throw EUsageError("with --game, expected one argument, the output file");
    command.Source = TGridSource::Game;
    if (parser.isSet(encodingOption))
      throw EUsageError("--encoding goes with a CSV file, not with --game");
    command.Tickets.GameId = game->Id;
    command.Tickets.Fields = WholeNumber(parser.value(fieldsOption), "--fields");
    if (parser.isSet(numbersOption))
      command.Tickets.Numbers = WholeNumber(parser.value(numbersOption), "--numbers");
    try {
      CheckTicketRequest(command.Tickets);
    } catch (const EGameError &e) {
      throw EUsageError(e.what());
    }
    if (parser.isSet(seedOption)) {
      bool ok = false;
      command.Tickets.Seed = parser.value(seedOption).toULongLong(&ok);
      if (!ok)
        throw EUsageError("--seed takes a whole number of 0 or more");
    }
    if (!parser.isSet(nameOption))
      command.Name = game->ExportName;
    command.Output = positional[0];
    if (command.Output.isEmpty())
      throw EUsageError("the output file name is empty");
    return command;
  }
  for (const QCommandLineOption &option : {fieldsOption, numbersOption, seedOption})
    if (parser.isSet(option))
      throw EUsageError(QStringLiteral("--%1 goes with --game").arg(option.names().first()).toStdString());
  if (positional.size() != 2)
    throw EUsageError("expected two arguments, the CSV file and the output file");
  command.Source = TGridSource::Csv;
  command.CsvFile = positional[0];
  command.Output = positional[1];
  if (command.CsvFile.isEmpty())
    throw EUsageError("the CSV file name is empty; \"-\" reads standard input");
  if (command.Output.isEmpty())
    throw EUsageError("the output file name is empty; \"-\" writes to standard output");
  if (parser.isSet(encodingOption)) {
    command.Encoding = parser.value(encodingOption);
    if (command.Encoding.isEmpty() || !TCsvGrid::KnownEncoding(command.Encoding))
      throw EUsageError(QStringLiteral("unknown encoding \"%1\"; any name \"iconv --list\" shows is taken, "
                                       "for example cp1250, iso-8859-2 or utf-16")
                            .arg(command.Encoding)
                            .toStdString());
  }
  if (IsSameFile(command.CsvFile, command.Output))
    throw EUsageError(QStringLiteral("the output \"%1\" is the CSV file itself; choose another output")
                          .arg(command.Output)
                          .toStdString());
  return command;
}

std::unique_ptr<IStringGrid> OpenGrid(const TCommandLine &command) {
  switch (command.Source) {
  case TGridSource::Csv:
    try {
      return std::make_unique<TCsvGrid>(
          TCsvGrid::DecodeText(TCsvGrid::ReadFile(command.CsvFile), command.Encoding, InputName(command)));
    } catch (const std::bad_alloc &) {
      throw ECsvError(QStringLiteral("Not enough memory to read %1").arg(InputName(command)).toStdString());
    }
  case TGridSource::Game: {
    auto table = std::make_unique<TTicketTable>();
    GenerateTickets(*table, command.Tickets);
    return table;
  }
  }
  return nullptr;
}

// Writes out what standard output still holds and closes it: a failure there (a full disk, a closed
// descriptor) is a failed run too.
bool CloseStandardOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Print(stderr, QStringLiteral("Cannot write to standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return false;
  }
  if (::close(STDOUT_FILENO) != 0 && errno != EINTR) {
    Print(stderr, QStringLiteral("Cannot write to standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return false;
  }
  return true;
}

int Run(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zuduvaro-export"));
  // The window's exporters open their result; here nothing is ever opened.
  SetShellOpener(nullptr);

  // The arguments as given: a file name that is not UTF-8 keeps its bytes.
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << FileNameFromSystem(argv[i]);
  if (IsCheckCommand(arguments))
    return RunCheckCommand(arguments);
  try {
    const std::optional<TCommandLine> command = ParseCommandLine(arguments);
    if (!command)
      return 0;
    const std::unique_ptr<IStringGrid> grid = OpenGrid(*command);
    const std::unique_ptr<TExporterText> exporter = CreateExporter(command->Format);
    const QString output = command->Output == QLatin1String("-") ? StandardOutputName : command->Output;
    try {
      RunExportAction(*exporter, command->Format, *grid, command->Name, output);
    } catch (const std::bad_alloc &) {
      Print(stderr, QStringLiteral("Not enough memory to export %1").arg(InputName(*command)));
      return 1;
    }
    return 0;
  } catch (const EUsageError &e) {
    Print(stderr, QStringLiteral("zuduvaro-export: %1\nTry \"zuduvaro-export --help\".").arg(QString::fromUtf8(e.what())));
    return 2;
  } catch (const EExportError &e) {
    Print(stderr, e.Message());
    return 1;
  } catch (const std::exception &e) {
    Print(stderr, QString::fromUtf8(e.what()));
    return 1;
  }
}

}  // namespace

int main(int argc, char *argv[]) {
  // Before anything opens a file: which descriptors were given, and a closed standard one filled
  // with /dev/null, so that nothing written for standard output lands in a file opened later.
  NoteInheritedDescriptors();
  // Temporary files, scratch folders and spools go away when a signal ends the run.
  InstallCleanUpHandlers();
  const int status = Run(argc, argv);
  if (!CloseStandardOutput())
    return status == 0 ? 1 : status;
  return status;
}
