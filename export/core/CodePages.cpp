/*
 * Converts text to and from code pages given by number, and picks the local ANSI, OEM or Macintosh
 * page for a locale. EncodeCodePage and DecodeCodePage first try one of three tables compiled in,
 * then the platform converter (WideCharToMultiByte and MultiByteToWideChar on Windows, iconv
 * elsewhere). When the platform has no converter for the page, they fall back to the compiled
 * table that FallbackPage picks by number range, so both always return a result. On the
 * compiled-table and iconv paths a character that cannot be converted becomes '?' when encoding
 * and U+FFFD when decoding. Utf8CharLength separately measures one UTF-8 sequence.
 */
#include "CodePages.h"

#include <QHash>
#include <QStringList>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace {

// The characters of bytes 0x80 to 0xFF of the three single-byte code pages the local encodings
// stand for; bytes 0x00 to 0x7F are ASCII in all three. 0 marks a byte without a character.
constexpr char16_t Windows1252High[128] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};
constexpr char16_t Ibm850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};
constexpr char16_t MacintoshHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// The code page's default character, written for a character it cannot represent.
constexpr char DefaultChar = '?';

// Only these three page numbers have a compiled table. Entry i of a table is the character of byte
// 0x80 + i, so byte 0x85 reads index 5.
const char16_t *BuiltInTable(int codePage) {
  switch (codePage) {
  case 1252: return Windows1252High;
  case 850: return Ibm850High;
  case 10000: return MacintoshHigh;
  default: return nullptr;
  }
}

// The built-in page that stands in for codePage when the system cannot convert it.
int FallbackPage(int codePage) {
  // Example: 10007 maps to 10000, 852 to 850 and 1250 to 1252. Every result has a table in
  // BuiltInTable, so the fallback calls in EncodeCodePage and DecodeCodePage never pass nullptr.
  if (codePage >= 10000)
    return 10000;
  if (codePage < 1000)
    return 850;
  return 1252;
}

QByteArray EncodeBuiltIn(const QString &s, const char16_t *high) {
  QByteArray bytes;
  bytes.reserve(s.size());
  // toUcs4 yields whole code points, so a character beyond the first plane becomes one '?' rather
  // than one for each surrogate half.
  for (char32_t code : s.toUcs4()) {
    if (code < 0x80) {
      bytes.append(char(code));
      continue;
    }
    char byte = DefaultChar;
    // A linear search over the 128 entries in which the first matching byte wins. A character
    // found in no entry keeps DefaultChar.
    for (int i = 0; i < 128; ++i) {
      if (high[i] != 0 && high[i] == code) {
        byte = char(0x80 + i);
        break;
      }
    }
    bytes.append(byte);
  }
  return bytes;
}

QString DecodeBuiltIn(const QByteArray &bytes, const char16_t *high) {
  QString text;
  text.reserve(bytes.size());
  for (char ch : bytes) {
    const uchar b = uchar(ch);
    // An ASCII byte maps to itself and a high byte reads its table entry. An entry of 0 becomes
    // U+FFFD.
    text += b < 0x80 ? QChar(b) : high[b - 0x80] ? QChar(high[b - 0x80]) : QChar(QChar::ReplacementCharacter);
  }
  return text;
}

#ifdef Q_OS_WIN

bool EncodeBySystem(const QString &s, int codePage, QByteArray &bytes) {
  if (!::IsValidCodePage(UINT(codePage)))
    return false;
  const auto *wide = reinterpret_cast<const wchar_t *>(s.utf16());
  // The first call, without a buffer, returns the size needed, and the second fills a buffer of
  // exactly that size. "?" is the character written for input the page cannot represent.
  const int size = ::WideCharToMultiByte(UINT(codePage), 0, wide, int(s.size()), nullptr, 0, "?", nullptr);
  bytes.resize(size);
  ::WideCharToMultiByte(UINT(codePage), 0, wide, int(s.size()), bytes.data(), size, "?", nullptr);
  return true;
}

