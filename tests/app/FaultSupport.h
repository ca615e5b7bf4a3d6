#pragma once
// Real faults of the file system for the window's tests: small tmpfs file systems (full, or
// read-only), folders with chosen permissions, and a process that has given up the privileges that
// let root read and write anywhere. They need a private user and mount namespace: ctest runs them
// under `unshare --mount --map-root-user`.

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

// A tmpfs file system of a chosen size, unmounted again at the end.
class TDisk {
public:
  explicit TDisk(qint64 size, bool readOnly = false) {
    EXPECT_TRUE(FFolder.isValid());
    const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0777";
    FMounted = ::mount("tmpfs", QFile::encodeName(Path()).constData(), "tmpfs", readOnly ? MS_RDONLY : 0,
                       options.constData()) == 0;
    if (!FMounted)
      ADD_FAILURE() << "cannot mount a tmpfs (" << std::strerror(errno)
                    << "); run the tests in a mount namespace: unshare --mount --map-root-user";
  }
  ~TDisk() {
    if (FMounted)
      ::umount2(QFile::encodeName(Path()).constData(), MNT_DETACH);
  }
  // Mounts it again read-only (or writable), keeping what it holds.
  void Remount(bool readOnly) {
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(Path()).constData(), "tmpfs",
                      MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr),
              0)
        << std::strerror(errno);
  }
  QString Path() const { return FFolder.path(); }
  QString File(const QString &name) const { return FFolder.filePath(name); }

private:
  QTemporaryDir FFolder;
  bool FMounted = false;
};

// While it lives, the process is an ordinary owner: the capabilities that let root read, write and
// enter any folder are out of its effective set (they stay permitted and come back afterwards).
class TOrdinaryUser {
public:
  TOrdinaryUser() {
    Get();
    FSaved[0] = FData[0];
    FSaved[1] = FData[1];
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      FData[cap / 32].effective &= ~(1u << (cap % 32));
    Set();
  }
  ~TOrdinaryUser() {
    FData[0] = FSaved[0];
    FData[1] = FSaved[1];
    Set();
  }

private:
  void Get() { ASSERT_EQ(::syscall(SYS_capget, &FHeader, FData), 0) << std::strerror(errno); }
  void Set() { ASSERT_EQ(::syscall(SYS_capset, &FHeader, FData), 0) << std::strerror(errno); }

  __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct FData[2]{};
  __user_cap_data_struct FSaved[2]{};
};

// A folder with the given permission bits until the end.
class TFolderMode {
public:
  TFolderMode(const QString &folder, QFile::Permissions permissions) : FFolder(folder) {
    FOld = QFile::permissions(folder);
    EXPECT_TRUE(QFile::setPermissions(folder, permissions));
  }
  ~TFolderMode() { QFile::setPermissions(FFolder, FOld); }

private:
  QString FFolder;
  QFile::Permissions FOld;
};
