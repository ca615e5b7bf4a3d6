/*
 * A modeless dialog where the user types a draw for the current game page, sees faults in the
 * input as they type, and checks the page's table against it. SetPage attaches the dialog to a
 * page: it stores the text typed for the previous game, fills in this game's text, and reconnects
 * the page's signals. Typing leads to InputChanged and then UpdateState; the page's checkChanged
 * leads to UpdateSummary, which fills the chart, the table and FSummaryText. UpdateState, called
 * from each of these paths, sets the button and the status line.
 */
#include "DrawCheckDialog.h"

#include "Accessibility.h"
#include "CheckChart.h"
#include "games/GamePage.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

namespace {

// Indexes FTyped by game; page numbers are assumed to start at 1.
std::size_t Index(TGame game) { return std::size_t(PageNumber(game) - 1); }

// "1 pole", "3 pole", "20 polí".
QString Fields(qint64 count) {
  // Czech plural: 1 to 4 take "pole", while 0 and 5 or more take "polí", so 0 gives "0 polí".
  return QStringLiteral("%1 %2").arg(count).arg(count >= 1 && count <= 4 ? QStringLiteral("pole") : QStringLiteral("polí"));
}

QTableWidgetItem *Item(const QString &text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
  auto *item = new QTableWidgetItem(text);
  item->setTextAlignment(alignment);
  // Only enabled: the cells can be neither selected nor edited.
  item->setFlags(Qt::ItemIsEnabled);
  return item;
}

}  // namespace

TDrawCheckDialog::TDrawCheckDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("KontrolaTahu"));
  setModal(false);
  setSizeGripEnabled(false);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  lbl_cisla = new QLabel(this);
  lbl_cisla->setObjectName(QStringLiteral("lbl_cisla"));
  ed_cisla = new QLineEdit(this);
  ed_cisla->setObjectName(QStringLiteral("ed_cisla"));
  ed_cisla->setPlaceholderText(QStringLiteral("například 3, 11, 19, 27, 35, 42"));
  ed_cisla->setMinimumWidth(560);
  lbl_cisla->setBuddy(ed_cisla);
  lbl_ruzove = new QLabel(QStringLiteral("&Růžové pole (1 až 4, nepovinné):"), this);
  lbl_ruzove->setObjectName(QStringLiteral("lbl_ruzove"));
  ed_ruzove = new QLineEdit(this);
  ed_ruzove->setObjectName(QStringLiteral("ed_ruzove"));
  ed_ruzove->setMaximumWidth(80);
  lbl_ruzove->setBuddy(ed_ruzove);
  lbl_chyby = new QLabel(this);
  lbl_chyby->setObjectName(QStringLiteral("lbl_chyby"));
  lbl_chyby->setWordWrap(true);
  // Plain text, so typed input quoted in a fault is never read as markup.
  lbl_chyby->setTextFormat(Qt::PlainText);

  btn_zkontrolovat = new QPushButton(QStringLiteral("&Zkontrolovat"), this);
  btn_zkontrolovat->setObjectName(QStringLiteral("btn_zkontrolovat"));
  btn_zkontrolovat->setDefault(true);
  btn_zavrit = new QPushButton(QStringLiteral("Za&vřít"), this);
  btn_zavrit->setObjectName(QStringLiteral("btn_zavrit"));
  lbl_stav = new QLabel(this);
  lbl_stav->setObjectName(QStringLiteral("lbl_stav"));
  lbl_stav->setWordWrap(true);
  lbl_stav->setTextFormat(Qt::PlainText);

  pn_souhrn = new QWidget(this);
  pn_souhrn->setObjectName(QStringLiteral("pn_souhrn"));
  graf = new TCheckChart(pn_souhrn);
  tab_souhrn = new QTableWidget(0, 3, pn_souhrn);
  tab_souhrn->setObjectName(QStringLiteral("tab_souhrn"));
  tab_souhrn->setHorizontalHeaderLabels(
      {QStringLiteral("Shod"), QStringLiteral("Polí v tabulce"), QStringLiteral("Náhodné tikety (průměr)")});
  tab_souhrn->verticalHeader()->hide();
  tab_souhrn->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  tab_souhrn->verticalHeader()->setDefaultSectionSize(20);
  tab_souhrn->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tab_souhrn->horizontalHeader()->setStretchLastSection(true);
  tab_souhrn->setSelectionMode(QAbstractItemView::NoSelection);
  tab_souhrn->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Reachable by Tab for keyboard and screen-reader users, but a mouse click does not take the
  // focus.
  tab_souhrn->setFocusPolicy(Qt::TabFocus);
  tab_souhrn->setMinimumWidth(300);
  graf->setMinimumSize(340, 250);

  auto *inputs = new QFormLayout;
  inputs->setRowWrapPolicy(QFormLayout::WrapAllRows);
  inputs->addRow(lbl_cisla, ed_cisla);
  inputs->addRow(lbl_ruzove, ed_ruzove);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(lbl_stav, 1);
  buttons->addWidget(btn_zkontrolovat);
  buttons->addWidget(btn_zavrit);
  auto *summary = new QHBoxLayout(pn_souhrn);
  summary->setContentsMargins(0, 0, 0, 0);
  summary->addWidget(graf, 3);
  summary->addWidget(tab_souhrn, 2);
  auto *layout = new QVBoxLayout(this);
  // As large as what it shows: the faults, the summary when there is one.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(inputs);
  layout->addWidget(lbl_chyby);
  layout->addLayout(buttons);
  layout->addWidget(pn_souhrn, 1);

  InstallAccessibility();
  SetAccessible(ed_ruzove, "Růžové pole");
  SetAccessible(lbl_chyby, "Chyby v zadání tahu");
  SetAccessible(graf, "Graf: počet polí podle počtu shod", QAccessible::Chart);
  SetAccessible(tab_souhrn, "Souhrn kontroly");

  connect(ed_cisla, &QLineEdit::textChanged, this, &TDrawCheckDialog::InputChanged);
  connect(ed_ruzove, &QLineEdit::textChanged, this, &TDrawCheckDialog::InputChanged);
  connect(btn_zkontrolovat, &QPushButton::clicked, this, &TDrawCheckDialog::ZkontrolovatClick);
  connect(btn_zavrit, &QPushButton::clicked, this, &QDialog::close);
  // With no page yet, this disables the button and hides the summary.
  UpdateState();
  UpdateSummary();
}

