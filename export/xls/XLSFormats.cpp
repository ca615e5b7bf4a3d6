/*
 * Implements the cell-format model declared in the header: the palette lookup for colours, the
 * equality and default tests for fonts and formats, the preset note and option formats, the
 * headless text measure, and the translation of the engine's value patterns into spreadsheet
 * format codes. SpreadsheetFormatCode is the one entry to the pattern code. It passes an empty or
 * General pattern through unchanged, sends a pattern with an unquoted 0 or # to NumberFormatCode,
 * and sends everything else to DateFormatCode. Both builders walk the pattern once, left to right,
 * and use AppendLiteral and AppendQuotedText to emit literal characters and quoted runs.
 */
#include "XLSFormats.h"

#include "export/core/ExportFormats.h"
#include "export/core/StringGrid.h"

#include <cmath>

namespace {

// Palette index of every TxlsColor, in the order of the enumeration.
constexpr quint8 ColorIndexes[40] = {
    8,  60, 59, 58, 56, 18, 62, 63,  // black ... gray 80 %
    16, 53, 19, 17, 21, 12, 54, 23,  // dark red ... gray 50 %
    10, 52, 50, 57, 49, 48, 20, 55,  // red ... gray 40 %
    14, 51, 13, 11, 15, 40, 61, 22,  // pink ... gray 25 %
    45, 47, 43, 42, 41, 44, 46, 9,   // rose ... white
};

// The grid's headless widths are those of an 11-pixel font.
constexpr double HeadlessPixelHeight = 11.0;

}  // namespace

const quint32 DefaultPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

quint8 ColorPaletteIndex(TxlsColor color) {
  const int i = int(color);
  // A value outside the 40 enumerators, as a cast integer can produce, falls back to black's
  // palette index.
  return i >= 0 && i < 40 ? ColorIndexes[i] : ColorIndexes[0];
}

// Compares every field, Name included, with QString's case-sensitive equality.
bool TxlsFont::IsEqual(const TxlsFont &other) const {
  return Size == other.Size && Style == other.Style && Color == other.Color &&
         Script == other.Script && Underline == other.Underline && Charset == other.Charset &&
         Name == other.Name;
}

bool TxlsBorders::AnyStyle() const {
  // Checks the six borders in turn and stops at the first one that has a style. Colour alone does
  // not count, so a coloured border with bstNone still reads as no border.
  for (const TxlsBorder *b : {&Left, &Right, &Top, &Bottom, &DiagDown, &DiagUp})
    if (b->Style != bstNone)
      return true;
  return false;
}

// Rotation, Indent and FieldName are not examined, and border colours count only through AnyStyle.
bool IsDefaultFormat(const TxlsFormat &format) {
  const TxlsFont &f = format.Font;
  const bool defaultFont = f.Size == 10 && f.Style == 0 && f.Color == clrBlack && f.Script == fscNone &&
                           f.Underline == fulNone && f.Charset == 1 && f.Name == QLatin1String("arial");
  return defaultFont && !format.Borders.AnyStyle() && format.Fill.Background == clrWhite &&
         format.Fill.Pattern == ptNone && format.Fill.Foreground == clrWhite &&
         format.Alignment.Horizontal == halGeneral && format.Alignment.Vertical == valBottom && !format.Wrap;
}

// Only the fields that differ from the member defaults are set, giving bold Tahoma 8 aligned left
// and top.
TxlsNoteFormat::TxlsNoteFormat() {
  Alignment.Horizontal = halLeft;
  Alignment.Vertical = valTop;
  Font.Size = 8;
  Font.Style = xfsBold;
  Font.Name = QStringLiteral("Tahoma");
}

TXLSOptions::TXLSOptions() {
  // Captions become bold and hyperlinks blue with a single underline; the other formats keep
  // TxlsFormat's defaults.
  CaptionsFormat.Font.Style = xfsBold;
  HyperlinkFormat.Font.Color = clrBlue;
  HyperlinkFormat.Font.Underline = fulSingle;
}

