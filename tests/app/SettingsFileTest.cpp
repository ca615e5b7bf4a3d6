// The setting file never blocks the window: a lock left behind (a folder, a lock of someone else)
// and a named pipe in the file's place. Reading and storing give up within about a second, the
// defaults hold, and the user is told once, in Czech.

#include "WindowFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <sys/stat.h>

class SettingsFileTest : public WindowFixture {
protected:
  // A window whose store tells Messages, on the settings file of the fixture.
  std::unique_ptr<Tfrm_main> MakeNoticingWindow() {
    Window.reset();
    TMainWindowServices services;
    services.DrawHost = Host;
    services.Random = std::make_shared<TSeededRandomSource>(1);
    services.SaveDialog = Dialog;
    services.MessageBox = Messages;
    services.Settings = std::make_shared<TAppRegistryStorage>(SettingsFile(), Messages);
    auto window = std::make_unique<Tfrm_main>(services);
    window->show();
    return window;
  }
  QString LockFile() const { return SettingsFile() + QStringLiteral(".lock"); }
  // The user chooses skins (with "Ukládat nastavení do registru" ticked, each is stored).
  void Choose(const QStringList &skins) {
    for (const QString &skin : skins)
      for (QAction *item : Window->SkinItems())
        if (item->objectName() == skin)
          item->trigger();
  }
  QStringList Czech() const { return Messages->Warnings; }
};

TEST_F(SettingsFileTest, ALockLeftBehindGivesUpSoonAndSaysSoOnce) {
  StoreSkin(QStringLiteral("Wood"));
  struct TCase {
    const char *Name;
    std::function<void(const QString &)> Make;
  } cases[] = {
      {"a folder", [](const QString &lock) { ASSERT_TRUE(QDir().mkdir(lock)); }},
      {"a foreign lock of mode 000",
       [](const QString &lock) {
         QFile file(lock);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("99999999\nsomeone\nelsewhere\n");
         file.close();
         ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0), 0);
       }},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Messages->Warnings.clear();
    c.Make(LockFile());
    Window = MakeNoticingWindow();
    EXPECT_EQ(Window->skin.SkinName(), "Wood") << "reading needs no lock";
    ASSERT_TRUE(Window->Save_as_regedit->isChecked());
    Choose({"Steam", "Acryl"});
    EXPECT_EQ(Window->skin.SkinName(), "Acryl") << "the choice holds while the program runs";
    // The store itself, without the window's repainting in a new skin.
    TAppRegistryStorage store(SettingsFile(), Messages);
    QElapsedTimer clock;
    clock.start();
    store.WriteString(Tfrm_main::SkinSettingPath, QStringLiteral("Golden"));
    EXPECT_LT(clock.elapsed(), 1500) << "gave up within about a second";
    ASSERT_EQ(Czech().size(), 2) << "once by the window's store, once by the other one";
    EXPECT_TRUE(Czech()[0].contains(QStringLiteral("nepodařilo uložit"))) << Czech()[0].toStdString();
    EXPECT_TRUE(Czech()[0].contains(QStringLiteral(".lock"))) << Czech()[0].toStdString();
    EXPECT_EQ(StoredSkin(), "Wood") << "the file is as it was";
    QFileInfo(LockFile()).isDir() ? (void)QDir().rmdir(LockFile()) : (void)QFile::remove(LockFile());
  }
  // With the lock gone, storing works again.
  Window = MakeNoticingWindow();
  Messages->Warnings.clear();
  Choose({"Steam"});
  EXPECT_EQ(StoredSkin(), "Steam");
  EXPECT_TRUE(Czech().isEmpty());
}

TEST_F(SettingsFileTest, ANamedPipeAsTheSettingFileNeitherBlocksTheStartNorTheMenu) {
  Window.reset();
  ASSERT_EQ(::mkfifo(QFile::encodeName(SettingsFile()).constData(), 0600), 0);
  Window = MakeNoticingWindow();  // a start that waited in open() would never get here
  EXPECT_EQ(Window->skin.SkinName(), "WLM") << "the defaults";
  EXPECT_FALSE(Window->Save_as_regedit->isChecked());
  ASSERT_EQ(Czech().size(), 1);
  EXPECT_TRUE(Czech()[0].contains(QStringLiteral("nepodařilo načíst"))) << Czech()[0].toStdString();
  Window->Save_as_regedit->trigger();
  Choose({"Steam"});
  EXPECT_EQ(Czech().size(), 1) << "said once";
  TRecordingMessageBox quiet;
  TAppRegistryStorage store(SettingsFile(), std::shared_ptr<IMessageBox>(&quiet, [](IMessageBox *) {}));
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(store.ReadString(Tfrm_main::SkinSettingPath, QStringLiteral("default")), "default");
  store.WriteString(Tfrm_main::SkinSettingPath, QStringLiteral("Golden"));
  EXPECT_LT(clock.elapsed(), 1000) << "neither reading nor storing waits for the pipe";
  EXPECT_EQ(quiet.Warnings.size(), 1);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(SettingsFile()).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left as it was";
}

TEST_F(SettingsFileTest, TheStoredFileIsWhatQSettingsReads) {
  Window = MakeNoticingWindow();
  Window->Save_as_regedit->trigger();
  Choose({"Steam"});
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  EXPECT_EQ(settings.value(QStringLiteral("Nastavení/Vzhled")).toString(), "Steam");
  Window->Save_as_regedit->trigger();
  EXPECT_EQ(StoredSkin(), QString());
  EXPECT_TRUE(Czech().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(LockFile()));
}
