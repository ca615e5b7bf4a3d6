/*
 * Runs the --check command line: it parses the options, reads the ticket table from a file or
 * standard input, and reads the draw. Each field is checked with TDrawCheck and its hits are added
 * to a TCheckTally. One line per field, then a summary table, goes to standard output through the
 * block-buffered TOutput. Problems with the command line or draw are thrown as TRefusal, and
 * RunCheckCommand turns them into exit status 2. Read failures return 1 or 2 directly from Check.
 */
#include "CheckCommand.h"

#include "actions/CsvGrid.h"
#include "actions/TicketNumbers.h"
#include "export/core/TempFiles.h"
#include "games/DrawCheck.h"
#include "games/TicketGenerator.h"

#include <QCommandLineParser>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// Something the command line or its draw says wrong; exit status 2.
struct TRefusal {
  QString Text;
  // When true, RunCheckCommand adds the hint to try --help after the text.
  bool Usage = false;  // a wrong command line: the help is pointed at
};

void PrintLine(FILE *stream, const QString &text) {
  // Converted with SystemFileName and written at once with fwrite, apart from TOutput's buffer.
  const QByteArray bytes = SystemFileName(text) + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Standard output in large blocks: a million lines cost little more than their bytes. A line is
// put together in place (TLine), without a copy.
class TOutput {
public:
  static constexpr std::size_t LineRoom = 256;  // more than the longest line of a field

  // The buffer is one block plus LineRoom. Written flushes as soon as FUsed reaches BlockSize, so
  // between writes FUsed stays below 65536 and at least 256 bytes remain for a TLine: a 256-byte
  // line starting at 65535 ends at 65791, inside the 65792 bytes.
  TOutput() : FBuffer(BlockSize + LineRoom) {}
  // Whatever is still buffered is written when the output leaves scope at the end of Check.
  ~TOutput() { Flush(); }
  TOutput &operator<<(const std::string &text) {
    // Each character goes through Put, so a long string flushes part-way and never runs past the
    // buffer.
    for (const char c : text)
      Put(c);
    return *this;
  }
  TOutput &operator<<(const char *text) { return *this << std::string(text); }
  TOutput &operator<<(const QString &text) { return *this << text.toStdString(); }
  TOutput &operator<<(char c) {
    Put(c);
    return *this;
  }
  TOutput &operator<<(long long value) { return *this << std::to_string(value); }
  TOutput &operator<<(int value) { return *this << std::to_string(value); }
  // Room for one line at the end of what is written; Written(n) keeps n bytes of it.
  char *Room() { return FBuffer.data() + FUsed; }
  // A flush writes everything held, including any bytes of a line past BlockSize.
  void Written(std::size_t size) {
    FUsed += size;
    if (FUsed >= BlockSize)
      Flush();
  }
  void Flush() {
    std::fwrite(FBuffer.data(), 1, FUsed, stdout);
    FUsed = 0;
  }

private:
  static constexpr std::size_t BlockSize = 1 << 16;
  void Put(char c) {
    FBuffer[FUsed] = c;
    Written(1);
  }
  std::vector<char> FBuffer;
  std::size_t FUsed = 0;
};

// One line of output, put together where the output keeps it.
struct TLine {
  // The line is written straight into Room() with no bounds check, so it must stay within
  // LineRoom. Its bytes count only when the destructor calls Written, so nothing else may write to
  // Out while a TLine is alive.
  explicit TLine(TOutput &out) : Out(out), Text(out.Room()) {}
  ~TLine() { Out.Written(Size); }
  TLine &operator<<(const char *text) {
    while (*text)
      Text[Size++] = *text++;
    return *this;
  }
  TLine &operator<<(char c) {
    Text[Size++] = c;
    return *this;
  }
  TLine &operator<<(int value) {
    char digits[12];
    int n = 0;
    // Digits come out least significant first and are copied back reversed: 407 gives 7, 0, 4 and
    // then "407". Twelve places hold the ten digits of a 32-bit unsigned value.
    unsigned v = unsigned(value);
    do {
      digits[n++] = char('0' + v % 10);
      v /= 10;
    } while (v);
    while (n)
      Text[Size++] = digits[--n];
    return *this;
  }
  TOutput &Out;
  char *Text;
  std::size_t Size = 0;
};

// "3 hits", "1 hit".
const char *Hits(int count) { return count == 1 ? " hit" : " hits"; }

std::string Expected(double value) {
  char text[32];
  // The number of decimals comes from ExpectedDecimals for this value.
  std::snprintf(text, sizeof text, "%.*f", ExpectedDecimals(value), value);
  return text;
}

std::string Padded(const std::string &text, int width) {
  // Right-aligns by padding spaces on the left ("7" at width 4 becomes "   7"). A text already as
  // wide or wider comes back unchanged.
  return text.size() >= std::size_t(width) ? text : std::string(std::size_t(width) - text.size(), ' ') + text;
}

QString DrawText(const TDraw &draw) {
  QStringList numbers;
  for (const int value : draw.Numbers)
    numbers << QString::number(value);
  QString text = numbers.join(QLatin1Char(' '));
  // A pink value of 0 means the draw has no pink field, so nothing is appended.
  if (draw.Pink != 0)
    text += QStringLiteral(" + pink field %1").arg(draw.Pink);
  return text;
}

// One line per field: its label, how many numbers hit, and which.
void PrintFields(TOutput &out, const TTicketNumbers &tickets, const TDrawCheck &check, TCheckTally &tally) {
  const TGameInfo &game = *tickets.Game;
  const bool dice = game.Extra == TExtraValue::evSum;
  for (int f = 0; f < tickets.FieldCount(); ++f) {
    const std::uint8_t *cells = tickets.Cells(f);
    int numbers[TDrawCheck::MaxFieldSize];
    int count = 0;
    // The numbers start at cell 1 and stop at the first zero cell or at the game's count. That
    // count is NumbersMax when the player chooses the count, otherwise NumbersMin.
    const int most = game.NumbersChosen ? game.NumbersMax : game.NumbersMin;
    while (count < most && cells[count + 1] != 0) {
      numbers[count] = cells[count + 1];
      ++count;
    }
    // Games without an extra column check with an extra of 0.
    const int extra = game.ExtraColumn > 0 ? cells[game.ExtraColumn] : 0;
    const TFieldHits hits = check.Check(numbers, count, extra);
    tally.Add(count, hits);

    TLine line(out);
    line << "Pole " << tickets.Label(f) << ": " << hits.HitCount << Hits(hits.HitCount);
    const char *separator = ": ";
    for (int i = 0; i < count; ++i)
      if (hits.HitMask >> i & 1) {
        line << separator;
        if (dice)
          line << "die " << (i + 1) << " = ";
        line << numbers[i];
        separator = dice ? ", " : " ";
      }
    // The extra hit follows the numbers after "; ", or after ": " when no number hit.
    if (hits.ExtraHit)
      line << (hits.HitCount ? "; " : ": ") << (dice ? "sum " : "pink field ") << extra;
    line << '\n';
  }
}

void PrintSummary(TOutput &out, const TTicketNumbers &tickets, const TDraw &draw, const TCheckTally &tally) {
  const TGameInfo &game = *tickets.Game;
  out << '\n'
      << (long long)tally.Fields() << (tally.Fields() == 1 ? " field" : " fields") << " of " << game.ExportName
      << " checked against " << DrawText(draw) << '\n';
  out << "hits  fields  random tickets (expected)\n";
  const QVector<std::int64_t> observed = tally.Observed();
  const QVector<double> expected = tally.Expected();
  // One row per hit count k, starting at 0: the observed field count and the expected count,
  // right-aligned to widths 4, 8 and 26.
  for (int k = 0; k < observed.size(); ++k)
    out << Padded(std::to_string(k), 4) << Padded(std::to_string(observed[k]), 8) << Padded(Expected(expected[k]), 26)
        << '\n';
  // The extra row appears for dice sums, or when the draw has a pink field.
  if (game.Extra == TExtraValue::evSum || draw.Pink != 0)
    out << (game.Extra == TExtraValue::evSum ? "sum " : "pink") << Padded(std::to_string(tally.ExtraHits()), 8)
        << Padded(Expected(tally.ExpectedExtraHits()), 26) << '\n';
}

// The draw as the command line gives it; a fault refuses it.
TDraw ReadCommandDraw(const TGameInfo &game, const QString &numbers, const std::optional<QString> &pink) {
  // --pink is refused for any game whose extra value is not a pink field.
  if (pink && game.Extra != TExtraValue::evPinkField)
    throw TRefusal{QStringLiteral("--pink goes with Euromilióny only"), true};
  const TDrawInput input = ReadDraw(game.Game, numbers, pink.value_or(QString()));
  if (input.IsValid())
    return input.Draw;
  QStringList faults;
  // The faults of the numbers and of the pink field are joined into one refusal.
  for (const TDrawFault &fault : input.Faults + input.PinkFaults)
    faults << fault.English(game);
  throw TRefusal{QStringLiteral("the draw breaks the rules of %1: %2").arg(game.ExportName, faults.join(QLatin1Char(' ')))};
}

int Check(const QStringList &arguments) {
  QCommandLineParser parser;
  const QCommandLineOption checkOption(QStringLiteral("check"), QString(), QStringLiteral("DRAW"));
  const QCommandLineOption gameOption(QStringLiteral("game"), QString(), QStringLiteral("GAME"));
  const QCommandLineOption pinkOption(QStringLiteral("pink"), QString(), QStringLiteral("N"));
  parser.addOptions({checkOption, gameOption, pinkOption});
  // Parsing fails on any option besides these three, and that is refused as a usage error.
  if (!parser.parse(arguments))
    throw TRefusal{parser.errorText() + QStringLiteral(" (with --check, only --game and --pink may be given)"), true};
  // A repeated option is refused instead of letting one value win.
  for (const QCommandLineOption &option : {checkOption, gameOption, pinkOption})
    if (parser.values(option).size() > 1)
      throw TRefusal{QStringLiteral("--%1 is given more than once").arg(option.names().first()), true};
  const QStringList positional = parser.positionalArguments();
  if (positional.size() != 1)
    throw TRefusal{QStringLiteral("with --check, expected one argument, the tickets (a file, or \"-\" for standard input)"), true};
  const TGameInfo *game = nullptr;
  if (parser.isSet(gameOption)) {
    game = FindGameById(parser.value(gameOption));
    if (!game)
      throw TRefusal{QStringLiteral("unknown game \"%1\"; the games are %2").arg(parser.value(gameOption), TicketGameIds()), true};
  }
  const std::optional<QString> pink = parser.isSet(pinkOption) ? std::optional<QString>(parser.value(pinkOption)) : std::nullopt;
  // With the game named, a wrong draw is told before the tickets are read.
  std::optional<TDraw> draw;
  // With --game, the draw is read here against that game. Otherwise it is read after the tickets,
  // against their game.
  if (game)
    draw = ReadCommandDraw(*game, parser.value(checkOption), pink);

  const QString ticketsName = positional[0];
  const QString shownName = ticketsName == QLatin1String("-") ? QStringLiteral("standard input") : ticketsName;
  TTicketNumbers tickets;
  try {
    tickets = ReadTicketNumbers(TCsvGrid::ReadFile(ticketsName), shownName);
  } catch (const ETicketFileError &e) {
    PrintLine(stderr, e.EnglishText());
    // Errors of the Rule kind exit with 2, like a draw that breaks the rules; other read errors
    // exit with 1.
    return e.Kind() == ETicketFileError::Rule ? 2 : 1;
  } catch (const ECsvError &e) {
    PrintLine(stderr, QString::fromUtf8(e.what()));
    return 1;
  }
  if (game && tickets.Game != game) {
    PrintLine(stderr, QStringLiteral("The tickets in \"%1\" are a %2 table, not a %3 table.")
                          .arg(shownName, tickets.Game->ExportName, game->ExportName));
    return 2;
  }
  if (!draw)
    draw = ReadCommandDraw(*tickets.Game, parser.value(checkOption), pink);

  const TDrawCheck check(*draw);
  TCheckTally tally(*draw);
  // The output is created only after every refusal has had its chance, so a failed check writes
  // nothing to standard output.
  TOutput out;
  PrintFields(out, tickets, check, tally);
  PrintSummary(out, tickets, *draw, tally);
  return 0;
}

}  // namespace