void TXLSOptions::SetSheetTitle(const QString &value) {
  // An empty title is replaced, so the sheet always has a name.
  FSheetTitle = value.isEmpty() ? QStringLiteral("Sheet1") : value;
}

int HeadlessXlsTextWidth(const QString &text, const TxlsFont &font) {
  // Points become pixels at 96 dpi, so Arial 10 is 10 * 96 / 72 ≈ 13.33 pixels and a headless
  // width w scales by 13.33 / 11 ≈ 1.21. A bold font adds 10 % more, and the result is rounded to
  // the nearest pixel.
  const double pixelHeight = font.Size * 96.0 / 72.0;
  double width = HeadlessTextWidth(text) * pixelHeight / HeadlessPixelHeight;
  if (font.Style & xfsBold)
    width *= 1.1;
  return int(std::lround(width));
}

// ============================================================================ spreadsheet formats

namespace {

// A character as literal text of a format code: the characters a spreadsheet shows as they stand
// ("$", "-", "+", "/", "(", ")", ":", "!", "^", "&", "'", "~", "{", "}", "<", ">", "=" and the
// space), anything else escaped with a backslash.
void AppendLiteral(QString &code, QChar c) {
  // Characters in this set are written bare. Any other character, letters and digits included,
  // gets a backslash so the spreadsheet does not read it as a format symbol.
  static const QString plain = QStringLiteral("$-+/():!^&'~{}<>= ");
  if (!plain.contains(c))
    code += QLatin1Char('\\');
  code += c;
}

// Quoted text of a pattern ("..." or '...') from i; returns the index after it.
// A quoted text of a pattern as a spreadsheet shows it literally.
void AppendQuotedText(QString &code, const QString &text) {
  // Text without a double quote can be wrapped whole in double quotes, and an empty run adds
  // nothing. Text that holds a double quote cannot be wrapped, so each of its characters is
  // escaped one by one.
  if (!text.contains(QLatin1Char('"'))) {
    if (!text.isEmpty())
      code += QLatin1Char('"') + text + QLatin1Char('"');
  } else {
    for (QChar c : text)
      AppendLiteral(code, c);
  }
}

// Takes the quote character at i and searches for the same character after it; an unclosed quote
// runs to the end of the pattern. For 'ab'c from index 0, ab is appended and 4 is returned.
int AppendQuoted(QString &code, const QString &pattern, int i) {
  const QChar quote = pattern.at(i);
  const int end = pattern.indexOf(quote, i + 1);
  const int stop = end < 0 ? pattern.size() : end;
  AppendQuotedText(code, pattern.mid(i + 1, stop - i - 1));
  return end < 0 ? pattern.size() : end + 1;
}

bool IsNumberPattern(const QString &pattern) {
  QChar quote;
  // Tracks whether the walk is inside a run opened by ' or " and closed by the same character. The
  // first 0 or # outside such a run makes this a number pattern, so 0 "pcs" counts as a number
  // pattern while "0" yyyy does not.
  for (QChar c : pattern) {
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      return true;
    }
  }
  return false;
}

QString NumberFormatCode(const QString &pattern) {
  QString code;
  // Keeps 0, #, the point, the comma and the semicolon, and makes every other character literal:
  // #,##0 kg gives #,##0 \k\g.
  for (int i = 0; i < pattern.size();) {
    const QChar c = pattern.at(i);
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      i = AppendQuoted(code, pattern, i);
      continue;
    }
    // A lone backslash at the very end falls through to AppendLiteral below and is itself escaped.
    if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {  // already escaped: kept
      code += pattern.mid(i, 2);
      i += 2;
      continue;
    }
    if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',') ||
        c == QLatin1Char(';'))
      code += c;
    else
      AppendLiteral(code, c);
    ++i;
  }
  return code;
}

