#pragma once
// The zip package writer of the office documents: the ODS, ODT and DOCX writers lay their package
// out as ordinary files in a scratch folder, and TBaseArchiveClass turns the folder into one zip
// file, every entry deflated at level 9 by zlib, the container written by minizip.
//
// The scratch folder is private to one export: a uniquely named folder under the system's temporary
// location, created for the package and removed afterwards, also when the export fails. Two exports
// at once never share it, and nothing outside it is ever deleted.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTemporaryDir;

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

  // Adds the disk file FileName as the entry FileName_InZip. 0 on success; -1 when the file does not
  // exist or cannot be read, the entry name is empty or the archive cannot be opened; otherwise the
  // zip library's result. LastError() then says what went wrong.
  int AddToZipFile(const QString &FileName, const QString &FileName_InZip);
  // Writes the central directory and closes the archive (an archive without entries is created
  // empty). Raises EExportError when that fails.
  void Close();
  const QString &LastError() const { return FLastError; }

  // Called with ptZipStart and the file's size before an entry's data, and with ptZipping and the
  // size of each block read.
  std::function<void(TMiniZip *Sender, PrgsType ProgrType, const QString &Filename, qint64 Size)> OnProgress;

private:
  bool OpenArchive();
  int Fail(int result, const QString &message);

  void *FzipFile = nullptr;  // minizip's zipFile
  QString SZipfile;
  std::vector<char> buf;
  QString FLastError;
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
  // The file Compress actually writes: set by an export that moves the finished package to
  // FileName itself (ReplaceFileSafely). When empty, Compress replaces FileName safely on its own.
  QString PackageTarget() const { return FPackageTarget; }
  void SetPackageTarget(const QString &value) { FPackageTarget = value; }

  // The scratch folder; empty while there is none.
  QString TempPath() const;
  // Removes any scratch folder of this object and creates a fresh, empty one. Raises EExportError
  // when the system's temporary location has no room for it.
  void CreateTempFolder();
  // Removes the scratch folder with everything in it; nothing happens when there is none.
  virtual void DeleteTempFolder();

  // Zips the scratch folder into the package and then removes the folder, also when zipping
  // fails. Raises message 34025 when the package's folder is missing and cannot be created, and
  // EExportError naming the entry and the reason when an entry cannot be added.
  void Compress();
  // Whether Compress has written a package since the scratch folder was created.
  bool Compressed() const { return FCompressed; }

private:
  void ZipTo(const QString &zipFileName);
  void AddFolder(TMiniZip &zip, const QString &folder, const QString &root);

  QString FFileName;
  QString FPackageTarget;
  std::unique_ptr<QTemporaryDir> FTempDir;
  bool FCompressed = false;
};

// The entries of a folder in the order they go into a package: names compared after conversion to
// upper case, code unit by code unit (so "META-INF" comes before "meta.xml").
bool PackageNameLess(const QString &a, const QString &b);

// Runs one package export so that the package reaches fileName only when it is complete: produce
// runs the export with archive's PackageTarget pointing at a temporary file beside fileName. When
// produce raises, an existing file stays as it was and the error propagates. When produce returns
// without a package (an aborted run), nothing is replaced and false is returned. The scratch
// folder is removed in every case.
bool ExportPackageSafely(const QString &fileName, TBaseArchiveClass &archive, const std::function<void()> &produce);
