#pragma once
// The cell-format model of the XLS exporter: fonts, borders, fills, alignments and the formats built
// from them, the sheet options, the free cells and merged ranges a sheet can carry, and how texts
// are measured for column widths.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

// The colours a cell format can name, in the order of the spreadsheet's 40-colour picker.
enum TxlsColor {
  clrBlack, clrBrown, clrOliveGreen, clrDarkGreen, clrDarkTeal, clrDarkBlue, clrIndigo,
  clrGray80Percent, clrDarkRed, clrOrange, clrDarkYellow, clrGreen, clrTeal, clrBlue, clrBlueGray,
  clrGray50Percent, clrRed, clrLightOrange, clrLime, clrSeaGreen, clrAqua, clrLightBlue, clrViolet,
  clrGray40Percent, clrPink, clrGold, clrYellow, clrBrightGreen, clrTurquoise, clrSkyBlue, clrPlum,
  clrGray25Percent, clrRose, clrTan, clrLightYellow, clrLihtGreen, clrLightTurquoise, clrPaleBlue,
  clrLavender, clrWhite
};

// The palette index (8 to 63) a colour is written as.
quint8 ColorPaletteIndex(TxlsColor color);

// The 56 colours of the default palette, indexes 8 to 63, as $RRGGBB.
extern const quint32 DefaultPalette[56];

enum TxlsHorizontalAlignment { halGeneral = 0, halLeft, halCenter, halRight, halFill };
enum TxlsVerticalAlignment { valTop = 0, valCenter, valBottom, valJustify };
enum TxlsBorderStyle {
  bstNone = 0, bstThin, bstMedium, bstDashed, bstDotted, bstThick, bstDouble, bstHair,
  bstMediumDashed, bstDashDot, bstMediumDashDot, bstDashDotDot, bstMediumDashDotDot,
  bstSlantedDashDot
};
enum TxlsPattern {
  ptNone = 0, ptSolid, ptGray50, ptGray75, ptGray25, ptHorStripe, ptVertStripe, ptRevDiagStripe,
  ptDiagStripe, ptDiagCrosshatch, ptThickDiagCrosshatch, ptThinHorStripe, ptThinVertStripe,
  ptThinRevDiagStripe, ptThinDiagStripe, ptThinHorCrosshatch, ptThinDiagCrosshatch, ptThickSpots,
  ptThinThinSpots
};

// Font styles, combined as a set of bits.
enum TxlsFontStyle : unsigned { xfsBold = 1, xfsItalic = 2, xfsStrikeOut = 4 };
using TxlsFontStyles = unsigned;

enum TxlsFontScript { fscNone = 0, fscSuperscript, fscSubscript };
enum TxlsFontUnderline { fulNone = 0, fulSingle, fulDouble, fulSingleAccounting, fulDoubleAccounting };

class TxlsFont {
public:
  int Size = 10;  // points
  TxlsFontStyles Style = 0;
  TxlsColor Color = clrBlack;
  TxlsFontScript Script = fscNone;
  TxlsFontUnderline Underline = fulNone;
  quint8 Charset = 1;
  QString Name = QStringLiteral("arial");

  void SetDefault() { *this = TxlsFont(); }
  bool IsEqual(const TxlsFont &other) const;
  bool operator==(const TxlsFont &other) const { return IsEqual(other); }
  bool operator!=(const TxlsFont &other) const { return !IsEqual(other); }
};

class TxlsBorder {
public:
  TxlsBorderStyle Style = bstNone;
  TxlsColor Color = clrBlack;
  bool operator==(const TxlsBorder &o) const { return Style == o.Style && Color == o.Color; }
  bool operator!=(const TxlsBorder &o) const { return !(*this == o); }
};

class TxlsBorders {
public:
  TxlsBorder Left, Right, Top, Bottom, DiagDown, DiagUp;
  bool operator==(const TxlsBorders &o) const {
    return Left == o.Left && Right == o.Right && Top == o.Top && Bottom == o.Bottom &&
           DiagDown == o.DiagDown && DiagUp == o.DiagUp;
  }
  bool operator!=(const TxlsBorders &o) const { return !(*this == o); }
  bool AnyStyle() const;  // some border has a style other than bstNone
};

class TxlsFill {
public:
  TxlsColor Background = clrWhite;
  TxlsPattern Pattern = ptNone;
  TxlsColor Foreground = clrBlack;
  bool operator==(const TxlsFill &o) const {
    return Background == o.Background && Pattern == o.Pattern && Foreground == o.Foreground;
  }
  bool operator!=(const TxlsFill &o) const { return !(*this == o); }
};

class TxlsAlignment {
public:
  TxlsHorizontalAlignment Horizontal = halGeneral;
  TxlsVerticalAlignment Vertical = valBottom;
  bool operator==(const TxlsAlignment &o) const {
    return Horizontal == o.Horizontal && Vertical == o.Vertical;
  }
  bool operator!=(const TxlsAlignment &o) const { return !(*this == o); }
};