void TDrawCheckDialog::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  // When the dialog has grown, its frame is pushed back inside the screen's available area.
  // Example: right edge 1919, width 700 and x 1500 give min(1500, 1220) = 1220.
  if (!isVisible() || !screen())
    return;
  const QRect area = screen()->availableGeometry();
  const QRect frame = frameGeometry();
  QPoint to = frame.topLeft();
  to.setX(qMax(area.left(), qMin(to.x(), area.right() + 1 - frame.width())));
  to.setY(qMax(area.top(), qMin(to.y(), area.bottom() + 1 - frame.height())));
  if (to != frame.topLeft())
    move(to);
}

// Space-separated numbers only; UpdateSummary appends the pink field itself.
QString TDrawCheckDialog::DrawText(const TDraw &draw) {
  QStringList numbers;
  for (const int value : draw.Numbers)
    numbers << QString::number(value);
  return numbers.join(QLatin1Char(' '));
}

QString TDrawCheckDialog::ExpectedText(double value) {
  return QLocale(QLocale::Czech).toString(value, 'f', ExpectedDecimals(value));
}

void TDrawCheckDialog::SetPage(TGamePage *page) {
  // Prevents re-attaching the same page, which would overwrite its typed text with the restored
  // copy.
  if (page == FPage)
    return;
  // Keeps unfinished input per game, so switching back to a game restores it.
  if (FPage)
    FTyped[Index(FPage->Game())] = std::make_pair(ed_cisla->text(), ed_ruzove->text());
  // Stops signals from the previous page from updating this dialog.
  for (const QMetaObject::Connection &connection : FPageConnections)
    disconnect(connection);
  FPageConnections.clear();
  FPage = page;
  // With no page the fields keep their text; the handlers below return early or disable the
  // button.
  if (!page)
    return;
  const TGameInfo &info = page->Info();
  setWindowTitle(QStringLiteral("Kontrola tahu – %1").arg(info.ExportName));
  lbl_cisla->setText(info.Game == TGame::Kostky ? QStringLiteral("&Hozené kostky (šest hodnot 1 až 6 v pořadí kostek):")
                                                : QStringLiteral("&Tažená čísla (1 až %1, oddělená čímkoli):").arg(info.Max));
  SetAccessible(ed_cisla, info.Game == TGame::Kostky ? "Hozené kostky" : "Tažená čísla");
  const bool pink = info.Extra == TExtraValue::evPinkField;
  lbl_ruzove->setVisible(pink);
  ed_ruzove->setVisible(pink);

  QString numbers, pinkText;
  // Text typed earlier for this game comes first; the page's last draw is offered only when
  // nothing has been typed.
  if (const auto &typed = FTyped[Index(info.Game)]) {
    numbers = typed->first;
    pinkText = typed->second;
  } else if (const std::optional<TDraw> &last = page->LastDraw()) {
    numbers = DrawText(*last);
    pinkText = last->Pink ? QString::number(last->Pink) : QString();
  }
  ed_cisla->setText(numbers);
  ed_ruzove->setText(pinkText);

  FPageConnections << connect(page, &TGamePage::checkChanged, this, &TDrawCheckDialog::UpdateSummary)
                   << connect(page, &TGamePage::runningChanged, this, &TDrawCheckDialog::UpdateState)
                   << connect(page, &TGamePage::tableChanged, this, &TDrawCheckDialog::UpdateState)
                   << connect(page, &TGamePage::fieldCompleted, this, &TDrawCheckDialog::UpdateState)
                   << connect(page, &QObject::destroyed, this, [this] { FPage = nullptr; });
  InputChanged();
  UpdateSummary();
}

TDrawInput TDrawCheckDialog::Input() const {
  // Without a page the text is read as Sportka.
  return ReadDraw(FPage ? FPage->Game() : TGame::Sportka, ed_cisla->text(), ed_ruzove->text());
}

