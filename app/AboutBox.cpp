/*
 * Builds the About box and its link label by hand at fixed pixel positions, then keeps the box and
 * the main window in step. TWebLabel recolours itself through SetHovered on enter, leave and hide,
 * and passes clicks and keys to Open. Open asks the shared IUrlOpener and emits notOpened when
 * that fails, and the box turns that signal into a warning through its IMessageBox. ShowModal sets
 * FOpen. While FOpen holds, the filter on the main window queues BringBack. done clears FOpen
 * before restoring the main window, so every way of closing ends the filter's work.
 */
#include "AboutBox.h"

#include "Accessibility.h"
#include "AppFonts.h"
#include "DesktopServices.h"
#include "MessageBoxes.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

const QColor TWebLabel::LinkColour(0, 0, 255);
const QColor TWebLabel::HoverColour(255, 0, 0);

// The opener is held by reference, so whoever passes it must keep it alive for as long as the
// label can be clicked or pressed.
TWebLabel::TWebLabel(const QString &text, const QUrl &url, IUrlOpener &opener, QWidget *parent)
    : QLabel(text, parent), FUrl(url), FOpener(opener) {
  setObjectName(QStringLiteral("WebLabel"));
  setFont(TahomaFont(19, true));
  setCursor(Qt::PointingHandCursor);
  setToolTip(url.toString());
  // Tab and click both give the label focus, which keyPressEvent needs to open the link from the
  // keyboard.
  setFocusPolicy(Qt::StrongFocus);
  SetHovered(false);
}

void TWebLabel::enterEvent(QEnterEvent *event) {
  SetHovered(true);
  QLabel::enterEvent(event);
}

void TWebLabel::leaveEvent(QEvent *event) {
  SetHovered(false);
  QLabel::leaveEvent(event);
}

void TWebLabel::hideEvent(QHideEvent *event) {
  SetHovered(false);
  QLabel::hideEvent(event);
}

// The base handler runs first. The link opens only when the left button is released inside the
// label, so a press that is dragged off the label opens nothing.
void TWebLabel::mouseReleaseEvent(QMouseEvent *event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    Open();
}

void TWebLabel::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // Any modifier other than the keypad flag, which keypad Enter carries, leaves the key to
      // QLabel, so Ctrl+Enter and the like do not open the link.
      if ((event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier)
        break;
      // Accepting and returning keeps the key away from the dialog, where Enter would press the
      // default OK button and close the box.
      event->accept();
      Open();
      return;
    default:
      break;
  }
  QLabel::keyPressEvent(event);
}

void TWebLabel::Open() {
  // A false result from OpenUrl is the only failure signal. The label shows nothing itself and
  // leaves the message to whatever connects to notOpened.
  if (!FOpener.OpenUrl(FUrl))
    emit notOpened(FUrl);
}

void TWebLabel::SetHovered(bool hovered) {
  FHovered = hovered;
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, hovered ? HoverColour : LinkColour);
  setPalette(pal);
  // The skin's rules read the property: polish again so they see its new value. (No style sheet
  // of the label's own: it would colour the label's tooltip too.)
  setProperty("hovered", hovered);
  style()->unpolish(this);
  style()->polish(this);
  update();
}

namespace {
// Scales the resource image to fit a size-by-size square, keeping its proportions, and centres it
// in a new child label. A missing resource gives an empty pixmap and so a blank label.
QLabel *PictureLabel(const QString &resource, int size, QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setPixmap(QPixmap(resource).scaled(size, size, Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation));
  label->setAlignment(Qt::AlignCenter);
  return label;
}
}  // namespace

