// "O nás": the main window goes to the taskbar while the About box is shown; closing the box, by
// "OK" or otherwise, brings the main window back. The link opens the maker's page.

#include "AppFakes.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

class AboutBoxTest : public WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    Box = std::make_unique<TAboutBox>(Window.get(), Urls);
    Window->SetAboutBox(Box.get());
  }
  void TearDown() override {
    Box.reset();
    WindowFixture::TearDown();
  }
  bool Minimised() const { return Window->windowState().testFlag(Qt::WindowMinimized); }

  std::shared_ptr<TRecordingUrlOpener> Urls = std::make_shared<TRecordingUrlOpener>();
  std::unique_ptr<TAboutBox> Box;
};

TEST_F(AboutBoxTest, BoxShowsTheProgramAndItsMaker) {
  EXPECT_EQ(Box->objectName(), "AboutBox");
  EXPECT_EQ(Box->windowTitle(), "Výrobce - www.zuduvaro.cz");
  EXPECT_FALSE(Box->isVisible()) << "created hidden";
  EXPECT_EQ(Box->size(), QSize(248, 207));
  EXPECT_EQ(Box->minimumSize(), Box->maximumSize());
  EXPECT_TRUE(Box->windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(Box->ProductName->text(), "ZUDUVaro");
  EXPECT_EQ(Box->Version->text(), "Verze 1.1 - Dororede");
  EXPECT_EQ(Box->Comments->text(), "VORNA generátor čísel");
  EXPECT_FALSE(Box->ProgramIcon->pixmap().isNull());
  EXPECT_EQ(Box->ProgramIcon->size(), QSize(48, 48));
  EXPECT_EQ(Box->SmallIcon->size(), QSize(32, 32));
  EXPECT_EQ(Box->WebLabel->text(), "www.zuduvaro.cz");
  EXPECT_EQ(Box->WebLabel->font().pixelSize(), 19);
  EXPECT_TRUE(Box->WebLabel->font().bold());
  EXPECT_EQ(Box->OKButton->text(), "OK");
  EXPECT_TRUE(Box->OKButton->isDefault());
}

TEST_F(AboutBoxTest, OnasMinimisesAndOkRestores) {
  Window->onas->trigger();
  EXPECT_TRUE(Minimised());
  EXPECT_TRUE(Box->isVisible());
  EXPECT_EQ(Box->windowModality(), Qt::ApplicationModal);

  QTest::mouseClick(Box->OKButton, Qt::LeftButton);
  EXPECT_FALSE(Box->isVisible());
  EXPECT_FALSE(Minimised());
  EXPECT_TRUE(Window->isVisible());
}

TEST_F(AboutBoxTest, FrameAsksForTheCloseButtonAlone) {
  const Qt::WindowFlags flags = Box->windowFlags();
  EXPECT_EQ(Box->windowType(), Qt::Tool) << "a tool window's frame";
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(AboutBoxTest, RestoringOrActivatingTheMainWindowBringsTheOpenBoxBack) {
  // Whatever the window manager lets the user do with the box (some give every dialog a
  // minimise button), the main window, which the box blocks, never comes back without it.
  const auto expectBoxBack = [this](const char *how) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(Box->isVisible()) << how;
    EXPECT_FALSE(Box->isMinimized()) << how << ": shown normally";
    EXPECT_TRUE(Box->isActiveWindow()) << how << ": in front, with the keyboard";
  };
  Window->onasClick();
  ASSERT_TRUE(Minimised());
  Box->showMinimized();  // the box's minimise button: nothing of the program is seen
  ASSERT_TRUE(Box->isMinimized());
  Window->showNormal();  // restored from the taskbar
  expectBoxBack("main window restored");

  Box->showMinimized();  // again, with the main window in sight but blocked
  QApplication::setActiveWindow(Window.get());  // a click on it, or the window list
  expectBoxBack("main window activated");

  QTest::keyClick(Box.get(), Qt::Key_Return);
  EXPECT_FALSE(Box->isVisible());
  EXPECT_FALSE(Box->IsOpen());
  EXPECT_FALSE(Minimised());

  // A closed box stays closed, however the main window comes and goes.
  Window->showMinimized();
  Window->showNormal();
  QApplication::setActiveWindow(Window.get());
  QCoreApplication::processEvents();
  EXPECT_FALSE(Box->isVisible());
}

TEST_F(AboutBoxTest, EnterAndEscapeCloseTheBoxAndRestoreTheWindow) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    Window->onasClick();
    ASSERT_TRUE(Minimised());
    QTest::keyClick(Box.get(), key);
    EXPECT_FALSE(Box->isVisible()) << key;
    EXPECT_FALSE(Minimised()) << key;
  }
}

