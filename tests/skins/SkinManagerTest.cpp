// The skin manager: names, fallback to "WLM", and that every skin's style sheet parses, styles the
// window's parts without touching the ball numbers, and stays readable.

#include "SkinManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Test names and messages show skin names as text.
void PrintTo(const QString &text, std::ostream *os)
{
  *os << text.toStdString();
}

namespace {

// The order counts as well as the names: SkinNames() must equal this list exactly, with WLM first.
// The list also supplies the parameters of every SkinTest case.
const QStringList NineSkins = {"WLM",    "Acryl",     "BluePlastic", "Elegant", "Golden",
                               "Heroes", "LikeOpera", "Steam",       "Wood"};
// The label colour the window gives to ball numbers. The mock sets it on BallNumber's palette, and
// a skin must leave it as it is.
const QColor BallNumberColour(43, 53, 77);

// Collects what Qt reports about style sheets while a skin is applied and drawn.
class TStyleSheetWarnings {
public:
  // The message list is static and shared by every instance, so it is cleared here to drop what an
  // earlier test collected. The destructor restores the previous handler. While this object lives,
  // messages that are not about style sheets are not passed on to that handler; they are dropped.
  TStyleSheetWarnings() { FPrevious = qInstallMessageHandler(&TStyleSheetWarnings::Handler); Messages().clear(); }
  ~TStyleSheetWarnings() { qInstallMessageHandler(FPrevious); }
  static QStringList &Messages()
  {
    // A function-local static, because Handler is a static callback with no object to hold the
    // list.
    static QStringList messages;
    return messages;
  }

private:
  static void Handler(QtMsgType, const QMessageLogContext &, const QString &message)
  {
    // Matches "parse", "style sheet", "stylesheet" and "Unknown property" in any case.
    static const QRegularExpression aboutSheets(QStringLiteral("parse|style ?sheet|Unknown property"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (message.contains(aboutSheets))
      Messages() << message;
  }
  // The handler that was installed before this one; the destructor puts it back.
  QtMessageHandler FPrevious;
};

// A window with every part the skins style, named as the program names them.
struct TMockWindow {
  // Window, Message and About own the three top-level widgets. Every other widget is created with
  // a parent among them and is deleted with it.
  std::unique_ptr<QMainWindow> Window;
  std::unique_ptr<QMessageBox> Message;
  std::unique_ptr<QDialog> About;
  // Does not own the label; it points into the pn_ball frame and is valid only while Window lives.
  QLabel *BallNumber = nullptr;

  // Object names match the program's, so that #name selectors in a skin's sheet apply here as they
  // do in the program.
  TMockWindow()
  {
    Window = std::make_unique<QMainWindow>();
    Window->setObjectName("frm_main");
    QMenu *settings = Window->menuBar()->addMenu(QString::fromUtf8("Nastavení"));
    QMenu *looks = settings->addMenu("Vzhled");
    for (const QString &name : NineSkins) {
      QAction *item = looks->addAction(name);
      item->setCheckable(true);
      item->setChecked(name == "WLM");
    }
    settings->addSeparator();
    settings->addAction(QString::fromUtf8("Ukládat nastavení do registru"))->setCheckable(true);

    auto *tabs = new QTabWidget;
    tabs->setObjectName("pc");
    tabs->setIconSize(QSize(50, 50));
    auto *page = new QWidget;
    // Two tabs, so the sheet is drawn with both a selected and an unselected tab.
    tabs->addTab(page, QIcon(), QString());
    tabs->addTab(new QWidget, QIcon(), QString());
    Window->setCentralWidget(tabs);

    auto *band = Frame("pn_vyber", page, QRect(0, 0, 810, 54));
    new QLabel(QString::fromUtf8("Počet čísel"), band);
    Named<QSpinBox>("keno_pocet_cisel", band);
    Named<QSpinBox>("keno_pocet_poli", band)->setButtonSymbols(QAbstractSpinBox::NoButtons);
    Named<QComboBox>("cb_rychlost", band)->addItems({"pomalé", "střední", "rychlé"});
    auto *exportBand = Frame("pn_export", band, QRect(369, 3, 438, 48));
    new QLabel("Export\ntabulky", exportBand);
    for (const char *name : {"btn_ods", "btn_odt", "btn_docx", "btn_xls", "btn_xml", "btn_html"})
      Named<QPushButton>(name, exportBand);

    auto *table = Named<QTableWidget>("_sg", page);
    table->setRowCount(30);
    table->setColumnCount(11);
    table->setItem(0, 0, new QTableWidgetItem("KENO"));
    table->setHorizontalHeaderLabels({"KENO", "1. číslo"});
    table->setGeometry(0, 54, 810, 259);

    auto *balls = Frame("pn_ball", page, QRect(0, 313, 816, 86));
    // The colour is set through the palette. A sheet rule that sets color on this label would
    // override it, and BallNumbersKeepTheColourTheWindowGivesThem checks for that.
    BallNumber = new QLabel("42", balls);
    QPalette pal = BallNumber->palette();
    pal.setColor(QPalette::WindowText, BallNumberColour);
    BallNumber->setPalette(pal);

    auto *buttons = Frame("pn_btn", page, QRect(0, 399, 816, 43));
    Named<QPushButton>("btn_generate", buttons)->setText("Generovat");

    Message = std::make_unique<QMessageBox>(QMessageBox::Critical, "ZUDUVaro", "Chyba", QMessageBox::Ok);
    About = std::make_unique<QDialog>();
    About->setObjectName("AboutBox");
    auto *panel = new QFrame(About.get());
    panel->setObjectName("Panel1");
    new QLabel("ZUDUVaro", panel);
    new QPushButton("OK", About.get());
  }

  template <class TWidget>
  static TWidget *Named(const char *name, QWidget *parent)
  {
    // Passing the parent makes that parent own and delete the widget.
    auto *w = new TWidget(parent);
    w->setObjectName(name);
    return w;
  }

  static QFrame *Frame(const char *name, QWidget *parent, QRect geometry)
  {
    auto *frame = Named<QFrame>(name, parent);
    frame->setGeometry(geometry);
    return frame;
  }

  // Polishing and painting every widget makes Qt parse and use every rule that applies.
  void Draw()
  {
    // The casts give the braced list a single element type, QWidget *.
    for (QWidget *top : {static_cast<QWidget *>(Window.get()), static_cast<QWidget *>(Message.get()),
                         static_cast<QWidget *>(About.get())}) {
      top->show();
      // Polishes every descendant, hidden ones included, before painting.
      for (QWidget *w : top->findChildren<QWidget *>())
        w->ensurePolished();
      top->grab();
    }
    // The menus are hidden popups, so grabbing the window does not paint them; each one is
    // polished and grabbed on its own.
    for (QMenu *menu : Window->findChildren<QMenu *>()) {
      menu->ensurePolished();
      menu->grab();
    }
  }
};

// WCAG contrast ratio of two colours (1 to 21).
double Contrast(const QColor &a, const QColor &b)
{
  // Relative luminance: each sRGB channel is linearised, then weighted 0.2126, 0.7152 and 0.0722
  // for red, green and blue.
  const auto luminance = [](const QColor &c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter luminance goes over the darker, each plus 0.05. Black on white gives (1 + 0.05) /
  // (0 + 0.05) = 21; two equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class SkinTest : public ::testing::TestWithParam<QString> {};

TEST_P(SkinTest, StyleSheetIsCompleteAndParsesWithoutWarnings)
{
  // The sheet is checked as text, without applying it.
  const QString sheet = TSkinManager::StyleSheet(GetParam());
  ASSERT_FALSE(sheet.trimmed().isEmpty());
  // every @name of the shared rules has been filled in by the skin
  QString rules = sheet;
  // Comments are removed first, with a lazy match so that each comment goes separately. An @name
  // that appears only inside a comment therefore does not fail the test.
  rules.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption));
  const QRegularExpression unfilled(QStringLiteral("@[a-z_]+"));
  EXPECT_FALSE(rules.contains(unfilled)) << unfilled.match(rules).captured(0).toStdString();

  // Created before Apply and Draw, so warnings raised while the sheet is parsed and used are
  // caught.
  TStyleSheetWarnings warnings;
  TSkinManager manager;
  manager.SetSkinName(GetParam());
  manager.Apply();
  TMockWindow mock;
  mock.Draw();
  EXPECT_TRUE(warnings.Messages().isEmpty()) << warnings.Messages().join('\n').toStdString();
}

TEST_P(SkinTest, PicturesTheSheetNamesAreEmbedded)
{
  // Captures only url() paths that start with ':', which are resource paths; any other url is not
  // checked.
  const QRegularExpression url(QStringLiteral(R"(url\((:[^)]+)\))"));
  for (auto it = url.globalMatch(TSkinManager::StyleSheet(GetParam())); it.hasNext();) {
    const QString path = it.next().captured(1);
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  }
}

TEST_P(SkinTest, BallNumbersKeepTheColourTheWindowGivesThem)
{
  TSkinManager manager;
  manager.SetSkinName(GetParam());
  manager.Apply();
  TMockWindow mock;
  mock.Draw();
  // Compared after Apply and Draw, once every rule has been polished in.
  EXPECT_EQ(mock.BallNumber->palette().color(QPalette::WindowText), BallNumberColour);
}

TEST_P(SkinTest, PaletteTextIsReadable)
{
  // The palette is read directly, without applying the skin.
  const QPalette p = TSkinManager::Palette(GetParam());
  const struct {
    QPalette::ColorRole background, text;
  } pairs[] = {{QPalette::Window, QPalette::WindowText},
               {QPalette::Base, QPalette::Text},
               {QPalette::AlternateBase, QPalette::Text},
               {QPalette::Button, QPalette::ButtonText},  // the ticket table's caption cells
               {QPalette::Highlight, QPalette::HighlightedText},
               {QPalette::ToolTipBase, QPalette::ToolTipText}};
  // A ratio of 4.5 is the WCAG AA minimum for normal text, and each background role is paired with
  // the text role drawn on it.
  for (const auto &pair : pairs)
    EXPECT_GE(Contrast(p.color(pair.background), p.color(pair.text)), 4.5)
        << "roles " << pair.background << " / " << pair.text;
}

// The skin name itself becomes each test's name suffix.
INSTANTIATE_TEST_SUITE_P(AllSkins, SkinTest, ::testing::ValuesIn(NineSkins.begin(), NineSkins.end()),
                         [](const ::testing::TestParamInfo<QString> &info) { return info.param.toStdString(); });

TEST(SkinManager, NamesTheNineSkinsWithWLMFirst)
{
  EXPECT_EQ(TSkinManager::SkinNames(), NineSkins);
  // A newly constructed manager selects WLM.
  EXPECT_EQ(TSkinManager().SkinName(), "WLM");
}

TEST(SkinManager, NamesMatchExactlyAndUnknownNamesSelectWLM)
{
  const struct {
    const char *name;
    bool isSkin;
    const char *selected;
  } cases[] = {{"WLM", true, "WLM"},          {"Steam", true, "Steam"},   {"LikeOpera", true, "LikeOpera"},
               {"Wood", true, "Wood"},        {"steam", false, "WLM"},    {"STEAM", false, "WLM"},
               {"wlm", false, "WLM"},         {"Wood ", false, "WLM"},    {" Wood", false, "WLM"},
               {"", false, "WLM"},            {"Opera", false, "WLM"},    {"Blue Plastic", false, "WLM"}};
  for (const auto &c : cases) {
    EXPECT_EQ(TSkinManager::IsSkin(c.name), c.isSkin) << c.name;
    TSkinManager manager;
    // Every case starts from Golden, so a fallback to WLM shows as a change rather than as a
    // leftover default.
    manager.SetSkinName("Golden");
    manager.SetSkinName(c.name);
    EXPECT_EQ(manager.SkinName(), c.selected) << c.name;
  }
}

TEST(SkinManager, UnknownNameGivesTheWLMSheetAndPalette)
{
  // An unknown name and a wrong-case name both get WLM's sheet and palette.
  EXPECT_EQ(TSkinManager::StyleSheet("Nonexistent"), TSkinManager::StyleSheet("WLM"));
  EXPECT_EQ(TSkinManager::Palette("steam"), TSkinManager::Palette("WLM"));
}

TEST(SkinManager, EverySkinLooksDifferent)
{
  // Checks every unordered pair, 36 of them for nine skins; each pair must differ in the Window or
  // the Highlight colour.
  for (int i = 0; i < NineSkins.size(); ++i)
    for (int j = i + 1; j < NineSkins.size(); ++j) {
      const QPalette a = TSkinManager::Palette(NineSkins[i]), b = TSkinManager::Palette(NineSkins[j]);
      EXPECT_TRUE(a.color(QPalette::Window) != b.color(QPalette::Window) ||
                  a.color(QPalette::Highlight) != b.color(QPalette::Highlight))
          << NineSkins[i].toStdString() << " and " << NineSkins[j].toStdString();
    }
}

TEST(SkinManager, ApplySetsStylePaletteAndSheetOfTheApplication)
{
  // The window is shown before any Apply, so the test sees whether an open window picks up a later
  // skin.
  QWidget window;
  window.show();
  TSkinManager manager;
  // WLM comes last, which leaves the application on WLM's look for whatever runs after this test
  // in the process.
  for (const QString name : {"Steam", "Wood", "WLM"}) {
    manager.SetSkinName(name);
    manager.Apply();
    EXPECT_EQ(qApp->styleSheet(), TSkinManager::StyleSheet(name)) << name.toStdString();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), TSkinManager::Palette(name).color(QPalette::Window));
    // a window already open takes the new look
    EXPECT_EQ(window.palette().color(QPalette::Base), TSkinManager::Palette(name).color(QPalette::Base));
  }
}

}  // namespace
