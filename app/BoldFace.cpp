/*
 * Makes a bold TrueType face from a regular one by rewriting its bytes. ReadTables splits the font
 * into tables by tag. Each simple glyph is decoded, thickened by Embolden and encoded again, while
 * composite glyphs keep their parts and get a larger box. The head, OS/2 and name tables are then
 * marked bold, and WriteFont lays all the tables out anew. Every read and write goes through
 * bounds-checked helpers that throw TFormatError, which EmboldenedTrueType turns into an empty
 * result, so a malformed or unsupported font yields no face rather than a partial one.
 */
#include "BoldFace.h"

#include <QMap>
#include <QPointF>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// ------------------------------------------------------------------------------- byte access

class TFormatError : public std::runtime_error {
public:
  TFormatError() : std::runtime_error("not a TrueType face") {}
};

// Reads big-endian numbers as TrueType stores them. An offset outside the data throws instead of
// reading past the end.
quint16 U16(const QByteArray &data, int at) {
  if (at < 0 || at + 2 > data.size())
    throw TFormatError();
  return qFromBigEndian<quint16>(data.constData() + at);
}
qint16 S16(const QByteArray &data, int at) { return qint16(U16(data, at)); }
quint32 U32(const QByteArray &data, int at) {
  if (at < 0 || at + 4 > data.size())
    throw TFormatError();
  return qFromBigEndian<quint32>(data.constData() + at);
}
quint8 U8(const QByteArray &data, int at) {
  if (at < 0 || at >= data.size())
    throw TFormatError();
  return quint8(data[at]);
}

// The Put forms overwrite bytes that already exist, while the Append forms grow the data.
void PutU16(QByteArray &data, int at, quint16 value) {
  if (at < 0 || at + 2 > data.size())
    throw TFormatError();
  qToBigEndian(value, data.data() + at);
}
void PutU32(QByteArray &data, int at, quint32 value) {
  if (at < 0 || at + 4 > data.size())
    throw TFormatError();
  qToBigEndian(value, data.data() + at);
}
void AppendU16(QByteArray &data, quint16 value) {
  char bytes[2];
  qToBigEndian(value, bytes);
  data.append(bytes, 2);
}
void AppendU32(QByteArray &data, quint32 value) {
  char bytes[4];
  qToBigEndian(value, bytes);
  data.append(bytes, 4);
}

using TTables = QMap<QByteArray, QByteArray>;  // by tag, sorted as the directory wants them

// The table count is at byte 4, followed by 16-byte records from byte 12 holding the tag, offset
// and length. Each table is copied out, so later edits change only the copies. A font lacking any
// of the six tables the rewrite needs is refused.
TTables ReadTables(const QByteArray &font) {
  const quint32 version = U32(font, 0);
  if (version != 0x00010000 && version != 0x74727565)  // TrueType outlines only ("true")
    throw TFormatError();
  TTables tables;
  const int count = U16(font, 4);
  for (int t = 0; t < count; ++t) {
    const int record = 12 + 16 * t;
    const QByteArray tag = font.mid(record, 4);
    const quint32 offset = U32(font, record + 8);
    const quint32 length = U32(font, record + 12);
    // The sum is done in 64 bits, so a huge offset plus length cannot wrap past the check.
    if (qint64(offset) + length > font.size())
      throw TFormatError();
    // A repeated tag keeps its last table.
    tables.insert(tag, font.mid(int(offset), int(length)));
  }
  for (const char *needed : {"head", "maxp", "loca", "glyf", "OS/2", "name"})
    if (!tables.contains(needed))
      throw TFormatError();
  return tables;
}

// Pads the table to a multiple of four and sums it as big-endian 32-bit words, wrapping modulo
// 2^32. A 5-byte table is summed as two words, the second holding its last byte followed by three
// zeros.
quint32 Checksum(const QByteArray &table) {
  QByteArray padded = table;
  padded.append((4 - padded.size() % 4) % 4, '\0');
  quint32 sum = 0;
  for (int at = 0; at < padded.size(); at += 4)
    sum += qFromBigEndian<quint32>(padded.constData() + at);
  return sum;
}

