// skin-preview: shows the program's own main window and About box in each skin, as a user meets
// them, and saves one picture per skin:
//
//   skin-preview <outdir> [--scale=F] [skin ...]  ->  <outdir>/skin_WLM.png, skin_Acryl.png, ...
//
// The picture holds the Keno page after a run of 15 fields with ten numbers (the table scrolled to
// its last row under the fixed caption row, "Generovat" disabled, the table holding the focus),
// the selection band, an export button and an enabled "Generovat" each with the focus, the speed
// list dropped down with "rychlé" chosen, the menus "Nastavení" and "Vzhled" as F10 opens them, the
// About box as it opens, with the focus on its link and with the link hovered, and the link's
// tooltip. --scale sets the scale
// factor (QT_SCALE_FACTOR), so the bold faces and focus marks can be seen at 1.5 or 2 as well.
// Nothing waits, asks or opens anything; it needs no screen (QT_QPA_PLATFORM=offscreen is set when
// nothing else is).

#include "AboutBox.h"
#include "AppFonts.h"
#include "DesktopServices.h"
#include "FieldCountEdit.h"
#include "FrameBall.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "SaveDialog.h"
#include "SettingsStore.h"
#include "TicketGrid.h"
#include "actions/TicketStore.h"
#include "games/DrawHost.h"
#include "games/GamePage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolTip>

#include <cstdio>
#include <cstring>

namespace {

class TCancelledSaveDialog : public ISaveDialog {
public:
  std::optional<QString> Execute(const QString &, const QString &, int) override { return std::nullopt; }
};

class TIgnoredUrlOpener : public IUrlOpener {
public:
  bool OpenUrl(const QUrl &) override { return true; }
};

void Settle() {
  for (int i = 0; i < 3; ++i)
    QApplication::processEvents();
}

// A picture of the widget as its window shows it (with what lies behind a transparent panel).
QPixmap InWindow(QWidget *shown) {
  QWidget *window = shown->window();
  return window->grab(QRect(shown->mapTo(window, QPoint()), shown->size()));
}

// A picture of the widget with the focus on `focus` (which must be inside it).
QPixmap WithFocus(QWidget *shown, QWidget *focus) {
  focus->setFocus(Qt::TabFocusReason);
  Settle();
  return InWindow(shown);
}

// Two pictures in one, side by side or one below the other, on grey.
QPixmap Join(const QPixmap &first, const QPixmap &second, bool beside) {
  const qreal ratio = first.devicePixelRatio();
  const QSize a = first.size(), b = second.size();
  const int gap = int(6 * ratio);
  QPixmap joined(beside ? QSize(a.width() + gap + b.width(), qMax(a.height(), b.height()))
                        : QSize(qMax(a.width(), b.width()), a.height() + b.height()));
  joined.fill(QColor(128, 128, 128));
  QPainter painter(&joined);
  QPixmap p = first, q = second;
  p.setDevicePixelRatio(1);
  q.setDevicePixelRatio(1);
  painter.drawPixmap(0, 0, p);
  painter.drawPixmap(beside ? a.width() + gap : 0, beside ? 0 : a.height(), q);
  painter.end();
  joined.setDevicePixelRatio(ratio);
  return joined;
}
QPixmap Beside(const QPixmap &left, const QPixmap &right) { return Join(left, right, true); }
QPixmap Below(const QPixmap &top, const QPixmap &bottom) { return Join(top, bottom, false); }

// The sheet: pictures in columns, each with a thin frame, on grey.
class TSheet {
public:
  void Column(const QList<QPixmap> &pictures) { FColumns << pictures; }

