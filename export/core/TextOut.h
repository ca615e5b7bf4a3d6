#pragma once
// Appending text to an output line through a pointer, as UTF-16 (QString) or as UTF-8
// (QByteArray), so that one escaping loop serves both: a writer builds a record's line in UTF-8
// bytes, and the same loop gives the QString its NormalString returns.
//
// Usage: p = Room(out, n) makes room for n code units at their longest, the loop writes through p
// with the Put functions, and Done(out, p) cuts out at what was written.

#include "CodePages.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstring>

namespace TextOut {

// The most one code unit may become: "&quot;" or "&#160;".
constexpr qsizetype MaxPerUnit = 6;

inline char *Room(QByteArray &out, qsizetype units) {
  const qsizetype start = out.size();
  out.resize(start + units * MaxPerUnit);
  return out.data() + start;
}

inline char16_t *Room(QString &out, qsizetype units) {
  const qsizetype start = out.size();
  out.resize(start + units * MaxPerUnit);
  return reinterpret_cast<char16_t *>(out.data()) + start;
}

// Room for n bytes (or code units) exactly, for pieces whose length is known.
inline char *Reserve(QByteArray &out, qsizetype n) {
  const qsizetype start = out.size();
  out.resize(start + n);
  return out.data() + start;
}

inline void Done(QByteArray &out, char *p) { out.resize(p - out.constData()); }
inline void Done(QString &out, char16_t *p) {
  out.resize(p - reinterpret_cast<const char16_t *>(out.constData()));
}

// An ASCII text of n characters.
inline char *PutAscii(char *p, const char *s, int n) {
  std::memcpy(p, s, size_t(n));
  return p + n;
}
inline char16_t *PutAscii(char16_t *p, const char *s, int n) {
  for (int i = 0; i < n; ++i)
    *p++ = char16_t(uchar(s[i]));
  return p;
}
template <typename P, int N>
inline P *Put(P *p, const char (&s)[N]) {
  return PutAscii(p, s, N - 1);
}

// One code unit that is no surrogate.
inline char *PutUnit(char *p, char16_t u) {
  if (u < 0x80) {
    *p++ = char(u);
  } else if (u < 0x800) {
    *p++ = char(0xC0 | (u >> 6));
    *p++ = char(0x80 | (u & 0x3F));
  } else {
    *p++ = char(0xE0 | (u >> 12));
    *p++ = char(0x80 | ((u >> 6) & 0x3F));
    *p++ = char(0x80 | (u & 0x3F));
  }
  return p;
}
inline char16_t *PutUnit(char16_t *p, char16_t u) {
  *p++ = u;
  return p;
}

// A high and a low surrogate that belong together.
inline char *PutPair(char *p, char16_t high, char16_t low) {
  const char32_t code = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
  *p++ = char(0xF0 | (code >> 18));
  *p++ = char(0x80 | ((code >> 12) & 0x3F));
  *p++ = char(0x80 | ((code >> 6) & 0x3F));
  *p++ = char(0x80 | (code & 0x3F));
  return p;
}
inline char16_t *PutPair(char16_t *p, char16_t high, char16_t low) {
  *p++ = high;
  *p++ = low;
  return p;
}

// Text that needs no escaping, written as it is (pairs kept, unpaired surrogates as U+FFFD); room
// for 3 bytes per code unit.
inline char *PutText(char *p, QStringView s) {
  const char16_t *u = s.utf16();
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (u[i] < 0x80) {
      *p++ = char(u[i]);
    } else if (QChar::isHighSurrogate(u[i]) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
      p = PutPair(p, u[i], u[i + 1]);
      ++i;
    } else {
      p = PutUnit(p, QChar::isSurrogate(u[i]) ? char16_t(QChar::ReplacementCharacter) : u[i]);
    }
  }
  return p;
}

// The code point of the UTF-8 sequence at s (n bytes at most) and its length; a length of 0 for
// bytes that are no well-formed UTF-8 (QString::fromUtf8 would not keep them as they are).
inline char32_t NextUtf8(const unsigned char *s, qint64 n, int &length) {
  length = Utf8CharLength(s, n);
  if (length <= 1)
    return length == 1 ? s[0] : 0;
  char32_t code = s[0] & (0x3F >> (length - 1));
  for (int i = 1; i < length; ++i)
    code = (code << 6) | (s[i] & 0x3F);
  return code;
}

inline void Append(QByteArray &out, QStringView s) {
  char *p = Room(out, s.size());
  Done(out, PutText(p, s));
}

}  // namespace TextOut
