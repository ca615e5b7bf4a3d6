#pragma once
// The settings store `AppRegedit`: one string value addressed by a path such as "Nastavení\Vzhled"
// (subkey "Nastavení", value "Vzhled"). The program keeps it under the organisation "ZUDUVaro"
// (HKEY_CURRENT_USER\Software\ZUDUVaro on Windows; on Linux the INI file ZUDUVaro.conf of the
// user's configuration folder, in QSettings' layout); tests give it a file of their own.
//
// Reading and storing never block the window: the file is read without waiting (a named pipe or a
// device in its place is refused at once), and written through the file layer under the lock
// QSettings uses (ZUDUVaro.conf.lock), which is given up after half a second when someone else
// holds it or left it behind. When the setting cannot be read the defaults hold; when it cannot be
// stored, nothing else changes. The user is told once, in Czech, through the message boxes.

#include <QString>
#include <memory>

class IMessageBox;
class QSettings;

class ISettingsStore {
public:
  virtual ~ISettingsStore() = default;
  virtual QString ReadString(const QString &path, const QString &defaultValue = QString()) = 0;
  virtual void WriteString(const QString &path, const QString &value) = 0;
  virtual void DeleteValue(const QString &path) = 0;
};

class TAppRegistryStorage : public ISettingsStore {
public:
  // The user's settings of the organisation "ZUDUVaro". Notices go to messages (message boxes of
  // their own when none is given).
  explicit TAppRegistryStorage(std::shared_ptr<IMessageBox> messages = nullptr);
  // A settings file of its own (INI format), for tests.
  explicit TAppRegistryStorage(const QString &iniFile, std::shared_ptr<IMessageBox> messages = nullptr);
  ~TAppRegistryStorage() override;

  QString ReadString(const QString &path, const QString &defaultValue = QString()) override;
  void WriteString(const QString &path, const QString &value) override;
  void DeleteValue(const QString &path) override;

  const QString &FileName() const { return FFileName; }

private:
  // Applies change (a value set or removed) to the stored settings; false with a notice when they
  // cannot be stored.
  void Store(const QString &key, const QString *value);
  void Notice(bool reading, const QString &reason);

  QString FFileName;
  std::shared_ptr<IMessageBox> FMessages;
  bool FNoticed = false;
  std::unique_ptr<QSettings> FSettings;  // the registry (Windows)
};