  QImage Render(qreal scale) const {
    const int gap = int(12 * scale);
    int width = gap, height = 0;
    for (const QList<QPixmap> &column : FColumns) {
      int w = 0, h = gap;
      for (const QPixmap &p : column) {
        w = qMax(w, p.width());
        h += p.height() + gap;
      }
      width += w + gap;
      height = qMax(height, h);
    }
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    int x = gap;
    for (const QList<QPixmap> &column : FColumns) {
      int y = gap, w = 0;
      for (QPixmap p : column) {
        p.setDevicePixelRatio(1);  // placed pixel for pixel
        painter.drawPixmap(x, y, p);
        painter.setPen(QColor(0, 0, 0, 120));
        painter.drawRect(QRect(x - 1, y - 1, p.width() + 1, p.height() + 1));
        y += p.height() + gap;
        w = qMax(w, p.width());
      }
      x += w + gap;
    }
    return sheet;
  }

private:
  QList<QList<QPixmap>> FColumns;
};

void SavePreview(const QString &skin, const QString &folder, qreal scale) {
  QTemporaryDir settingsDir;
  TMainWindowServices services;
  services.DrawHost = std::make_shared<TNoWaitDrawHost>();
  services.Random = std::make_shared<TSeededRandomSource>(20240611);
  services.SaveDialog = std::make_shared<TCancelledSaveDialog>();
  services.MessageBox = std::make_shared<TSilentMessageBox>();
  services.Settings =
      std::make_shared<TAppRegistryStorage>(settingsDir.filePath(QStringLiteral("settings.ini")));
  // The preview's tables are its own, never the user's.
  services.Tickets = std::make_shared<TTicketStore>(settingsDir.filePath(QStringLiteral("tickets")));
  Tfrm_main window(services);
  TAboutBox about(&window, std::make_shared<TIgnoredUrlOpener>(), services.MessageBox);
  window.SetAboutBox(&about);
  window.show();
  window.ChooseSkin(skin);

  // A run of 15 fields with ten numbers on the Keno page, as typed and pressed by the user.
  Tframe_ball *keno = window.Frame(TGame::Keno);
  window.pc->setCurrentIndex(0);
  keno->keno_pocet_cisel->setValue(10);
  keno->keno_pocet_poli->Editor()->setText(QStringLiteral("15"));
  emit keno->keno_pocet_poli->textEditedByUser(QStringLiteral("15"));
  keno->btn_generate->click();
  Settle();

  const QPixmap page = WithFocus(&window, keno->_sg);
  const QPixmap band = WithFocus(keno->pn_vyber, keno->keno_pocet_poli);
  const QPixmap speed = WithFocus(keno->pn_vyber, keno->cb_rychlost);
  const QPixmap exportButton = WithFocus(keno->pn_export, keno->btn_ods);
  keno->keno_pocet_poli->Editor()->setText(QStringLiteral("5"));
  emit keno->keno_pocet_poli->textEditedByUser(QStringLiteral("5"));
  const QPixmap generate = WithFocus(keno->pn_btn, keno->btn_generate);
  keno->keno_pocet_poli->setFocus();
  const QPixmap generateEnabled = InWindow(keno->pn_btn);

  // The speed list open with "rychlé" chosen: the box and the list dropped down below it.
  keno->cb_rychlost->setCurrentIndex(2);
  keno->cb_rychlost->setFocus(Qt::TabFocusReason);
  keno->cb_rychlost->showPopup();
  Settle();
  const QPixmap speedList = Below(keno->cb_rychlost->grab(), keno->cb_rychlost->view()->window()->grab());
  keno->cb_rychlost->hidePopup();

  // The menu "Nastavení" as F10 opens it, with its mnemonics, and "Vzhled" beside it.
  window.menuBar()->setActiveAction(window.Nastaveni->menuAction());
  Settle();
  window.Nastaveni->setActiveAction(window.Vzhled->menuAction());
  window.Vzhled->popup(window.Nastaveni->mapToGlobal(QPoint(window.Nastaveni->width(), 0)));
  Settle();
  const QPixmap menus = Beside(window.Nastaveni->grab(), window.Vzhled->grab());
  window.Vzhled->hide();
  window.Nastaveni->hide();
  window.menuBar()->setActiveAction(nullptr);

  about.ShowModal();
  Settle();
  const QPixmap aboutBox = about.grab();
  const QPixmap aboutLinkFocus = WithFocus(&about, about.WebLabel);
  about.OKButton->setFocus(Qt::TabFocusReason);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(about.WebLabel, &enter);
  Settle();
  const QPixmap aboutHovered = about.grab();
  QToolTip::showText(about.WebLabel->mapToGlobal(QPoint(10, 30)), about.WebLabel->toolTip(),
                     about.WebLabel);
  Settle();
  QPixmap tooltip;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible())
      tooltip = w->grab();
  QToolTip::hideText();
  about.OKButtonClick();

  TSheet sheet;
  sheet.Column({page});
  sheet.Column({band, speed, exportButton, generate, generateEnabled, Beside(speedList, menus)});
  QList<QPixmap> aboutColumn = {aboutBox, aboutLinkFocus, aboutHovered};
  if (!tooltip.isNull())
    aboutColumn << tooltip;
  sheet.Column(aboutColumn);

  const QString path = QDir(folder).filePath(
      scale == 1 ? QStringLiteral("skin_%1.png").arg(skin)
                 : QStringLiteral("skin_%1@%2x.png").arg(skin).arg(scale));
  sheet.Render(scale).save(path);
  QTextStream(stdout) << path << Qt::endl;
}

}  // namespace

int main(int argc, char **argv) {
  QStringList skins;
  QString folder;
  qreal scale = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--scale=", 8) == 0)
      scale = QString::fromLocal8Bit(argv[i] + 8).toDouble();
    else if (folder.isEmpty())
      folder = QString::fromLocal8Bit(argv[i]);
    else
      skins << QString::fromLocal8Bit(argv[i]);
  }
  if (folder.isEmpty() || scale <= 0) {
    std::fprintf(stderr, "usage: skin-preview <outdir> [--scale=F] [skin ...]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
  QApplication app(argc, argv);
  LoadWindowFonts();
  QApplication::setFont(TahomaFont(11));
  QDir().mkpath(folder);
  if (skins.isEmpty())
    skins = TSkinManager::SkinNames();
  for (const QString &skin : skins)
    SavePreview(skin, folder, scale);
  return 0;
}