// The look of a cell. Copies are independent: an option or a collection item owns its formats.
class TxlsFormat {
public:
  TxlsFont Font;
  TxlsBorders Borders;
  TxlsFill Fill;
  TxlsAlignment Alignment;
  bool Wrap = false;
  quint8 Rotation = 0;
  QString FieldName;
  quint8 Indent = 0;
};

// True for a format that looks like the sheet's default cell: Arial 10 without decoration, no
// borders, white fill without pattern, general and bottom alignment, no wrap.
bool IsDefaultFormat(const TxlsFormat &format);

enum TxlsAggregate { aggNone = 0, aggSum, aggAvg, aggMin, aggMax };

// A format for the cells of one field (column name in FieldName), with an aggregate below them.
class TxlsFieldFormat : public TxlsFormat {
public:
  int Width = 0;
  TxlsAggregate Aggregate = aggNone;
};

using TxlsFieldFormats = std::vector<TxlsFieldFormat>;
using TxlsFormats = std::vector<TxlsFormat>;  // strip styles

enum TxlsStripType { ssNone = 0, ssCol, ssRow };

enum TxlsNoteFillType { nftSolid = 0, nftGradient };
enum TxlsTextRotation { xrtNoRotation = 0, xlrTopToBottom, xlrCounterClockWise, xlrClockWise };
enum TxlsNoteGradient {
  ngrHorizontal = 0, ngrVertical, ngrDiagonalUp, ngrDiagonalDown, ngrFromCorner, ngrFromCenter
};

// How notes look. The system writes no notes; the options carry the format all the same.
class TxlsNoteFormat {
public:
  TxlsNoteFormat();
  TxlsAlignment Alignment;
  quint32 BackgroundColor = 0xE1FFFF;
  quint32 ForegroundColor = 0xE1FFFF;
  TxlsNoteFillType FillType = nftSolid;
  TxlsFont Font;
  int Transparency = 0;  // percent
  TxlsTextRotation Orientation = xrtNoRotation;
  TxlsNoteGradient Gradient = ngrHorizontal;
};

// The options of one sheet.
class TXLSOptions {
public:
  TXLSOptions();

  QString PageHeader;
  QString PageFooter = QStringLiteral("Page &P of &N");
  TxlsFormat HeaderFormat, CaptionsFormat, DataFormat, AggregateFormat, FooterFormat, HyperlinkFormat;
  TxlsNoteFormat NoteFormat;

  QString SheetTitle() const { return FSheetTitle; }
  void SetSheetTitle(const QString &value);

private:
  QString FSheetTitle = QStringLiteral("Sheet 1");
};

enum TxlsCellType { ctBoolean = 0, ctDateTime, ctNumeric, ctString };

// A cell written after the data, at a fixed place (column and row counted from 1).
class TxlsCell {
public:
  int Col = 0;
  int Row = 0;
  TxlsCellType CellType = ctString;
  bool BooleanValue = false;
  double DateTimeValue = 0;  // days since 30 December 1899
  QString DateTimeFormat;
  double NumericValue = 0;
  QString NumericFormat;
  QString StringValue;
  TxlsFormat Format;
};

// A merged range, rows and columns counted from 1; an item with a 0 in it is skipped.
class TxlsMergedCell {
public:
  int FirstRow = 0, LastRow = 0, FirstCol = 0, LastCol = 0;
};

using TxlsCells = std::vector<TxlsCell>;
using TxlsMergedCells = std::vector<TxlsMergedCell>;

// Pixel width of a text in a font, as a screen draws it; the column widths of a sheet come from it.
using TxlsTextMeasure = std::function<int(const QString &text, const TxlsFont &font)>;
// The measure without a display: the grid's headless advance widths scaled from their 11-pixel
// Tahoma to the font's pixel height at 96 dots per inch, a bold face a tenth wider. "0" in Arial 10
// is 7 pixels, as on a screen.
int HeadlessXlsTextWidth(const QString &text, const TxlsFont &font);

// The number-format code a spreadsheet reads for one of the engine's value patterns, so that the
// cell shows what the engine would print:
// - date and time patterns: minutes "n"/"nn" become "m"/"mm"; "/" and ":", which the engine prints
//   as the date and the time separator, become those separators as literal characters; "ampm"
//   becomes "AM/PM", "z" milliseconds "0" after the seconds' point; every other character the
//   engine prints as it stands is literal text: escaped with a backslash unless it is one a
//   spreadsheet shows as it stands ("-", "/", ":", the space and a few more); quoted text stays
//   quoted;
// - number patterns (a "0" or "#" outside quoted text): "0", "#", the decimal point, grouping commas
//   and section semicolons stay, other characters are escaped as literal text;
// - "General" and an empty pattern are returned as they are.
QString SpreadsheetFormatCode(const QString &pattern, QChar dateSeparator, QChar timeSeparator);