// Writes the 12-byte header and the directory, then the tables in the map's tag order, each
// starting on a 4-byte boundary. The version written is always 0x00010000, even when the input
// carried the other accepted value.
QByteArray WriteFont(const TTables &tables) {
  const int count = int(tables.size());
  // power is the largest power of two not above count, and log2 is its exponent. For 12 tables,
  // power is 8 and log2 is 3, giving 128, 3 and 12*16 - 128 = 64 for the three search fields.
  int power = 1, log2 = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log2;
  }
  QByteArray font;
  AppendU32(font, 0x00010000);
  AppendU16(font, quint16(count));
  AppendU16(font, quint16(power * 16));
  AppendU16(font, quint16(log2));
  AppendU16(font, quint16(count * 16 - power * 16));
  // Tables start after the header and the 16-byte records, so with 12 tables the first one begins
  // at byte 204.
  quint32 offset = quint32(12 + 16 * count);
  QByteArray body;
  for (auto it = tables.constBegin(); it != tables.constEnd(); ++it) {
    font.append(it.key());
    AppendU32(font, Checksum(it.value()));
    // The offset counts the directory plus the padded lengths of all earlier tables, while the
    // length field keeps the unpadded size.
    AppendU32(font, offset + quint32(body.size()));
    AppendU32(font, quint32(it.value().size()));
    body.append(it.value());
    body.append((4 - body.size() % 4) % 4, '\0');
  }
  font.append(body);
  return font;
}

// ------------------------------------------------------------------------------- outlines

struct TSimpleGlyph {
  // EndPoints, Points and OnCurve run in parallel by point index. A contour runs from the previous
  // contour's end + 1 up to its own end.
  QVector<int> EndPoints;  // last point of each contour
  QVector<QPointF> Points;
  QVector<bool> OnCurve;
};

// Decodes a simple glyph. After the 10-byte header come the contour ends, the instruction length
// and its bytes, the flags, then all x values and then all y values, each stored as a delta from
// the previous point.
TSimpleGlyph ReadSimpleGlyph(const QByteArray &glyph) {
  TSimpleGlyph g;
  const int contours = S16(glyph, 0);
  int at = 10;
  for (int c = 0; c < contours; ++c, at += 2)
    g.EndPoints << U16(glyph, at);
  // A glyph with zero contours has no points. Otherwise the point count is the last contour's end
  // plus one.
  const int pointCount = contours ? g.EndPoints.last() + 1 : 0;
  at += 2 + U16(glyph, at);  // the glyph's instructions are dropped
  QVector<quint8> flags;
  while (flags.size() < pointCount) {
    const quint8 flag = U8(glyph, at++);
    flags << flag;
    // Flag bit 0x08 means the next byte says how many more times the flag repeats, so a flag
    // followed by 3 stands for four points.
    if (flag & 0x08)
      for (int repeat = U8(glyph, at++); repeat > 0; --repeat)
        flags << flag;
  }
  // A repeat may run past the point count, so the extra copies are cut off.
  flags.resize(pointCount);
  g.Points.resize(pointCount);
  g.OnCurve.resize(pointCount);
  int x = 0;
  for (int p = 0; p < pointCount; ++p) {
    // Flag 0x02 means a one-byte magnitude whose sign comes from 0x10, positive when 0x10 is set.
    // Without 0x02, a set 0x10 means x is unchanged; otherwise a signed 16-bit delta follows. The
    // y pass does the same with 0x04 and 0x20.
    if (flags[p] & 0x02) {
      const int delta = U8(glyph, at++);
      x += (flags[p] & 0x10) ? delta : -delta;
    } else if (!(flags[p] & 0x10)) {
      x += S16(glyph, at);
      at += 2;
    }
    g.Points[p].setX(x);
    g.OnCurve[p] = flags[p] & 0x01;
  }
  int y = 0;
  for (int p = 0; p < pointCount; ++p) {
    if (flags[p] & 0x04) {
      const int delta = U8(glyph, at++);
      y += (flags[p] & 0x20) ? delta : -delta;
    } else if (!(flags[p] & 0x20)) {
      y += S16(glyph, at);
      at += 2;
    }
    g.Points[p].setY(y);
  }
  return g;
}

