#pragma once
// The style options of the DOCX writer: cell styles, strips, the cell border and the page.

#include "ODFStyles.h"
#include "export/core/ExportTypes.h"

#include <QString>
#include <QVector>

enum TMSHighlightColor {
  hcNone = 0, hcYellow, hcGreen, hcCyan, hcMagenta, hcBlue, hcRed, hcDarkBlue, hcDarkCyan, hcDarkGreen,
  hcDarkMagenta, hcDarkRed, hcDarkYellow, hcDarkGray, hcLightGray, hcBlack
};
enum TMSCellAlignment { caLeft = 0, caRight, caCenter, caJustify };
enum class TMSStripStyleType { ssNone = 0, ssColumn, ssRow };
enum TExportPageOrientation { poPortrait = 0, poLandscape };
enum TDocxBorderStyle {
  dbsSingle = 0, dbsThick, dbsDouble, dbsHairline, dbsDot, dbsDashLargeGap, dbsDotDash, dbsDotDotDash, dbsTriple,
  dbsThinThickSmallGap, dbsThickThinSmallGap, dbsThinThickThinSmallGap, dbsThinThickMediumGap,
  dbsThickThinMediumGap, dbsThinThickThinMediumGap, dbsThinThickLargeGap, dbsThickThinLargeGap,
  dbsThinThickThinLargeGap, dbsWave, dbsDoubleWave, dbsDashSmallGap, dbsDashDotStroker, dbsEmboss3D, dbsEngrave3D
};

// The default font of a document cell: Calibri, 11 points, no style, black.
TOfficeFont DefaultDocxFont();

class TDocxCellStyle {
public:
  TOfficeFont Font = DefaultDocxFont();
  bool UseBackground = false;
  TColor BackgroundColor = clWhite;
  bool UseHighlight = false;
  TMSHighlightColor HighlightColor = hcNone;
  TMSCellAlignment Alignment = caLeft;

  bool IsDefault() const;
  // Setting true restores the defaults; false changes nothing.
  void SetIsDefault(bool value);
};

class TDocxBorder {
public:
  TDocxBorderStyle Style = dbsSingle;
  TColor Color = clBlack;
};

class TDocxStripStyle {
public:
  TDocxCellStyle Options;
};
using TDocxStripStyleList = QVector<TDocxStripStyle>;

class TExporterDocxOptions {
public:
  TDocxCellStyle HeaderStyle;
  TDocxCellStyle CaptionRowStyle;
  TDocxCellStyle DataStyle;
  TDocxCellStyle FooterStyle;
  TMSStripStyleType StripStyleType = TMSStripStyleType::ssNone;
  TDocxStripStyleList StripStylesList;
  bool UseBorder = false;
  TDocxBorder Border;
  TExportPageOrientation PageOrientation = poPortrait;

  // Copies everything; the border only when source uses one.
  void Assign(const TExporterDocxOptions &source);
};

// --- texts of the WordprocessingML attributes ---

// The colour as red, green and blue, two upper-case hexadecimal digits each, no "#".
QString DocxColor(TColor color);
// "yellow" ... "black"; empty for hcNone.
QString DocxHighlight(TMSHighlightColor color);
// "single" ... "engrave3D".
QString DocxBorderWord(TDocxBorderStyle style);
