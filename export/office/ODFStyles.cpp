/*
 * Implements the style classes' default checks and the texts of the style attributes. The style
 * classes form a chain: each IsDefault asks its base first and then checks its own fields, and
 * each SetDefault calls its base before resetting its own fields. As a result, a strip cell style
 * set to default passes the check at every level. The attribute helpers turn fonts, colours,
 * widths and alignments into the strings the OpenDocument writers place in style attributes.
 */
#include "ODFStyles.h"

#include <cmath>

void TOfficeFont::SetHeightInPixels(int pixels, int pixelsPerInch) {
  // lround rounds halves away from zero: 14 pixels at 96 per inch give 10.5, which becomes 11
  // points.
  Size = int(std::lround(double(pixels) * 72.0 / double(pixelsPerInch)));
}

TOfficeFont DefaultODFFont() { return TOfficeFont(); }

// --- style classes ---

bool TODSParagraphStyle::IsDefault() const {
  // These are the member initialisers' values, so a newly constructed style reports true, and
  // changing any one field makes it false.
  return Font == DefaultODFFont() && BackgroundColor == clWhite && AllowBackground && Alignment == taODFLeft;
}

void TODSParagraphStyle::SetDefault() {
  Font = DefaultODFFont();
  BackgroundColor = clWhite;
  AllowBackground = true;
  Alignment = taODFLeft;
}

bool TODTParagraphStyle::IsDefault() const {
  // Highlighting counts as default only when it is off and its colour is still white.
  return TODSParagraphStyle::IsDefault() && HighlightColor == clWhite && !AllowHighlight;
}

void TODTParagraphStyle::SetDefault() {
  TODSParagraphStyle::SetDefault();
  HighlightColor = clWhite;
  AllowHighlight = false;
}

bool TODSCellParagraphStyle::IsDefault() const {
  return TODSParagraphStyle::IsDefault() && VerticalAligment == taODFBottom && Border.IsDefault();
}

void TODSCellParagraphStyle::SetDefault() {
  TODSParagraphStyle::SetDefault();
  VerticalAligment = taODFBottom;
  Border = TODFBorder();
}

bool TODTCellParagraphStyle::IsDefault() const {
  return TODTParagraphStyle::IsDefault() && VerticalAligment == taODFBottom;
}

void TODTCellParagraphStyle::SetDefault() {
  TODTParagraphStyle::SetDefault();
  VerticalAligment = taODFBottom;
}

bool TODSStripCellParagraphStyle::IsDefault() const {
  // Here the default also needs the flag's initial value, true.
  return TODSCellParagraphStyle::IsDefault() && UseDataStyleBorder;
}

void TODSStripCellParagraphStyle::SetDefault() {
  TODSCellParagraphStyle::SetDefault();
  UseDataStyleBorder = true;
}

// --- attribute texts ---

QString ODFColor(TColor color) {
  // $00BBGGRR in hexadecimal is BBGGRR: the first two digits swapped with the fifth and sixth give
  // RRGGBB.
  QString hex = QStringLiteral("%1").arg(color, 6, 16, QLatin1Char('0')).toUpper();
  // Worked example: colour 0x0000FF gives hex "0000FF". The first pair takes "FF" from positions 4
  // and 5, giving "FF00FF", and the saved "00" then goes to positions 4 and 5, giving "#FF0000".
  // The arg width pads to at least six digits.
  const QString first = hex.mid(0, 2);
  hex.replace(0, 2, hex.mid(4, 2));
  hex.replace(4, 2, first);
  return QLatin1Char('#') + hex;
}

QString ODFBorderWidth(int width, double factor) {
  // Zero is special-cased so that "0cm" is written instead of a 'g' formatted zero.
  if (width == 0)
    return QStringLiteral("0cm");
  // The shortest decimal with up to 15 significant digits, cut to five characters.
  return QString::number(double(width) * factor, 'g', 15).left(5) + QStringLiteral("cm");
}

QString ODFFontSize(const TOfficeFont &font) { return QString::number(font.Size) + QStringLiteral("pt"); }

// Left breaks out to the trailing "start", which also covers any value outside the enum.
QString ODFTextAlign(TODFTextAlignment alignment) {
  switch (alignment) {
  case taODFLeft: break;
  case taODFRight: return QStringLiteral("end");
  case taODFCenter: return QStringLiteral("center");
  case taODFJustify: return QStringLiteral("justify");
  }
  return QStringLiteral("start");
}

// Bottom breaks out to the trailing "bottom", which also covers any value outside the enum.
QString ODFVerticalAlign(TODFTextVerticalAligment alignment) {
  switch (alignment) {
  case taODFTop: return QStringLiteral("top");
  case taODFMiddle: return QStringLiteral("middle");
  case taODFBottom: break;
  }
  return QStringLiteral("bottom");
}