bool DecodeBySystem(const QByteArray &bytes, int codePage, QString &text) {
  if (!::IsValidCodePage(UINT(codePage)))
    return false;
  // The same two calls: the first measures, and the second converts straight into the resized
  // QString's UTF-16 storage.
  const int size = ::MultiByteToWideChar(UINT(codePage), 0, bytes.constData(), int(bytes.size()), nullptr, 0);
  text.resize(size);
  ::MultiByteToWideChar(UINT(codePage), 0, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t *>(text.data()), size);
  return true;
}

#else

// The converter's name for a code page.
QByteArray IconvName(int codePage) {
  // These two pages get a named charset; every other number becomes "CP" plus the number, so 1250
  // gives "CP1250". If iconv does not know the name, Convert returns false and the caller falls
  // back to a compiled table.
  switch (codePage) {
  case 10029: return "MAC-CENTRALEUROPE";
  case 10007: return "MAC-CYRILLIC";
  default: return "CP" + QByteArray::number(codePage);
  }
}

// Runs iconv over input; a unit it cannot convert is replaced by replacement and skipped (step
// bytes of input). False when the system has no converter between the two.
bool Convert(const QByteArray &from, const QByteArray &to, const char *input, size_t inputSize, size_t step,
             const QByteArray &replacement, QByteArray &output) {
  const iconv_t cd = ::iconv_open(to.constData(), from.constData());
  if (cd == iconv_t(-1))
    return false;
  // Starts at four output bytes per input byte plus 16 bytes of slack. Growth below keeps the
  // write position as an offset, because resizing may move the buffer.
  output.resize(qsizetype(inputSize) * 4 + 16);
  char *in = const_cast<char *>(input);
  size_t inLeft = inputSize;
  char *out = output.data();
  size_t outLeft = size_t(output.size());
  while (inLeft > 0) {
    // A return other than -1 means all the input was converted, so the loop ends.
    if (::iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
      break;
    if (errno == E2BIG) {
      const qsizetype used = out - output.data();
      output.resize(output.size() * 2);
      out = output.data() + used;
      outLeft = size_t(output.size() - used);
      continue;
    }
    // A character the other side lacks, or a broken sequence: replace it and go on.
    const size_t skip = qMin(step, inLeft);
    in += skip;
    inLeft -= skip;
    // Replacements are 1 or 2 bytes and the buffer holds at least 16, so a single doubling always
    // makes room.
    if (outLeft < size_t(replacement.size())) {
      const qsizetype used = out - output.data();
      output.resize(output.size() * 2);
      out = output.data() + used;
      outLeft = size_t(output.size() - used);
    }
    memcpy(out, replacement.constData(), size_t(replacement.size()));
    out += replacement.size();
    outLeft -= size_t(replacement.size());
  }
  // Trims the buffer to the bytes actually written.
  output.resize(out - output.data());
  ::iconv_close(cd);
  return true;
}

bool EncodeBySystem(const QString &s, int codePage, QByteArray &bytes) {
  // UTF-32 input, so that a character beyond the first plane is skipped whole.
  const QList<uint> units = s.toUcs4();
  return Convert("UTF-32LE", IconvName(codePage), reinterpret_cast<const char *>(units.constData()),
                 size_t(units.size()) * 4, 4, QByteArray(1, DefaultChar), bytes);
}

bool DecodeBySystem(const QByteArray &bytes, int codePage, QString &text) {
  QByteArray utf16;
  static const QByteArray replacement("\xFD\xFF", 2);  // U+FFFD, little-endian
  if (!Convert(IconvName(codePage), "UTF-16LE", bytes.constData(), size_t(bytes.size()), 1, replacement, utf16))
    return false;
  // Each UTF-16 unit takes two bytes, so half the byte count is the QString length.
  text = QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
  return true;
}

#endif

// A language's pages: ANSI, OEM and Macintosh.
struct TLanguagePages {
  int Ansi, Oem, Mac;
};

// The language picks the triple, and Serbian and Chinese also look at the script while English
// looks at the territory. A language not listed gets the same triple as English outside the United
// States.
TLanguagePages PagesFor(const QLocale &locale) {
  switch (locale.language()) {
  case QLocale::Czech:
  case QLocale::Slovak:
  case QLocale::Polish:
  case QLocale::Hungarian:
  case QLocale::Slovenian:
  case QLocale::Croatian:
  case QLocale::Romanian:
  case QLocale::Albanian:
  case QLocale::Bosnian: return {1250, 852, 10029};
  case QLocale::Serbian:
    if (locale.script() != QLocale::CyrillicScript)
      return {1250, 852, 10029};
    return {1251, 866, 10007};
  case QLocale::Russian:
  case QLocale::Ukrainian:
  case QLocale::Belarusian:
  case QLocale::Bulgarian:
  case QLocale::Macedonian:
  case QLocale::Kazakh:
  case QLocale::Tatar:
  case QLocale::Mongolian: return {1251, 866, 10007};
  case QLocale::Greek: return {1253, 737, 10006};
  case QLocale::Turkish:
  case QLocale::Azerbaijani: return {1254, 857, 10081};
  case QLocale::Hebrew: return {1255, 862, 10005};
  case QLocale::Arabic:
  case QLocale::Persian:
  case QLocale::Urdu: return {1256, 720, 10004};
  case QLocale::Lithuanian:
  case QLocale::Latvian:
  case QLocale::Estonian: return {1257, 775, 10029};
  case QLocale::Vietnamese: return {1258, 1258, 10000};
  case QLocale::Thai: return {874, 874, 10021};
  case QLocale::Japanese: return {932, 932, 10001};
  case QLocale::Korean: return {949, 949, 10003};
  case QLocale::Chinese:
    if (locale.script() == QLocale::TraditionalChineseScript)
      return {950, 950, 10002};
    return {936, 936, 10008};
  case QLocale::English:
    if (locale.territory() == QLocale::UnitedStates)
      return {1252, 437, 10000};
    return {1252, 850, 10000};
  default: return {1252, 850, 10000};
  }
}

}  // namespace