TEST_F(AboutBoxTest, LinkOpensTheMakersPageAndTurnsRedWhenHovered) {
  TWebLabel *link = Box->WebLabel;
  const auto colour = [link] { return link->palette().color(QPalette::WindowText); };
  EXPECT_EQ(colour(), TWebLabel::LinkColour);
  EXPECT_EQ(TWebLabel::LinkColour, QColor(0, 0, 255));
  // No style sheet of its own, which would colour the link's tooltip as well.
  EXPECT_TRUE(link->styleSheet().isEmpty());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(link, &enter);
  EXPECT_TRUE(link->Hovered());
  EXPECT_TRUE(link->property("hovered").toBool()) << "what the skins read";
  EXPECT_EQ(colour(), QColor(255, 0, 0));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(link, &leave);
  EXPECT_FALSE(link->Hovered());
  EXPECT_EQ(colour(), TWebLabel::LinkColour);

  QTest::mouseClick(link, Qt::LeftButton);
  ASSERT_EQ(Urls->Urls.size(), 1u);
  EXPECT_EQ(Urls->Urls[0], QUrl("https://www.zuduvaro.cz/ZUDUVaro-Dororede"));
  EXPECT_TRUE(Messages->Warnings.isEmpty());
}

TEST_F(AboutBoxTest, KeyboardReachesAndOpensTheLink) {
  Window->onasClick();
  QApplication::setActiveWindow(Box.get());
  ASSERT_TRUE(Box->OKButton->hasFocus());
  EXPECT_TRUE(Box->WebLabel->focusPolicy() & Qt::TabFocus);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(Box->WebLabel->hasFocus()) << "Tab from OK reaches the link";
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
    QTest::keyClick(Box->WebLabel, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  ASSERT_EQ(Urls->Urls.size(), 3u);
  EXPECT_EQ(Urls->Urls[0], QUrl("https://www.zuduvaro.cz/ZUDUVaro-Dororede"));
  EXPECT_TRUE(Box->isVisible()) << "Enter on the link opens it and leaves the box open";

  QTest::keyClick(Box->WebLabel, Qt::Key_Tab);
  ASSERT_TRUE(Box->OKButton->hasFocus());
  QTest::keyClick(Box->OKButton, Qt::Key_Return);
  EXPECT_FALSE(Box->isVisible());
  EXPECT_EQ(Urls->Urls.size(), 3u);
}

TEST_F(AboutBoxTest, AltOOpensTheBox) {
  Window->activateWindow();
  QApplication::setActiveWindow(Window.get());
  QTest::keyClick(Window.get(), Qt::Key_O, Qt::AltModifier);
  EXPECT_TRUE(Box->isVisible());
  EXPECT_TRUE(Minimised());
}

TEST_F(AboutBoxTest, LinkIsBlueAgainWhenTheBoxReopens) {
  // The mouse rests on the link while Enter closes the box: no leave event ever comes.
  Window->onasClick();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(Box->WebLabel, &enter);
  ASSERT_TRUE(Box->WebLabel->Hovered());
  QTest::keyClick(Box.get(), Qt::Key_Return);
  ASSERT_FALSE(Box->isVisible());

  Window->onasClick();
  EXPECT_FALSE(Box->WebLabel->Hovered());
  EXPECT_EQ(Box->WebLabel->palette().color(QPalette::WindowText), TWebLabel::LinkColour);
  EXPECT_FALSE(Box->WebLabel->property("hovered").toBool());
}

TEST_F(AboutBoxTest, LinkWithoutABrowserIsReported) {
  Box = std::make_unique<TAboutBox>(Window.get(), Urls, Messages);
  Window->SetAboutBox(Box.get());
  Urls->Opens = false;
  QTest::mouseClick(Box->WebLabel, Qt::LeftButton);
  ASSERT_EQ(Urls->Urls.size(), 1u);
  ASSERT_EQ(Messages->Warnings.size(), 1);
  const QString &text = Messages->Warnings[0];
  EXPECT_TRUE(text.contains("prohlížeč")) << text.toStdString();
  EXPECT_TRUE(text.contains("https://www.zuduvaro.cz/ZUDUVaro-Dororede")) << "the address to type";
}
