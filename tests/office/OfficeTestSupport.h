#pragma once
// What the office writer tests share: a zip reader (minizip's unzip side), a private temporary
// location per test so that scratch folders can be counted, and the exporter helpers of the other
// writer tests.

#include "ExportTestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <minizip/unzip.h>
#include <vector>

// One entry of a zip file as a reader sees it.
struct TZipEntry {
  QString Name;
  int Method = -1;          // 8: deflate
  qint64 CompressedSize = 0;
  qint64 Size = 0;
  int ExtraFieldSize = 0;
  int CommentSize = 0;
  QByteArray Data;
};

struct TZipFile {
  bool Valid = false;
  int CommentSize = 0;
  std::vector<TZipEntry> Entries;

  QStringList Names() const {
    QStringList names;
    for (const TZipEntry &e : Entries)
      names << e.Name;
    return names;
  }
  QByteArray Data(const QString &name) const {
    for (const TZipEntry &e : Entries)
      if (e.Name == name)
        return e.Data;
    return QByteArray("<no entry>");
  }
};

inline TZipFile ReadZip(const QString &fileName) {
  TZipFile zip;
  unzFile uf = unzOpen64(QFile::encodeName(fileName).constData());
  if (!uf)
    return zip;
  unz_global_info64 global;
  if (unzGetGlobalInfo64(uf, &global) != UNZ_OK) {
    unzClose(uf);
    return zip;
  }
  zip.CommentSize = int(global.size_comment);
  zip.Valid = true;
  for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
    unz_file_info64 info;
    char name[1024];
    if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      zip.Valid = false;
      break;
    }
    TZipEntry entry;
    entry.Name = QString::fromUtf8(name);
    entry.Method = int(info.compression_method);
    entry.CompressedSize = qint64(info.compressed_size);
    entry.Size = qint64(info.uncompressed_size);
    entry.ExtraFieldSize = int(info.size_file_extra);
    entry.CommentSize = int(info.size_file_comment);
    if (unzOpenCurrentFile(uf) != UNZ_OK) {
      zip.Valid = false;
      break;
    }
    char buffer[65536];
    int read;
    while ((read = unzReadCurrentFile(uf, buffer, sizeof buffer)) > 0)
      entry.Data.append(buffer, read);
    if (read < 0 || unzCloseCurrentFile(uf) != UNZ_OK)  // the CRC is checked on close
      zip.Valid = false;
    zip.Entries.push_back(entry);
  }
  unzClose(uf);
  return zip;
}

// Points the system's temporary location at a private folder for the lifetime of the object, so
// that a test sees every scratch folder an export leaves behind.
class TTempLocation {
public:
  TTempLocation() : FOld(qgetenv("TMPDIR")) { qputenv("TMPDIR", FDir.path().toLocal8Bit()); }
  ~TTempLocation() {
    if (FOld.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", FOld);
  }
  QString Path() const { return FDir.path(); }
  QStringList Leftovers() const {
    return QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

private:
  QTemporaryDir FDir;
  QByteArray FOld;
};

// The bytes of text from the first occurrence of marker on; empty when marker is missing.
inline QByteArray From(const QByteArray &text, const QByteArray &marker) {
  const qsizetype at = text.indexOf(marker);
  return at < 0 ? QByteArray() : text.mid(at);
}

// The package entries of an OpenDocument file, in order.
inline QStringList ODFEntries() {
  return {"mimetype", "Configurations2/accelerator/current.xml", "content.xml", "META-INF/manifest.xml",
          "meta.xml", "styles.xml"};
}