// Returns 0 for any charset type other than the three local ones.
int LocalCodePage(TExportCharsetType type, const QLocale &locale) {
  const TLanguagePages pages = PagesFor(locale);
  switch (type) {
  case ectLocalANSI: return pages.Ansi;
  case ectLocalOEM: return pages.Oem;
  case ectLocalMAC: return pages.Mac;
  default: return 0;
  }
}

// The compiled table comes first, so pages 1252, 850 and 10000 never reach the system converter
// and give the same bytes on every platform. After that comes the system converter, and last the
// fallback table.
QByteArray EncodeCodePage(const QString &s, int codePage) {
  if (const char16_t *table = BuiltInTable(codePage))
    return EncodeBuiltIn(s, table);
  QByteArray bytes;
  if (EncodeBySystem(s, codePage, bytes))
    return bytes;
  return EncodeBuiltIn(s, BuiltInTable(FallbackPage(codePage)));
}

// Decoding takes the same three steps in the same order as EncodeCodePage.
QString DecodeCodePage(const QByteArray &bytes, int codePage) {
  if (const char16_t *table = BuiltInTable(codePage))
    return DecodeBuiltIn(bytes, table);
  QString text;
  if (DecodeBySystem(bytes, codePage, text))
    return text;
  return DecodeBuiltIn(bytes, BuiltInTable(FallbackPage(codePage)));
}

// Returns the length in bytes of the well-formed UTF-8 sequence that starts at p, or 0 when it is
// invalid or needs more than the n bytes available; p must hold at least one byte. Lead bytes C0,
// C1 and anything above F4 are rejected at once.
int Utf8CharLength(const unsigned char *p, qint64 n) {
  const unsigned char b = p[0];
  int length;
  unsigned min;
  if (b < 0x80)
    return 1;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (n < length)
    return 0;
  // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. Example: E2 82 AC builds 0x2,
  // then 0x82, then 0x20AC, which is at least 0x800, so the length is 3.
  unsigned c = b & (0x3F >> (length - 1));
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80)
      return 0;
    c = (c << 6) | (p[i] & 0x3F);
  }
  // Rejects overlong forms below min (E0 80 80 builds 0 and returns 0), values past U+10FFFF and
  // surrogate halves.
  return c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0 : length;
}