// Encodes the outline again with coordinates rounded to whole units. The bounding box is
// recomputed from those coordinates, and the glyph is written with no instructions and no flag
// repeats.
QByteArray WriteSimpleGlyph(const TSimpleGlyph &g) {
  QVector<int> xs, ys;
  for (const QPointF &p : g.Points) {
    xs << int(std::lround(p.x()));
    ys << int(std::lround(p.y()));
  }
  QByteArray glyph;
  AppendU16(glyph, quint16(g.EndPoints.size()));
  const auto [xMin, xMax] = std::minmax_element(xs.cbegin(), xs.cend());
  const auto [yMin, yMax] = std::minmax_element(ys.cbegin(), ys.cend());
  for (int bound : {*xMin, *yMin, *xMax, *yMax})
    AppendU16(glyph, quint16(qint16(bound)));
  for (int end : g.EndPoints)
    AppendU16(glyph, quint16(end));
  AppendU16(glyph, 0);  // no instructions

  QByteArray flags, xBytes, yBytes;
  // Picks the shortest form for each delta. Zero sets only the same bit. A delta from -255 to 255
  // takes one byte, with the same bit marking it positive, so -40 sets 0x02 and writes 40.
  // Anything else, such as 300, takes two bytes.
  const auto coordinate = [](int delta, quint8 shortBit, quint8 sameBit, quint8 &flag,
                             QByteArray &bytes) {
    if (delta == 0) {
      flag |= sameBit;
    } else if (delta > -256 && delta < 256) {
      flag |= shortBit;
      if (delta > 0)
        flag |= sameBit;
      bytes.append(char(quint8(std::abs(delta))));
    } else {
      AppendU16(bytes, quint16(qint16(delta)));
    }
  };
  // As in the reader, deltas run from the previous point across contour boundaries, starting from
  // 0.
  int lastX = 0, lastY = 0;
  for (int p = 0; p < xs.size(); ++p) {
    quint8 flag = g.OnCurve[p] ? 0x01 : 0x00;
    coordinate(xs[p] - lastX, 0x02, 0x10, flag, xBytes);
    coordinate(ys[p] - lastY, 0x04, 0x20, flag, yBytes);
    lastX = xs[p];
    lastY = ys[p];
    flags.append(char(flag));
  }
  glyph.append(flags).append(xBytes).append(yBytes);
  return glyph;
}

// True when the outer contours run clockwise (y up), as TrueType draws them.
bool Clockwise(const TSimpleGlyph &g) {
  // Sums the shoelace cross products over all contours, and a negative total means clockwise in
  // y-up units. For the square (0,0), (0,1), (1,1), (1,0) the terms are 0, -1, -1 and 0, so the
  // total is -2 and the square is clockwise.
  double area = 0;
  int first = 0;
  for (int last : g.EndPoints) {
    for (int i = first; i <= last; ++i) {
      const QPointF &a = g.Points[i];
      const QPointF &b = g.Points[i == last ? first : i + 1];
      area += a.x() * b.y() - b.x() * a.y();
    }
    first = last + 1;
  }
  return area < 0;
}

// Scales v to unit length in place and returns its old length. A zero vector stays zero and
// returns 0, which Embolden uses to skip repeated points.
double Normalise(QPointF &v) {
  const double length = std::hypot(v.x(), v.y());
  if (length > 0)
    v /= length;
  return length;
}

// Thickens the outline by `strength` font units: every edge moves outward by half of it along its
// normal and the whole outline moves by the other half, so the left side bearing and the baseline
// stay where they were (FreeType's FT_Outline_EmboldenXY).
void Embolden(TSimpleGlyph &g, double strength) {
  if (g.Points.isEmpty())
    return;
  const double half = strength / 2;
  // The outline's direction decides which side of each edge is outward, so the normal's signs are
  // flipped differently for the two directions.
  const bool clockwise = Clockwise(g);
  // Moves are computed from the unmoved points, so moving one point never changes its neighbours'
  // moves.
  const QVector<QPointF> original = g.Points;
  int first = 0;
  for (int last : g.EndPoints) {
    const auto next = [first, last](int i) { return i < last ? i + 1 : first; };
    QPointF in, out, anchor;
    double lengthIn = 0, lengthOut = 0, lengthAnchor = 0;
    // i is the corner point and j walks forward to the next point at a distance. k remembers the
    // first corner handled, so the walk ends when it comes round to it again. in and out are the
    // unit directions of the edges entering and leaving the corner, and zero-length edges are
    // skipped.
    for (int i = last, j = first, k = -1; j != i && i != k; j = next(j)) {
      if (j != k) {
        out = original[j] - original[i];
        lengthOut = Normalise(out);
        if (lengthOut == 0)
          continue;
      } else {
        out = anchor;
        lengthOut = lengthAnchor;
      }
      if (lengthIn != 0) {
        if (k < 0) {
          k = i;
          anchor = in;
          lengthAnchor = lengthIn;
        }
        QPointF shift;
        double d = in.x() * out.x() + in.y() * out.y();
        // d is the cosine between the two edges. From -0.9375 down the edges nearly reverse, and
        // the corner gets no edge shift, only the diagonal move.
        if (d > -0.9375) {  // a turn of less than about 160 degrees
          d += 1;
          // The summed directions, with their components swapped and one sign flipped, give the
          // sum of the two edges' normals. Dividing by d + 1 stretches it so each edge moves by
          // half along its own normal. At a right angle d + 1 is 1, and the corner moves about
          // 1.41 times half.
          shift = QPointF(in.y() + out.y(), in.x() + out.x());
          if (clockwise)
            shift.setX(-shift.x());
          else
            shift.setY(-shift.y());
          // q is the sine of the turn. When half * q exceeds the shorter edge length times d, the
          // shift is scaled by l / q instead, so a corner never moves further than its short edge
          // allows.
          double q = out.x() * in.y() - out.y() * in.x();
          if (clockwise)
            q = -q;
          const double l = std::min(lengthIn, lengthOut);
          // Collapsing short segments limit the shift.
          shift *= (half * q <= l * d) ? half / d : l / q;
        }
        // The corner and any repeated points up to j all get the same move.
        for (; i != j; i = next(i))
          g.Points[i] = original[i] + QPointF(half + shift.x(), half + shift.y());
      } else {
        // The first edge has no incoming direction yet, so the walk only advances.
        i = j;
      }
      in = out;
      lengthIn = lengthOut;
    }
    first = last + 1;
  }
}

