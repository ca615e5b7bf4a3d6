#include "AppFonts.h"

#include "BoldFace.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QWidget>

namespace {

bool HasBoldFace(const QString &family) {
  for (const QString &style : QFontDatabase::styles(family))
    if (QFontDatabase::weight(family, style) >= QFont::Bold)
      return true;
  return false;
}

// Registers the face in `file` where its family is unknown, and a bold face made from it where the
// family has none. A face that only holds pictures of one size (Wine's MS Sans Serif) cannot draw
// at a scale factor of 1.5 or 2: it is left out and its family drawn with `substitute` instead.
void LoadFamily(const QDir &dir, const char *file, const QString &family,
                const QString &substitute = QString()) {
  const bool known = QFontDatabase::families().contains(family);
  if (known && HasBoldFace(family))
    return;
  QFile font(dir.filePath(QString::fromLatin1(file)));
  if (!font.open(QIODevice::ReadOnly))
    return;
  const QByteArray regular = font.readAll();
  if (!known) {
    const int id = QFontDatabase::addApplicationFontFromData(regular);
    if (id >= 0 && !QFontDatabase::isSmoothlyScalable(family)) {
      QFontDatabase::removeApplicationFont(id);
      if (!substitute.isEmpty())
        QFont::insertSubstitution(family, substitute);
      return;
    }
  }
  const QByteArray bold = EmboldenedTrueType(regular);
  if (!bold.isEmpty())
    QFontDatabase::addApplicationFontFromData(bold);
}

}  // namespace

bool LoadWindowFonts(const QString &folder) {
  const QDir dir(folder);
  // Wine's tahomabd.ttf draws as light as the regular face, so it is never used: the bold faces
  // are made from the regular ones.
  LoadFamily(dir, "tahoma.ttf", QStringLiteral("Tahoma"));
  LoadFamily(dir, "ms_sans_serif.ttf", QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"));
  return QFontDatabase::families().contains(QStringLiteral("Tahoma"));
}

QFont TahomaFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

void SetFontThroughout(QWidget *root, const QFont &font) {
  root->setFont(font);
  // Parents come before their children, so each widget takes its parent's font as settled here.
  for (QWidget *widget : root->findChildren<QWidget *>()) {
    if (widget->testAttribute(Qt::WA_SetFont) || !widget->parentWidget())
      continue;
    const QFont inherited = widget->parentWidget()->font();
    // A copy with every property set explicitly: a font that only inherits is not kept.
    QFont own(inherited.family());
    if (inherited.pixelSize() > 0)
      own.setPixelSize(inherited.pixelSize());
    else
      own.setPointSizeF(inherited.pointSizeF());
    own.setWeight(inherited.weight());
    own.setItalic(inherited.italic());
    widget->setFont(own);
  }
}