QString DateFormatCode(const QString &pattern, QChar dateSeparator, QChar timeSeparator) {
  QString code;
  bool lastWasHour = false;     // "m" right after an hour means minutes, as the engine reads it
  bool lastWasSeconds = false;  // a point right after the seconds starts their fraction
  for (int i = 0; i < pattern.size();) {
    if (pattern.at(i) == QLatin1Char('\\') && i + 1 < pattern.size()) {  // already escaped: kept
      code += pattern.mid(i, 2);
      i += 2;
      continue;
    }
    // The loop relies on this call to move i past the element; no branch below steps i itself.
    const TDatePatternElement element = NextDatePatternElement(pattern, i);
    switch (element.Kind) {
    case TDatePatternElement::Quoted:
      // A quoted run ends the seconds context, so a point after it stays literal, but lastWasHour
      // is left as it was.
      AppendQuotedText(code, element.Text);
      lastWasSeconds = false;
      continue;
    case TDatePatternElement::AmPm:
    // These continue before the context update at the end of the loop, so AM/PM markers leave both
    // flags unchanged.
    case TDatePatternElement::AP: code += element.Text; continue;
    case TDatePatternElement::LocaleAmPm: code += QStringLiteral("AM/PM"); continue;
    case TDatePatternElement::Run: break;
    }
    const QChar c = element.Char;
    const QChar lower = c.toLower();
    const int run = element.Count;
    bool isHour = false, isSeconds = false;
    switch (lower.unicode()) {
    // Day runs are capped at dddd and month runs at mmmm.
    case 'd': code += QString(qMin(run, 4), QLatin1Char('d')); break;
    case 'm':
      // After an hour, m means minutes and is capped at two letters.
      if (lastWasHour)
        code += QString(qMin(run, 2), QLatin1Char('m'));
      else
        code += QString(qMin(run, 4), QLatin1Char('m'));
      break;
    // One or two y give yy and anything longer gives yyyy, so yyy becomes yyyy.
    case 'y': code += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
    case 'h':
      code += QString(qMin(run, 2), QLatin1Char('h'));
      isHour = true;
      break;
    // The engine's n is minutes, written with the spreadsheet's m.
    case 'n': code += QString(qMin(run, 2), QLatin1Char('m')); break;
    case 's':
      code += QString(qMin(run, 2), QLatin1Char('s'));
      isSeconds = true;
      break;
    case 'z':
      // A point is added unless the code already ends in a bare point, as it does when the point
      // case below kept one after the seconds; an escaped point does not count. Three or more z
      // give 000 and fewer give 0, so hh:nn:ss.zzz becomes hh:mm:ss.000.
      if (!code.endsWith(QLatin1Char('.')) || code.endsWith(QLatin1String("\\.")))
        code += QLatin1Char('.');
      code += QString(run >= 3 ? 3 : 1, QLatin1Char('0'));
      break;
    case '/':
      // The separator characters passed in are emitted as literals and escaped only if they are
      // outside AppendLiteral's plain set.
      for (int k = 0; k < run; ++k)
        AppendLiteral(code, dateSeparator);
      break;
    case ':':
      for (int k = 0; k < run; ++k)
        AppendLiteral(code, timeSeparator);
      break;
    case '.':
      // The fraction of the seconds keeps its point; anywhere else it is a literal point.
      if (lastWasSeconds && i < pattern.size() && pattern.at(i).toLower() == QLatin1Char('z'))
        code += QLatin1Char('.');
      else
        for (int k = 0; k < run; ++k)
          AppendLiteral(code, c);
      break;
    default:
      for (int k = 0; k < run; ++k)
        AppendLiteral(code, c);
    }
    // Only a letter run clears lastWasHour. In h:m the separator keeps the hour context alive,
    // while a run such as d ends it.
    if (isHour)
      lastWasHour = true;
    else if (lower.isLetter())
      lastWasHour = false;
    lastWasSeconds = isSeconds;
  }
  return code;
}

}  // namespace

QString SpreadsheetFormatCode(const QString &pattern, QChar dateSeparator, QChar timeSeparator) {
  // The number test runs first, so a pattern with both an unquoted 0 and date letters is treated
  // as a number pattern.
  if (pattern.isEmpty() || pattern == QLatin1String("General"))
    return pattern;
  if (IsNumberPattern(pattern))
    return NumberFormatCode(pattern);
  return DateFormatCode(pattern, dateSeparator, timeSeparator);
}
