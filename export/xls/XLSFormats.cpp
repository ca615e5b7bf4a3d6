#include "XLSFormats.h"

#include "export/core/StringGrid.h"

#include <cmath>

namespace {

// Palette index of every TxlsColor, in the order of the enumeration.
constexpr quint8 ColorIndexes[40] = {
    8,  60, 59, 58, 56, 18, 62, 63,  // black ... gray 80 %
    16, 53, 19, 17, 21, 12, 54, 23,  // dark red ... gray 50 %
    10, 52, 50, 57, 49, 48, 20, 55,  // red ... gray 40 %
    14, 51, 13, 11, 15, 40, 61, 22,  // pink ... gray 25 %
    45, 47, 43, 42, 41, 44, 46, 9,   // rose ... white
};

// The grid's headless widths are those of an 11-pixel font.
constexpr double HeadlessPixelHeight = 11.0;

}  // namespace

const quint32 DefaultPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

quint8 ColorPaletteIndex(TxlsColor color) {
  const int i = int(color);
  return i >= 0 && i < 40 ? ColorIndexes[i] : ColorIndexes[0];
}

bool TxlsFont::IsEqual(const TxlsFont &other) const {
  return Size == other.Size && Style == other.Style && Color == other.Color &&
         Script == other.Script && Underline == other.Underline && Charset == other.Charset &&
         Name == other.Name;
}

bool TxlsBorders::AnyStyle() const {
  for (const TxlsBorder *b : {&Left, &Right, &Top, &Bottom, &DiagDown, &DiagUp})
    if (b->Style != bstNone)
      return true;
  return false;
}

bool IsDefaultFormat(const TxlsFormat &format) {
  const TxlsFont &f = format.Font;
  const bool defaultFont = f.Size == 10 && f.Style == 0 && f.Color == clrBlack && f.Script == fscNone &&
                           f.Underline == fulNone && f.Charset == 1 && f.Name == QLatin1String("arial");
  return defaultFont && !format.Borders.AnyStyle() && format.Fill.Background == clrWhite &&
         format.Fill.Pattern == ptNone && format.Fill.Foreground == clrWhite &&
         format.Alignment.Horizontal == halGeneral && format.Alignment.Vertical == valBottom && !format.Wrap;
}

TxlsNoteFormat::TxlsNoteFormat() {
  Alignment.Horizontal = halLeft;
  Alignment.Vertical = valTop;
  Font.Size = 8;
  Font.Style = xfsBold;
  Font.Name = QStringLiteral("Tahoma");
}

TXLSOptions::TXLSOptions() {
  CaptionsFormat.Font.Style = xfsBold;
  HyperlinkFormat.Font.Color = clrBlue;
  HyperlinkFormat.Font.Underline = fulSingle;
}

void TXLSOptions::SetSheetTitle(const QString &value) {
  FSheetTitle = value.isEmpty() ? QStringLiteral("Sheet1") : value;
}

int HeadlessXlsTextWidth(const QString &text, const TxlsFont &font) {
  const double pixelHeight = font.Size * 96.0 / 72.0;
  double width = HeadlessTextWidth(text) * pixelHeight / HeadlessPixelHeight;
  if (font.Style & xfsBold)
    width *= 1.1;
  return int(std::lround(width));
}
