// The stored tables on file systems that refuse: a store folder that turned read-only or filled
// up is told once and costs nothing stored before; a damaged file that cannot be moved aside stays
// as it is and its game is not stored over it; a file the user may not read is moved aside. Run in
// a private user and mount namespace, as the other fault tests.

#include "FaultSupport.h"
#include "WindowFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QByteArray ReadAll(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

class TicketStoreFaultTest : public WindowFixture {
protected:
  // The windows made from now on keep their tables in folder.
  void StoreIn(const QString &folder) {
    Customize = [folder](TMainWindowServices &services) { services.Tickets = std::make_shared<TTicketStore>(folder); };
    Restart();
  }
  void Generate(TGame game, int fields) {
    Tframe_ball &f = Frame(game);
    f.keno_pocet_poli->Editor()->setText(QString::number(fields));
    emit f.keno_pocet_poli->textEditedByUser(QString::number(fields));
    f.btn_generate->click();
    Window->Tickets().Flush();
  }
};

TEST_F(TicketStoreFaultTest, AStoreFolderThatTurnedReadOnlyIsToldOnceAndKeepsWhatItHeld) {
  TDisk disk(1024 * 1024);
  StoreIn(disk.Path());
  Generate(TGame::Keno, 3);
  const QVector<QStringList> stored = Page(TGame::Keno)._sg().Rows();
  const QString keno = Window->Tickets().FileName(TGame::Keno);
  const QByteArray bytes = ReadAll(keno);
  Window.reset();

  disk.Remount(true);
  Window = MakeWindow();
  EXPECT_EQ(Page(TGame::Keno)._sg().Rows(), stored) << "reading still works";
  EXPECT_TRUE(Messages->Warnings.isEmpty());
  Generate(TGame::Keno, 2);
  Generate(TGame::Sportka, 1);
  ASSERT_EQ(Messages->Warnings.size(), 1);
  EXPECT_TRUE(Messages->Warnings[0].startsWith(
      QStringLiteral("Soubor „%1“ nelze vytvořit, protože disk, na kterém leží, je přístupný jen pro čtení.").arg(keno)))
      << Messages->Warnings[0].toStdString();
  EXPECT_EQ(Page(TGame::Keno)._sg().FieldCount(), 5) << "the window works on";
  EXPECT_EQ(ReadAll(keno), bytes) << "nothing stored before is lost";
  Window.reset();
  disk.Remount(false);
}

TEST_F(TicketStoreFaultTest, AFullDiskIsToldOnceAndTheStoredTableStaysWhole) {
  TDisk disk(64 * 1024);
  StoreIn(disk.Path());
  Generate(TGame::Sportka, 5);
  const QString sportka = Window->Tickets().FileName(TGame::Sportka);
  const QByteArray bytes = ReadAll(sportka);
  {
    QFile filler(disk.File("filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
  }
  Generate(TGame::Sportka, 100);
  ASSERT_EQ(Messages->Warnings.size(), 1);
  EXPECT_TRUE(Messages->Warnings[0].contains(QStringLiteral("na disku není dost volného místa")))
      << Messages->Warnings[0].toStdString();
  EXPECT_EQ(ReadAll(sportka), bytes);
  EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList({"filler", "sportka.xml"}));
  // Room again: the table is stored, and a later failure would be told again.
  QFile::remove(disk.File("filler"));
  Generate(TGame::Sportka, 1);
  EXPECT_EQ(Window->Tickets().Load(TGame::Sportka).Fields.size(), 106);
}

TEST_F(TicketStoreFaultTest, ADamagedFileThatCannotBeMovedAsideStaysAndIsNotStoredOver) {
  TDisk disk(1024 * 1024);
  StoreIn(disk.Path());
  Generate(TGame::Keno, 3);
  Window.reset();
  const QString keno = QDir(disk.Path()).filePath("keno.xml");
  QFile file(keno);
  ASSERT_TRUE(file.resize(file.size() / 2));
  const QByteArray damaged = ReadAll(keno);

  disk.Remount(true);
  Window = MakeWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(Messages->Warnings.size(), 1);
  EXPECT_TRUE(Messages->Warnings[0].contains(
      QStringLiteral("Soubor se nepodařilo odložit stranou, protože disk, na kterém leží, je přístupný jen pro čtení; "
                     "zůstává proto, jak je, a tabulka hry Keno se do něj tentokrát ukládat nebude.")))
      << Messages->Warnings[0].toStdString();
  EXPECT_TRUE(Window->Tickets().Blocked(TGame::Keno));
  disk.Remount(false);
  Generate(TGame::Keno, 2);
  EXPECT_EQ(ReadAll(keno), damaged) << "never written over";
  EXPECT_EQ(Messages->Warnings.size(), 1);
}

TEST_F(TicketStoreFaultTest, AFileTheUserMayNotReadIsMovedAside) {
  TDisk disk(1024 * 1024);
  StoreIn(disk.Path());
  Generate(TGame::Kostky, 2);
  Window.reset();
  const QString kostky = QDir(disk.Path()).filePath("kostky.xml");
  const QByteArray bytes = ReadAll(kostky);
  ASSERT_TRUE(QFile::setPermissions(kostky, {}));
  {
    TOrdinaryUser user;
    Window = MakeWindow();
  }
  QCoreApplication::processEvents();
  ASSERT_EQ(Messages->Warnings.size(), 1);
  const QString kept = QDir(disk.Path()).filePath("kostky-poskozeny-1.xml");
  EXPECT_TRUE(Messages->Warnings[0].contains(QStringLiteral("ke čtení souboru nemáte oprávnění"))) << Messages->Warnings[0].toStdString();
  EXPECT_TRUE(Messages->Warnings[0].contains(kept));
  EXPECT_EQ(ReadAll(kept), bytes) << "kept as it was";
}