void TDrawCheckDialog::InputChanged() {
  if (!FPage)
    return;
  const TDrawInput input = Input();
  QStringList faults;
  // An empty input waits for the numbers without calling it a mistake.
  if (!ed_cisla->text().trimmed().isEmpty() || !input.PinkFaults.isEmpty())
    for (const TDrawFault &fault : input.Faults + input.PinkFaults)
      faults << fault.Czech(FPage->Info());
  lbl_chyby->setText(faults.join(QLatin1Char('\n')));
  lbl_chyby->setVisible(!faults.isEmpty());
  // A screen reader hears the faults with the input.
  ed_cisla->setAccessibleDescription(faults.join(QLatin1Char(' ')));
  UpdateState();
}

void TDrawCheckDialog::UpdateState() {
  if (!FPage) {
    btn_zkontrolovat->setEnabled(false);
    return;
  }
  const TDrawInput input = Input();
  QString waiting;
  // A running generation takes precedence over an empty table.
  if (FPage->Running())
    waiting = QStringLiteral("Do tabulky se právě generují pole; zkontrolovat ji půjde, až generování skončí.");
  else if (FPage->_sg().FieldCount() == 0)
    waiting = QStringLiteral("Tabulka hry %1 je prázdná: není co kontrolovat.").arg(FPage->Info().ExportName);
  btn_zkontrolovat->setEnabled(input.IsValid() && waiting.isEmpty());
  // The summary appears only while nothing blocks the check.
  lbl_stav->setText(waiting.isEmpty() ? FSummaryText : waiting);
}

void TDrawCheckDialog::ZkontrolovatClick() {
  // Makes the call do nothing when there is no page or checking is not allowed.
  if (!FPage || !btn_zkontrolovat->isEnabled())
    return;
  const TDrawInput input = Input();
  // Emits nothing when the page does not accept the draw.
  if (!input.IsValid() || !FPage->CheckDraw(input.Draw))
    return;
  emit drawChecked(FPage->Game(), input.Draw);
}

void TDrawCheckDialog::UpdateSummary() {
  // A pointer to the optional separates "no page" from "no check yet"; both hide the summary.
  const std::optional<TTableCheck> *check = FPage ? &FPage->Check() : nullptr;
  if (!check || !*check) {
    FSummaryText.clear();
    pn_souhrn->setVisible(false);
    UpdateState();
    return;
  }
  const TCheckTally &tally = (*check)->Tally;
  const TDraw &draw = (*check)->Tally.Draw();
  const TGameInfo &info = FPage->Info();
  QString drawText = DrawText(draw);
  if (draw.Pink)
    drawText += QStringLiteral(", růžové pole %1").arg(draw.Pink);
  // Example: "Zkontrolováno 20 polí proti tahu 3 11 19 27 35 42, růžové pole 2."
  FSummaryText = QStringLiteral("Zkontrolováno %1 proti tahu %2.").arg(Fields(tally.Fields()), drawText);
  UpdateState();

  const QVector<std::int64_t> observed = tally.Observed();
  const QVector<double> expected = tally.Expected();
  QVector<TCheckChart::TBar> bars;
  // Rebuilt from scratch on every check.
  tab_souhrn->setRowCount(0);
  const auto addRow = [this](const QString &what, const QString &fields, const QString &random) {
    const int row = tab_souhrn->rowCount();
    tab_souhrn->insertRow(row);
    tab_souhrn->setItem(row, 0, Item(what, Qt::AlignCenter));
    tab_souhrn->setItem(row, 1, Item(fields));
    tab_souhrn->setItem(row, 2, Item(random));
  };
  // One bar and one row for each count of hits; Observed and Expected are read with the same
  // index.
  for (int k = 0; k < observed.size(); ++k) {
    bars.push_back({QString::number(k), double(observed[k]), expected[k]});
    addRow(QString::number(k), QString::number(observed[k]), ExpectedText(expected[k]));
  }
  // The extra row appears only for sum games, or for pink-field games when a pink field was drawn.
  if (info.Extra == TExtraValue::evSum)
    addRow(QStringLiteral("součet"), QString::number(tally.ExtraHits()), ExpectedText(tally.ExpectedExtraHits()));
  else if (info.Extra == TExtraValue::evPinkField && draw.Pink != 0)
    addRow(QStringLiteral("růžové pole"), QString::number(tally.ExtraHits()), ExpectedText(tally.ExpectedExtraHits()));
  // A random table has the same number of fields, so the expected total equals the observed one.
  addRow(QStringLiteral("celkem"), QString::number(tally.Fields()), ExpectedText(double(tally.Fields())));
  graf->SetBars(bars);
  QStringList spoken;
  for (const TCheckChart::TBar &bar : bars)
    spoken << QStringLiteral("%1 shod: %2 polí, náhodně %3").arg(bar.Label).arg(qint64(bar.Observed)).arg(ExpectedText(bar.Expected));
  graf->setAccessibleDescription(spoken.join(QStringLiteral("; ")));
  pn_souhrn->setVisible(true);
}
