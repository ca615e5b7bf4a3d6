#pragma once
// "Kontrola tahu": the drawn numbers of the shown page's game, typed or pasted in any layout (every
// run of digits is a number), every fault named under the input as it is typed; "Zkontrolovat"
// marks the hits in the page's table and shows how many fields hit 0, 1, 2, … numbers beside how
// many a table of random tickets of the same sizes would have on average, as a chart and as a
// table of the same figures.
//
// The dialog stays open beside the window (it blocks nothing): the marks are seen in the table
// while the summary is read. It follows the page shown, and the summary goes with the marks when
// the table changes.

#include "games/DrawCheck.h"

#include <QDialog>
#include <QMetaObject>
#include <QVector>
#include <array>
#include <optional>

class TCheckChart;
class TGamePage;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

class TDrawCheckDialog : public QDialog {
  Q_OBJECT

public:
  explicit TDrawCheckDialog(QWidget *parent = nullptr);

  // Binds the dialog to a page: its game, the draw typed for it (at first its last draw), and the
  // summary of the check its table shows.
  void SetPage(TGamePage *page);
  TGamePage *Page() const { return FPage; }

  // The draw as typed, read.
  TDrawInput Input() const;
  // "Zkontrolovat": marks the hits of the draw in the page's table.
  void ZkontrolovatClick();

  // A draw as the input shows it: "3 11 19 27 35 42" (the pink field in its own input).
  static QString DrawText(const TDraw &draw);
  // "0,35", "0,00037".
  static QString ExpectedText(double value);

  QLabel *lbl_cisla = nullptr;
  QLineEdit *ed_cisla = nullptr;
  QLabel *lbl_ruzove = nullptr;
  QLineEdit *ed_ruzove = nullptr;  // Euromilióny only
  QLabel *lbl_chyby = nullptr;     // the faults of the draw typed, one a line
  QPushButton *btn_zkontrolovat = nullptr;
  QPushButton *btn_zavrit = nullptr;
  QLabel *lbl_stav = nullptr;      // why "Zkontrolovat" waits, or which check the summary shows
  QWidget *pn_souhrn = nullptr;
  TCheckChart *graf = nullptr;
  QTableWidget *tab_souhrn = nullptr;

protected:
  // Grown by a summary, the dialog stays on its screen.
  void resizeEvent(QResizeEvent *event) override;

signals:
  // A draw was checked on the page of game (the window keeps it as the game's last draw).
  void drawChecked(TGame game, const TDraw &draw);

private:
  void InputChanged();
  void UpdateState();
  void UpdateSummary();

  TGamePage *FPage = nullptr;
  QString FSummaryText;  // which check the summary shows
  QVector<QMetaObject::Connection> FPageConnections;
  // What was typed on each game's page, kept while the dialog follows another page.
  std::array<std::optional<std::pair<QString, QString>>, GameCount> FTyped;
};
