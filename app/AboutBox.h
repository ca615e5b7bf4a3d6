#pragma once
// The About box `TAboutBox` (instance "AboutBox"): the program's name, version and maker, and a
// link to the maker's page. Shown modally by the menu "O nás" while the main window is minimised;
// closing it brings the main window back.

#include <QDialog>
#include <QLabel>
#include <memory>

class IMessageBox;
class IUrlOpener;
class QFrame;
class QPushButton;

// The maker's web address, shown in the caption and the link.
inline const char *const MakerAddress = "www.zuduvaro.cz";

// A link label (`TsWebLabel`): bold blue text, red while hovered; a click opens its address. It is a
// focus stop of its own, opened from the keyboard as well. The skins colour it by its property
// "hovered"; without a skin its palette does.
class TWebLabel : public QLabel {
  Q_OBJECT

public:
  static const QColor LinkColour;   // blue
  static const QColor HoverColour;  // red

  TWebLabel(const QString &text, const QUrl &url, IUrlOpener &opener, QWidget *parent = nullptr);
  QUrl Url() const { return FUrl; }
  bool Hovered() const { return FHovered; }
  // Opens the address (a click, Enter or a screen reader's press); notOpened when nothing did.
  void Open();

signals:
  // A click found no browser for the address.
  void notOpened(const QUrl &url);

protected:
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  // A hidden link is not under the mouse: the box may close while the mouse is on it, and the
  // link must not come back red.
  void hideEvent(QHideEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  // Enter, Return or Space on the focused link open it, as a click does.
  void keyPressEvent(QKeyEvent *event) override;

private:
  void SetHovered(bool hovered);

  QUrl FUrl;
  IUrlOpener &FOpener;
  bool FHovered = false;
};

class TAboutBox : public QDialog {
  Q_OBJECT

public:
  // mainWindow is restored when the box closes; opener serves the link (null: the browser);
  // messages tell the user when no browser opens it (null: message boxes over the box).
  explicit TAboutBox(QWidget *mainWindow, std::shared_ptr<IUrlOpener> opener = nullptr,
                     std::shared_ptr<IMessageBox> messages = nullptr);

  // Shows the box modally (it blocks the other windows) and returns at once.
  void ShowModal();
  // "OK": closes the box and restores the main window to its normal state.
  void OKButtonClick();

  QFrame *Panel1 = nullptr;
  QLabel *ProgramIcon = nullptr;
  QLabel *ProductName = nullptr;
  QLabel *Version = nullptr;
  QLabel *Copyright = nullptr;
  QLabel *Comments = nullptr;
  QLabel *SmallIcon = nullptr;
  TWebLabel *WebLabel = nullptr;
  QPushButton *OKButton = nullptr;

  // The box is open: shown by ShowModal and not yet closed (it may be minimised meanwhile).
  bool IsOpen() const { return FOpen; }
  // Shows the open box again as it was shown: not minimised, in front, active.
  void BringBack();

protected:
  // Escape or the window manager's close button end the box like "OK", so the main window never
  // stays minimised behind a closed box.
  void done(int result) override;
  // While the box is open, the main window restored or activated (from the taskbar or the window
  // manager's list) brings the box back: it blocks the main window, so it must never be the one
  // out of sight, whatever the window manager lets the user do with it.
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *FMainWindow;
  bool FOpen = false;
  std::shared_ptr<IUrlOpener> FOpener;
  std::shared_ptr<IMessageBox> FMessages;
};
