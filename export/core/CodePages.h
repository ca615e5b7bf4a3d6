#pragma once
// The user's local code pages: the "ANSI", "OEM" and "Macintosh" pages that go with the locale (a
// Czech user gets 1250, 852 and Mac Central European), and conversion to and from them. Windows
// 1252, IBM 850 and Mac Roman are built in and serve where the system has no converter.

#include "ExportTypes.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

// The code page number (as Windows numbers them) of ectLocalANSI, ectLocalOEM or ectLocalMAC for
// the locale; 0 for any other charset type.
int LocalCodePage(TExportCharsetType type, const QLocale &locale = QLocale::system());

// s in the code page; a character the page cannot represent becomes "?".
QByteArray EncodeCodePage(const QString &s, int codePage);
// bytes read in the code page; a byte without a character becomes U+FFFD.
QString DecodeCodePage(const QByteArray &bytes, int codePage);

// The length in bytes of the well-formed UTF-8 character at p (of at most n bytes), or 0 when the
// bytes there are no such character (overlong forms and surrogates included).
int Utf8CharLength(const unsigned char *p, qint64 n);