// A composite glyph keeps its parts (which are thickened themselves); only its instructions go,
// and its box grows by the thickening.
QByteArray StripComposite(const QByteArray &glyph, double strength) {
  QByteArray result = glyph;
  int at = 10;
  quint16 flags = 0;
  do {
    flags = U16(result, at);
    PutU16(result, at, flags & ~quint16(0x0100));  // WE_HAVE_INSTRUCTIONS
    at += 4 + ((flags & 0x0001) ? 4 : 2);
    if (flags & 0x0008)
      at += 2;
    else if (flags & 0x0040)
      at += 4;
    else if (flags & 0x0080)
      at += 8;
  } while (flags & 0x0020);  // MORE_COMPONENTS
  result.truncate(at);
  // Only xMax and yMax grow, by the strength rounded up: a strength of 0.6 units grows each by 1.
  const int grow = int(std::ceil(strength));
  PutU16(result, 6, quint16(qint16(S16(result, 6) + grow)));  // xMax
  PutU16(result, 8, quint16(qint16(S16(result, 8) + grow)));  // yMax
  return result;
}

// ------------------------------------------------------------------------------- naming

QByteArray Utf16BE(const QString &text) {
  QByteArray bytes;
  for (const QChar c : text)
    AppendU16(bytes, c.unicode());
  return bytes;
}

// Returns the first platform 3 record with nameId, decoded two bytes per character. An odd last
// byte is ignored, and no match gives an empty string.
QString ReadName(const QByteArray &name, int nameId) {
  const int count = U16(name, 2);
  const int storage = U16(name, 4);
  for (int r = 0; r < count; ++r) {
    const int record = 6 + 12 * r;
    if (U16(name, record) == 3 && U16(name, record + 6) == nameId) {
      const int length = U16(name, record + 8);
      const int offset = storage + U16(name, record + 10);
      QString text;
      for (int at = offset; at + 1 < offset + length; at += 2)
        text += QChar(U16(name, at));
      return text;
    }
  }
  return QString();
}

