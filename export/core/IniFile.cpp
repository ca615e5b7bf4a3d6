/*
 * Keeps an INI file in memory as an ordered list of sections, each an ordered list of key/value
 * pairs. The constructor loads it once, and UpdateFile writes it back whole. Section and key names
 * are matched without regard to case. Text is decoded as UTF-8 with any BOM dropped, and falls
 * back to the ANSI code page when the bytes are not valid UTF-8; ReadAsAnsi decodes it as ANSI
 * outright. The Write and Erase methods change only the in-memory list, so UpdateFile must follow
 * them for the changes to reach the file.
 */
#include "IniFile.h"

#include "CodePages.h"
#include "ExportError.h"
#include "SafeFile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Files written before strings were stored as UTF-8 hold text in the user's ANSI code page.
QString DecodeAnsi(const QByteArray &bytes) { return DecodeCodePage(bytes, LocalCodePage(ectLocalANSI)); }

QString DecodeIniText(const QByteArray &bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  // Bytes that are not valid UTF-8 are taken to be ANSI text, so older files still load.
  if (utf8.hasError())
    return DecodeAnsi(bytes);
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  return text;
}

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName) { Read(false); }

void TIniFile::ReadAsAnsi() { Read(true); }

void TIniFile::Read(bool ansi) {
  FSections.clear();
  QFile file(FFileName);
  // A missing or unreadable file leaves no sections, so every read returns its default.
  if (!file.open(QIODevice::ReadOnly))
    return;
  const QByteArray bytes = file.readAll();
  const QString text = ansi ? DecodeAnsi(bytes) : DecodeIniText(bytes);
  std::vector<std::pair<QString, QString>> *current = nullptr;
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
      continue;
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
      const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
      // A repeated section header, matched without case, adds its entries to the first section of
      // that name instead of starting a second one.
      current = nullptr;
      for (auto &section : FSections)
        if (SameName(section.first, name))
          current = &section.second;
      if (!current) {
        FSections.emplace_back(name, std::vector<std::pair<QString, QString>>());
        current = &FSections.back().second;
      }
      continue;
    }
    if (!current)
      continue;  // a line before the first section belongs nowhere
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
      continue;
    // The key is trimmed but the value is kept as written after the first '=', so "a = b " gives
    // key "a" and value " b ". A repeated key is stored twice, and ReadString returns the first
    // one.
    current->emplace_back(line.left(eq).trimmed(), line.mid(eq + 1));
  }
}

void TIniFile::UpdateFile() const {
  QString text;
  for (const auto &section : FSections) {
    text += QLatin1Char('[') + section.first + QStringLiteral("]\r\n");
    for (const auto &entry : section.second)
      text += entry.first + QLatin1Char('=') + entry.second + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
  }
  TSafeFile file(FFileName);  // a failed write leaves the previous settings as they were
  file.Device().write(text.toUtf8());
  // Commit raises EExportError when writing or replacing fails.
  file.Commit();
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const {
  for (const auto &s : FSections) {
    if (!SameName(s.first, section))
      continue;
    for (const auto &entry : s.second)
      if (SameName(entry.first, key))
        return entry.second;
  }
  return def;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value) {
  for (auto &s : FSections) {
    if (!SameName(s.first, section))
      continue;
    for (auto &entry : s.second) {
      if (SameName(entry.first, key)) {
        entry.second = value;
        return;
      }
    }
    // A new key goes to the end of the first matching section; a missing section is appended after
    // all the others.
    s.second.emplace_back(key, value);
    return;
  }
  FSections.emplace_back(section, std::vector<std::pair<QString, QString>>{{key, value}});
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const {
  const QString text = ReadString(section, key, QString()).trimmed();
  bool ok = false;
  int value = 0;
  // "$1F" and "0x1f" both read as 31, and "12" reads as 12. Text that does not parse, including
  // the empty string returned for a missing key, yields def.
  if (text.startsWith(QLatin1Char('$')))
    value = text.mid(1).toInt(&ok, 16);
  else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    value = text.mid(2).toInt(&ok, 16);
  else
    value = text.toInt(&ok, 10);
  return ok ? value : def;
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value) {
  WriteString(section, key, QString::number(value));
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const {
  // Any non-zero integer reads as true, and unparsable text falls back to def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TIniFile::ReadSectionValues(const QString &section) const {
  QStringList lines;
  for (const auto &s : FSections) {
    if (!SameName(s.first, section))
      continue;
    for (const auto &entry : s.second)
      lines << entry.first + QLatin1Char('=') + entry.second;
  }
  return lines;
}

void TIniFile::EraseSection(const QString &section) {
  // Removes every section of that name, not just the first.
  for (auto it = FSections.begin(); it != FSections.end();) {
    if (SameName(it->first, section))
      it = FSections.erase(it);
    else
      ++it;
  }
}

bool TIniFile::SectionExists(const QString &section) const {
  for (const auto &s : FSections)
    if (SameName(s.first, section))
      return true;
  return false;
}