bool IsCheckCommand(const QStringList &arguments) {
  bool check = false;
  // The program name is skipped. The scan stops at "--", because what follows it is positional.
  for (const QString &argument : arguments.mid(1)) {
    if (argument == QLatin1String("--"))
      break;
    // Asked for help, the help of the whole program is given.
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
      return false;
    // Both the "--check DRAW" and "--check=DRAW" forms are recognised.
    if (argument == QLatin1String("--check") || argument.startsWith(QLatin1String("--check=")))
      check = true;
  }
  return check;
}

int RunCheckCommand(const QStringList &arguments) {
  try {
    return Check(arguments);
  } catch (const TRefusal &refusal) {
    PrintLine(stderr, QStringLiteral("zuduvaro-export: %1%2")
                          .arg(refusal.Text, refusal.Usage ? QStringLiteral("\nTry \"zuduvaro-export --help\".") : QString()));
    return 2;
  } catch (const std::bad_alloc &) {
    PrintLine(stderr, QStringLiteral("Not enough memory to check the tickets."));
    return 1;
  }
}

QString CheckCommandHelp() {
  return QStringLiteral(
      "\n"
      "Checking tickets against a draw:\n"
      "  zuduvaro-export --check DRAW [--game GAME] [--pink N] TICKETS\n"
      "\n"
      "  --check <DRAW>     The drawn numbers, in any layout: every run of digits is a\n"
      "                     number, anything else separates (\"3, 11, 19 - 27; 35 42\").\n"
      "                     Any count of distinct numbers within the game's range;\n"
      "                     Kostky: six dice 1 to 6 in their order.\n"
      "  --game <GAME>      With --check: the game of the draw (default: the game of\n"
      "                     TICKETS, which must be the same).\n"
      "  --pink <N>         With --check: the Euromilióny pink field, 1 to 4.\n"
      "  TICKETS            A table this program saved as XML, or a CSV grid whose\n"
      "                     first row holds a game's captions; \"-\" reads standard\n"
      "                     input. Every field must keep the game's rules.\n"
      "\n"
      "One line per field follows: its label, how many numbers hit and which\n"
      "(\"Pole 3: 2 hits: 11 27\"; Kostky: the dice equal at the same place, and the\n"
      "sum when the sums agree). Then how many fields hit 0, 1, 2, ... numbers,\n"
      "beside how many a table of random tickets of the same sizes would have on\n"
      "average. Exit status: 0 done, 1 TICKETS cannot be read, 2 a wrong command\n"
      "line, or a draw or tickets that break the game's rules.\n");
}