// The name table with the style "Bold": subfamily, full name and PostScript name follow it.
QByteArray BoldNames(const QByteArray &name) {
  // Prefers the typographic family, ID 16, and falls back to ID 1. For a family "Sans Text", the
  // full name becomes "Sans Text Bold" and the PostScript name "SansText-Bold".
  const QString family = ReadName(name, 16).isEmpty() ? ReadName(name, 1) : ReadName(name, 16);
  const QMap<int, QString> replaced = {
      {2, QStringLiteral("Bold")},
      {4, family + QStringLiteral(" Bold")},
      {6, QString(family).remove(QLatin1Char(' ')) + QStringLiteral("-Bold")},
      {17, QStringLiteral("Bold")},
  };
  const int count = U16(name, 2);
  const int storage = U16(name, 4);
  QByteArray records, strings;
  // Every record keeps its place and its first 8 bytes: platform, encoding, language and name ID.
  // Only the length and offset are rebuilt, because replaced strings change size. Platform 1
  // strings are written as Latin-1 and all others as UTF-16BE.
  for (int r = 0; r < count; ++r) {
    const int record = 6 + 12 * r;
    const int platform = U16(name, record);
    const int nameId = U16(name, record + 6);
    QByteArray text = name.mid(storage + U16(name, record + 10), U16(name, record + 8));
    if (replaced.contains(nameId))
      text = platform == 1 ? replaced[nameId].toLatin1() : Utf16BE(replaced[nameId]);
    records.append(name.mid(record, 8));
    AppendU16(records, quint16(text.size()));
    AppendU16(records, quint16(strings.size()));
    strings.append(text);
  }
  QByteArray result;
  // Format 0 header: the strings start after the 6-byte header and the 12-byte records, so 10
  // records put them at byte 126.
  AppendU16(result, 0);
  AppendU16(result, quint16(count));
  AppendU16(result, quint16(6 + records.size()));
  return result + records + strings;
}

}  // namespace

// strength is a fraction of the em, converted into font units below. At 2048 units per em,
// outlines thicken by strength * 2048 units.
QByteArray EmboldenedTrueType(const QByteArray &regular, double strength) {
  try {
    TTables tables = ReadTables(regular);
    QByteArray &head = tables["head"];
    const int unitsPerEm = U16(head, 18);
    // indexToLocFormat 1 means 32-bit byte offsets. Format 0 stores 16-bit offsets halved, hence
    // the doubling in offset.
    const bool longOffsets = S16(head, 50) == 1;
    const int glyphCount = U16(tables["maxp"], 4);
    const QByteArray &loca = tables["loca"];
    const QByteArray &glyf = tables["glyf"];
    const auto offset = [&](int g) -> int {
      // loca holds glyphCount + 1 entries, and glyph g spans offset(g) to offset(g + 1).
      return longOffsets ? int(U32(loca, 4 * g)) : 2 * U16(loca, 2 * g);
    };
    const double units = strength * unitsPerEm;

    QByteArray newGlyf, newLoca;
    for (int g = 0; g < glyphCount; ++g) {
      AppendU32(newLoca, quint32(newGlyf.size()));
      const int start = offset(g), end = offset(g + 1);
      // An empty span is a glyph with no outline. It keeps its loca entry but adds no bytes.
      if (end <= start)
        continue;
      const QByteArray glyph = glyf.mid(start, end - start);
      // A negative contour count marks a composite glyph.
      if (S16(glyph, 0) >= 0) {
        TSimpleGlyph outline = ReadSimpleGlyph(glyph);
        Embolden(outline, units);
        newGlyf.append(WriteSimpleGlyph(outline));
      } else {
        newGlyf.append(StripComposite(glyph, units));
      }
      // Each glyph is padded to 4 bytes, so every offset written to loca lands on a 4-byte
      // boundary.
      newGlyf.append((4 - newGlyf.size() % 4) % 4, '\0');
    }
    // The closing entry marks the end of the last glyph.
    AppendU32(newLoca, quint32(newGlyf.size()));
    tables["glyf"] = newGlyf;
    tables["loca"] = newLoca;

    // The whole-font checksum adjustment is set to zero rather than recomputed.
    PutU32(head, 8, 0);                              // checkSumAdjustment: not kept
    PutU16(head, 44, U16(head, 44) | 0x0001);        // macStyle: bold
    // The new loca always holds 32-bit offsets, whatever the input used.
    PutU16(head, 50, 1);                             // indexToLocFormat: long offsets
    QByteArray &os2 = tables["OS/2"];
    PutU16(os2, 4, 700);                             // usWeightClass
    // Sets bit 5 (BOLD) and clears bit 6 (REGULAR), so the face reads as bold by its style bits as
    // well as by its weight.
    PutU16(os2, 62, quint16((U16(os2, 62) | 0x0020) & ~0x0040));  // fsSelection: BOLD, not REGULAR
    tables["name"] = BoldNames(tables["name"]);
    // Hinting programs and hinted device metrics belong to the regular outlines.
    for (const char *gone : {"fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX", "DSIG"})
      tables.remove(gone);
    return WriteFont(tables);
  } catch (const TFormatError &) {
    // Any out-of-range read or write ends here. The caller receives an empty array and registers
    // no bold face.
    return QByteArray();
  }
}
