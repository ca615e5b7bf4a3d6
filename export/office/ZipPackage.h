#pragma once
// The zip package writer of the office documents: the ODS, ODT and DOCX writers lay their package
// out as ordinary files in a scratch folder, and TBaseArchiveClass turns the folder into one zip
// file, every entry deflated at level 9 by zlib, the container written by minizip.
//
// The scratch folder is private to one export: a uniquely named folder under the system's temporary
// location (mode 0700), created for the package and removed afterwards, also when the export fails
// or the process is ended by a signal; one left by a process that no longer runs is removed by the
// next export. Two exports at once never share it, and nothing outside it is ever deleted. The
// package itself is written through the descriptor of the file layer's exclusive temporary file,
// never by a name someone else could reach.

#include "export/core/ExportError.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TSafeFile;
class TScratchFolder;

enum PrgsType { ptZip = 0, ptUnzip, ptZipStart, ptZipping };

// Adds disk files to a zip archive, one entry each. The archive is opened (created, never
// appended to) by the first AddToZipFile and completed by Close.
class TMiniZip {
public:
  TMiniZip();
  // Closes an archive still open, without reporting: call Close to learn whether it worked.
  ~TMiniZip();
  TMiniZip(const TMiniZip &) = delete;
  TMiniZip &operator=(const TMiniZip &) = delete;

  QString Zipfile() const { return SZipfile; }
  // A different path closes the archive open for the old one first.
  void SetZipfile(const QString &value);
  // Writes the archive through descriptor (open for reading and writing, at its start, which may be
  // sought; it stays open) instead of a file of its own; displayName names it in messages.
  void SetOutput(int descriptor, const QString &displayName);

  // Adds the disk file FileName as the entry FileName_InZip, deflated (or stored as it is). 0 on
  // success; -1 when the file does not exist or cannot be read, the entry name is empty or the
  // archive cannot be opened; otherwise the zip library's result. LastError() then says what went
  // wrong.
  int AddToZipFile(const QString &FileName, const QString &FileName_InZip, bool stored = false);
  // Writes the central directory and closes the archive (an archive without entries is created
  // empty). Raises EExportError when that fails.
  void Close();
  const QString &LastError() const { return FLastError; }
  // The step and the system's errno of the last failure (Write when the archive could not be
  // written, Read when a file could not be read).
  TFileStep LastStep() const { return FLastStep; }
  int LastSystemError() const { return FLastSystemError; }

  // Called with ptZipStart and the file's size before an entry's data, and with ptZipping and the
  // size of each block read.
  std::function<void(TMiniZip *Sender, PrgsType ProgrType, const QString &Filename, qint64 Size)> OnProgress;

private:
  bool OpenArchive();
  int Fail(int result, const QString &message, TFileStep step = TFileStep::Write, int systemError = 0);
  QString ZipResultText(int result);

  void *FzipFile = nullptr;  // minizip's zipFile
  QString SZipfile;
  std::vector<char> buf;
  QString FLastError;
  TFileStep FLastStep = TFileStep::None;
  int FLastSystemError = 0;

public:
  // The descriptor minizip writes through (SetOutput), with the errno of its last failed call.
  struct TDescriptorStream {
    int Fd = -1;
    int Error = 0;
  };

private:
  TDescriptorStream FStream;
};

class TBaseArchiveClass {
public:
  TBaseArchiveClass();
  virtual ~TBaseArchiveClass();
  TBaseArchiveClass(const TBaseArchiveClass &) = delete;
  TBaseArchiveClass &operator=(const TBaseArchiveClass &) = delete;

  // The package file to produce.
  QString FileName() const { return FFileName; }
  void SetFileName(const QString &value) { FFileName = value; }
  // The file Compress writes the package to: set by an export that puts the finished package in
  // place itself (ExportPackageSafely). When none, Compress writes and puts FileName in place itself.
  TSafeFile *PackageOutput() const { return FPackageOutput; }
  void SetPackageOutput(TSafeFile *value) { FPackageOutput = value; }

  // The scratch folder; empty while there is none.
  QString TempPath() const;
  // Removes any scratch folder of this object and creates a fresh, empty one. Raises EExportError
  // when the system's temporary location has no room for it.
  void CreateTempFolder();
  // Makes the folder relative (and its missing parents) inside the scratch folder. Raises
  // EExportError when it cannot, also when the scratch folder itself is gone: it is never made again.
  void MakeTempFolder(const QString &relative);
  // Raises EExportError when the scratch folder was removed by someone else meanwhile.
  void CheckTempFolder() const;
  // Whether there is a scratch folder and it was removed by someone else meanwhile.
  bool TempFolderLost() const;
  // Removes the scratch folder with everything in it; nothing happens when there is none.
  virtual void DeleteTempFolder();
  // When the last removal of a scratch folder left something: a sentence naming it and the reason.
  const QString &TempFolderNotRemoved() const { return FNotRemoved; }

  // Zips the scratch folder into the package and then removes the folder, also when zipping
  // fails. Raises message 34025 when the package's folder is missing and cannot be created, and
  // EExportError naming the entry and the reason when an entry cannot be added.
  void Compress();
  // Whether Compress has written a package since the scratch folder was created.
  bool Compressed() const { return FCompressed; }
  // A file of the scratch folder's top that goes first into the package, stored uncompressed (the
  // "mimetype" of an OpenDocument package, which readers look for at a fixed place); none when empty.
  QString StoredFirstEntry() const { return FStoredFirstEntry; }
  void SetStoredFirstEntry(const QString &value) { FStoredFirstEntry = value; }

private:
  void ZipTo(TSafeFile &package);
  void AddFolder(TMiniZip &zip, const QByteArray &folder, const QByteArray &root);

  QString FFileName;
  TSafeFile *FPackageOutput = nullptr;
  std::unique_ptr<TScratchFolder> FTempDir;
  bool FCompressed = false;
  QString FNotRemoved;
  QString FStoredFirstEntry;
};

// The entries of a folder in the order they go into a package: names compared after conversion to
// upper case, code unit by code unit (so "META-INF" comes before "meta.xml").
bool PackageNameLess(const QString &a, const QString &b);

// Runs one package export so that the package reaches fileName only when it is complete: produce
// runs the export with archive's PackageOutput set to the safe file of fileName. When
// produce raises, an existing file stays as it was and the error propagates. When produce returns
// without a package (an aborted run), nothing is replaced and false is returned. The scratch
// folder is removed in every case; when it cannot be, a failed export's message says so, and after
// a successful one it is told on standard error.
bool ExportPackageSafely(const QString &fileName, TBaseArchiveClass &archive, const std::function<void()> &produce);
