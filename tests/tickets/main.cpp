// The ticket files and the store of the window's tables, without a window. A core application
// lets the store tell its reports; the user's data folder is the test's own.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  QTemporaryDir home;
  if (!home.isValid())
    return 1;
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("ZUDUVaro"));
  QCoreApplication::setApplicationName(QStringLiteral("ZUDUVaro"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
