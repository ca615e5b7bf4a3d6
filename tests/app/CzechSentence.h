#pragma once
// What every message of a failed save must be: one Czech sentence that names the file, with no
// word of the engine's English and no path but the file's own.

#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Words of the engine's and the system's English texts ("Cannot write file", "No space left on
// device", "Permission denied", "to the package", "Read-only file system" ...).
inline const QStringList &EnglishWords() {
  // (Words that are Czech as well, such as "a", "to" or "on", are left out.)
  static const QStringList words = {
      "add",     "an",         "and",    "at",      "be",        "busy",      "cannot",  "complete",
      "could",   "create",     "denied", "device",  "directory", "error",     "exceeded", "exists",
      "failed",  "file",       "folder", "for",     "found",     "in",        "input",   "is",
      "left",    "long",       "memory", "name",    "not",       "of",        "only",    "output",
      "package", "permission", "quota",  "read",    "space",     "system",    "temporary", "the",
      "too",     "write",      "writing"};
  return words;
}

// Checks text for a save of fileName.
inline void ExpectOneCzechSentence(const QString &text, const QString &fileName) {
  SCOPED_TRACE(text.toStdString());
  const QString quoted = QStringLiteral("„") + QDir::toNativeSeparators(fileName) + QStringLiteral("“");
  ASSERT_TRUE(text.contains(quoted)) << "names the file";
  QString rest = text;
  rest.replace(quoted, QStringLiteral("„soubor“"));
  EXPECT_FALSE(rest.contains(QLatin1Char('/'))) << "no other path (a part of a package, a scratch file)";
  EXPECT_FALSE(rest.contains(QLatin1Char('"'))) << "Czech quotes only";
  ASSERT_FALSE(rest.isEmpty());
  EXPECT_TRUE(rest.front().isUpper());
  EXPECT_TRUE(rest.endsWith(QLatin1Char('.')));
  EXPECT_EQ(rest.count(QRegularExpression(QStringLiteral("[.!?](\\s|$)"))), 1) << "one sentence";
  static const QRegularExpression word(QStringLiteral("\\w+"), QRegularExpression::UseUnicodePropertiesOption);
  for (auto it = word.globalMatch(rest); it.hasNext();) {
    const QString w = it.next().captured(0).toLower();
    EXPECT_FALSE(EnglishWords().contains(w)) << "English word \"" << w.toStdString() << "\"";
  }
}