// QDialog gets no parent, so the box is a top-level window of its own. The main window is only
// watched and later restored through FMainWindow.
TAboutBox::TAboutBox(QWidget *mainWindow, std::shared_ptr<IUrlOpener> opener,
                     std::shared_ptr<IMessageBox> messages)
    // A tool window's frame with the close button alone. Window managers that follow the hints
    // (the window type, the Motif functions, the fixed size) offer no minimise or maximise button.
    : QDialog(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint),
      FMainWindow(mainWindow),
      FOpener(opener ? std::move(opener) : std::make_shared<TDesktopUrlOpener>()),
      FMessages(messages ? std::move(messages) : std::make_shared<TQtMessageBox>(this)) {
  const QString address = QString::fromLatin1(MakerAddress);
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("Výrobce - ") + address);
  setWindowIcon(QIcon(QStringLiteral(":/img/zuduvaro.png")));
  // The font is built here but applied only at the end by SetFontThroughout, once every child
  // exists. The link's Tahoma and the product name's bold face survive because setFont marks those
  // labels WA_SetFont.
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  // Every child below is placed in absolute pixels inside this frame. Panel1 keeps 8 px margins on
  // both sides: 8 + 232 + 8 = 248.
  setFixedSize(248, 207);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(8, 8, 232, 158);

  ProgramIcon = PictureLabel(QStringLiteral(":/img/zuduvaro48.png"), 48, Panel1);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setGeometry(8, 8, 48, 48);

  QFont bold = font;
  bold.setBold(true);
  ProductName = new QLabel(QStringLiteral("ZUDUVaro"), Panel1);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  ProductName->setFont(bold);
  ProductName->setGeometry(68, 12, 156, 16);
  Version = new QLabel(QStringLiteral("Verze 1.1 - Dororede"), Panel1);
  Version->setObjectName(QStringLiteral("Version"));
  Version->setGeometry(68, 34, 156, 16);
  Copyright = new QLabel(QStringLiteral("Výrobce: ZUDUVaro, ") + address, Panel1);
  Copyright->setObjectName(QStringLiteral("Copyright"));
  Copyright->setGeometry(8, 68, 216, 16);
  Comments = new QLabel(QStringLiteral("VORNA generátor čísel"), Panel1);
  Comments->setObjectName(QStringLiteral("Comments"));
  Comments->setGeometry(8, 88, 216, 16);

  SmallIcon = PictureLabel(QStringLiteral(":/img/zuduvaro32.png"), 32, Panel1);
  SmallIcon->setObjectName(QStringLiteral("SmallIcon"));
  SmallIcon->setGeometry(8, 116, 32, 32);
  WebLabel = new TWebLabel(address,
                           QUrl(QStringLiteral("https://%1/ZUDUVaro-Dororede").arg(address)),
                           *FOpener, Panel1);
  WebLabel->setGeometry(46, 118, 182, 28);
  // The box is the connection's context, so no warning is shown through FMessages once the box is
  // destroyed.
  connect(WebLabel, &TWebLabel::notOpened, this,
          [this](const QUrl &url) { FMessages->ShowWarning(PageNotOpenedText(url)); });

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(86, 174, 75, 25);
  // As the default button, OK takes Enter anywhere in the box unless the focused widget keeps the
  // key, as the link does.
  OKButton->setDefault(true);
  OKButton->setAutoDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

  InstallAccessibility();
  SetAccessible(Panel1, "O programu", QAccessible::Grouping);
  SetAccessible(ProgramIcon, "Ikona programu ZUDUVaro");
  SetAccessible(SmallIcon, "Logo výrobce");
  WebLabel->setAccessibleName(address);
  WebLabel->setAccessibleDescription(QStringLiteral("Otevře stránku výrobce ve webovém prohlížeči"));
  SetFontThroughout(this, font);
  // The filter is installed once per box and never removed. It acts only while FOpen is true.
  if (FMainWindow)
    FMainWindow->installEventFilter(this);
}

void TAboutBox::ShowModal() {
  // Modality is set before show because Qt applies it when the window is shown.
  setWindowModality(Qt::ApplicationModal);
  // Centres the box on the primary screen's available area. On an area of 0..1919 by 0..1039, the
  // centre is (959, 519), so the box's top-left goes to (959 - 124, 519 - 103) = (835, 416). With
  // no screen, the box stays where the window system puts it.
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  FOpen = true;
  // Clears a minimised state left from an earlier showing and keeps the other state bits.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  // Focus starts on OK, so Enter or Space closes the box at once.
  OKButton->setFocus();
}

void TAboutBox::BringBack() {
  // BringBack arrives queued from the filter and may run after the box has closed. FOpen keeps it
  // from showing a closed box again.
  if (!FOpen)
    return;
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event) {
  if (watched == FMainWindow && FOpen) {
    // A WindowStateChange also arrives when the main window is minimised. isMinimized rules that
    // case out, so only leaving the minimised state counts.
    const bool restored = event->type() == QEvent::WindowStateChange && !FMainWindow->isMinimized();
    const bool activated = event->type() == QEvent::WindowActivate;
    // After the window system has finished with the main window.
    if (restored || activated)
      QMetaObject::invokeMethod(this, &TAboutBox::BringBack, Qt::QueuedConnection);
  }
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::OKButtonClick() { done(QDialog::Accepted); }

void TAboutBox::done(int result) {
  // FOpen goes false before the base done hides the box, so a BringBack already queued by the
  // filter cannot show the box again.
  FOpen = false;
  QDialog::done(result);
  if (FMainWindow) {
    // showNormal takes the main window out of the minimised state it was in while the box was up,
    // and activateWindow gives it focus back.
    FMainWindow->showNormal();
    FMainWindow->activateWindow();
  }
}
