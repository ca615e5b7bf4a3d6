/*
 * Supplies the DOCX writer's option defaults, compares and copies the option objects, and turns
 * colours, highlight colours and border styles into WordprocessingML attribute texts. The two word
 * tables are indexed directly by the enum value, so their order has to follow the enum
 * declarations in the header.
 */
#include "DocxOptions.h"

TOfficeFont DefaultDocxFont() {
  TOfficeFont font;
  font.Name = QStringLiteral("Calibri");
  font.Size = 11;
  return font;
}

bool TDocxCellStyle::IsDefault() const {
  // Compares against a freshly built instance, so the defaults live only in the member
  // initialisers; a field added to the class but not to this comparison is ignored by IsDefault.
  const TDocxCellStyle d;
  return Font == d.Font && UseBackground == d.UseBackground && BackgroundColor == d.BackgroundColor &&
         UseHighlight == d.UseHighlight && HighlightColor == d.HighlightColor && Alignment == d.Alignment;
}

void TDocxCellStyle::SetIsDefault(bool value) {
  if (value)
    *this = TDocxCellStyle();
}

void TExporterDocxOptions::Assign(const TExporterDocxOptions &source) {
  HeaderStyle = source.HeaderStyle;
  CaptionRowStyle = source.CaptionRowStyle;
  DataStyle = source.DataStyle;
  FooterStyle = source.FooterStyle;
  StripStyleType = source.StripStyleType;
  StripStylesList = source.StripStylesList;
  UseBorder = source.UseBorder;
  // Without a border in source, Border keeps whatever this object held before.
  if (source.UseBorder)
    Border = source.Border;
  PageOrientation = source.PageOrientation;
}

QString DocxColor(TColor color) {
  const auto hex = [](unsigned byte) { return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper(); };
  // The low byte comes first: for 0x00336699 the bytes 0x99, 0x66 and 0x33 give "996633".
  return hex(color & 0xFF) + hex((color >> 8) & 0xFF) + hex((color >> 16) & 0xFF);
}

QString DocxHighlight(TMSHighlightColor color) {
  static const char *const words[] = {"",          "yellow",    "green",       "cyan",    "magenta",   "blue",
                                      "red",       "darkBlue",  "darkCyan",    "darkGreen", "darkMagenta",
                                      "darkRed",   "darkYellow", "darkGray",   "lightGray", "black"};
  // The enum value is the array index, so hcNone, which is 0, gives the first entry.
  return QString::fromLatin1(words[int(color)]);
}

QString DocxBorderWord(TDocxBorderStyle style) {
  static const char *const words[] = {
      "single",           "thick",                  "double",             "hairline",
      "dot",              "dashLargeGap",           "dotDash",            "dotDotDash",
      "triple",           "thinThickSmallGap",      "thickThinSmallGap",  "thinThickThinSmallGap",
      "thinThickMediumGap", "thickThinMediumGap",   "thinThickThinMediumGap", "thinThickLargeGap",
      "thickThinLargeGap", "thinThickThinLargeGap", "wave",               "doubleWave",
      "dashSmallGap",     "dashDotStroker",         "emboss3D",           "engrave3D"};
  return QString::fromLatin1(words[int(style)]);
}
