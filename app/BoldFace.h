#pragma once
// A bold face made from a regular TrueType face. The Wine fonts bring Tahoma and MS Sans Serif
// without a usable bold: their "bold" draws as light as the regular face, and the bold Qt makes up
// itself grows with the font's nominal size only, so at a scale factor of 1.5 or 2 it reads as
// regular. Here every outline is thickened in font units, the way FreeType emboldens a glyph, and
// the face is named bold; it then draws equally bold at every size and scale, and keeps the regular
// face's advance widths, so texts take exactly the room the window was laid out for.

#include <QByteArray>

// Thickness added to every stem, as a fraction of the em.
inline constexpr double BoldStrength = 1.0 / 18;

// The bold face of the TrueType font `regular` (the bytes of a .ttf file): outlines thickened by
// `strength` em, hinting programs removed, weight 700, style name "Bold". Returns an empty array
// when `regular` is no TrueType font this can read.
QByteArray EmboldenedTrueType(const QByteArray &regular, double strength = BoldStrength);
