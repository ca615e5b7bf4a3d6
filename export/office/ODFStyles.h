#pragma once
// The style options the ODS and ODT writers publish: fonts, alignment, background, borders and the
// strip styles that colour columns or rows in turn.

#include "export/core/ExportTypes.h"

#include <QString>
#include <QVector>

// A font of the office writers: name, size in points, style and colour.
struct TOfficeFont {
  QString Name = QStringLiteral("Arial");
  int Size = 10;  // points
  TColor Color = clBlack;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  // Sets the size from a height in pixels at the given resolution, to the nearest whole point
  // (13 pixels at 96 pixels per inch give 10 points).
  void SetHeightInPixels(int pixels, int pixelsPerInch = 96);

  bool operator==(const TOfficeFont &o) const {
    return Name == o.Name && Size == o.Size && Color == o.Color && Bold == o.Bold && Italic == o.Italic &&
           Underline == o.Underline && StrikeOut == o.StrikeOut;
  }
  bool operator!=(const TOfficeFont &o) const { return !(*this == o); }
};

// The default ODF font: Arial, 10 points, no style, black.
TOfficeFont DefaultODFFont();

enum TODFTextAlignment { taODFLeft = 0, taODFRight, taODFCenter, taODFJustify };
enum TODFTextVerticalAligment { taODFTop = 0, taODFMiddle, taODFBottom };
enum TODFBorderStyle { bsODFNone = 0, bsODFSolid };
enum TODFStripStyleType { sstNone = 0, sstColumn, sstRow };

class TODFBorder {
public:
  TODFBorderStyle BorderStyle = bsODFNone;
  TColor BorderColor = clBlack;

  int BorderWidth() const { return FBorderWidth; }
  // Stored clamped to 0 .. 10.
  void SetBorderWidth(int value) { FBorderWidth = value <= 0 ? 0 : value > 10 ? 10 : value; }

  bool IsDefault() const { return *this == TODFBorder(); }
  bool operator==(const TODFBorder &o) const {
    return BorderStyle == o.BorderStyle && FBorderWidth == o.FBorderWidth && BorderColor == o.BorderColor;
  }

private:
  int FBorderWidth = 1;
};

class TODSParagraphStyle {
public:
  virtual ~TODSParagraphStyle() = default;
  virtual bool IsDefault() const;
  virtual void SetDefault();

  TOfficeFont Font = DefaultODFFont();
  TColor BackgroundColor = clWhite;
  bool AllowBackground = true;
  TODFTextAlignment Alignment = taODFLeft;
};

class TODTParagraphStyle : public TODSParagraphStyle {
public:
  bool IsDefault() const override;
  void SetDefault() override;

  TColor HighlightColor = clWhite;
  bool AllowHighlight = false;
};

class TODSCellParagraphStyle : public TODSParagraphStyle {
public:
  bool IsDefault() const override;
  void SetDefault() override;

  TODFTextVerticalAligment VerticalAligment = taODFBottom;
  TODFBorder Border;
};

class TODTCellParagraphStyle : public TODTParagraphStyle {
public:
  bool IsDefault() const override;
  void SetDefault() override;

  TODFTextVerticalAligment VerticalAligment = taODFBottom;
};

class TODSStripCellParagraphStyle : public TODSCellParagraphStyle {
public:
  bool IsDefault() const override;
  void SetDefault() override;

  // Take the border of the options' DataStyle instead of the own one.
  bool UseDataStyleBorder = true;
  QString FStyleName;      // kept, not written
  QString FNumericFormat;  // kept, not written
};

using TODSStylesList = QVector<TODSStripCellParagraphStyle>;
using TODTStylesList = QVector<TODTCellParagraphStyle>;

// --- texts of the OpenDocument style attributes ---

// A colour as "#RRGGBB" (the colour value is $00BBGGRR).
QString ODFColor(TColor color);
// A border width in centimetres with the writer's factor, "0cm" for zero: 1 gives "0.035cm" with
// the spreadsheet factor.
QString ODFBorderWidth(int width, double factor);
constexpr double ODSBorderFactor = 0.0352;
constexpr double ODTBorderFactor = 0.0352 / 2;
// The font size in whole points followed by "pt".
QString ODFFontSize(const TOfficeFont &font);
// "start", "end", "center", "justify".
QString ODFTextAlign(TODFTextAlignment alignment);
// "top", "middle", "bottom".
QString ODFVerticalAlign(TODFTextVerticalAligment alignment);
