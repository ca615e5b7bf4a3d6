/*
 * Keeps what the ten slots of a game page show (ball, label and die) and emits slotChanged only
 * when a slot really changes. Each mutator copies a slot, edits the copy and passes it to Update.
 * Update compares all six fields before storing the copy and signalling. A spin counter, written
 * through SetSpin, selects the ball picture. Hide, Show, Reveal and DieFaceChange set visibility,
 * label text and die face. Slots run from 1 to 10, and any other index throws std::out_of_range.
 */
#include "games/DrawDisplay.h"

#include <stdexcept>

TDrawDisplay::TDrawDisplay(TGame game, QObject *parent) : QObject(parent), FGame(game) {}

TDrawDisplay::TSlot &TDrawDisplay::Slot(int k) {
  if (k < 1 || k > SlotCount)
    throw std::out_of_range("slot " + std::to_string(k) + " does not exist");
  // FSlots is zero-based, so slot 1 is FSlots[0].
  return FSlots[k - 1];
}

const TDrawDisplay::TSlot &TDrawDisplay::Slot(int k) const {
  // The const overload reuses the range check of the non-const one; nothing is written through the
  // cast.
  return const_cast<TDrawDisplay *>(this)->Slot(k);
}

void TDrawDisplay::Update(int k, const TSlot &slot) {
  TSlot &current = Slot(k);
  // Comparing every field keeps repeated writes, such as Hide on an already hidden row, from
  // raising slotChanged.
  if (current.BallVisible == slot.BallVisible && current.BallPicture == slot.BallPicture &&
      current.LabelVisible == slot.LabelVisible && current.LabelText == slot.LabelText &&
      current.DieVisible == slot.DieVisible && current.DiePicture == slot.DiePicture)
    return;
  current = slot;
  emit slotChanged(k);
}

bool TDrawDisplay::BallVisible(int k) const { return Slot(k).BallVisible; }
QString TDrawDisplay::BallPicture(int k) const { return Slot(k).BallPicture; }
bool TDrawDisplay::LabelVisible(int k) const { return Slot(k).LabelVisible; }
QString TDrawDisplay::LabelText(int k) const { return Slot(k).LabelText; }
bool TDrawDisplay::DieVisible(int k) const { return Slot(k).DieVisible; }
QString TDrawDisplay::DiePicture(int k) const { return Slot(k).DiePicture; }

int TDrawDisplay::DieFace(int k) const {
  for (int face = 1; face <= DiceCount; ++face)
    if (Slot(k).DiePicture == DiePictureName(face))
      return face;
  // An empty picture, or any name other than IMG1_CUBE to IMG6_CUBE, gives 0.
  return 0;
}

bool TDrawDisplay::LabelSlateBlue(int k) const {
  Slot(k);  // range check
  // With SlotCount 10, slots 1 to 9 are always slate blue, and slot 10 is slate blue only on
  // Kostky.
  return k < SlotCount || FGame == TGame::Kostky;
}

QString TDrawDisplay::BallPictureName(int counter) {
  return QStringLiteral("IMG%1_BALL").arg(counter + 1);
}

QString TDrawDisplay::DiePictureName(int face) { return QStringLiteral("IMG%1_CUBE").arg(face); }

int TDrawDisplay::BallsWithPicture() const {
  // The dice page's balls never show a picture; only its dice are seen.
  return FGame == TGame::Kostky ? 0 : GameInfo(FGame).SlotsUsed;
}

void TDrawDisplay::SetSpin(int value) {
  if (value == FSpin) return;
  FSpin = value;
  emit spinChanged(FSpin);
  // When FSpin reaches SpinWrap, SpinChange calls SetSpin(0), which runs SpinChange once more.
  // Since 0 < SpinWrap, that second call does not recurse again.
  SpinChange();
}

void TDrawDisplay::SpinChange() {
  if (FSpin >= SpinWrap) {
    // Writing 0 runs this routine again, which shows the first picture.
    SetSpin(0);
    return;
  }
  if (FGame == TGame::Kostky) return;
  const int used = BallsWithPicture();
  for (int k = 1; k <= SlotCount; ++k) {
    TSlot slot = Slot(k);
    // With SlotsUsed 6 and spin 2, slots 1 to 6 get IMG3_BALL and slots 7 to 10 get an empty
    // picture.
    slot.BallPicture = k <= used ? BallPictureName(FSpin) : QString();
    Update(k, slot);
  }
}

void TDrawDisplay::Hide() {
  for (int k = 1; k <= SlotCount; ++k) {
    TSlot slot = Slot(k);
    slot.BallVisible = false;
    slot.LabelVisible = false;
    slot.LabelText.clear();
    if (FGame == TGame::Kostky && k <= DiceCount) slot.DieVisible = false;
    Update(k, slot);
  }
}

void TDrawDisplay::Show(const QString &pocetCiselText) {
  const TGameInfo &info = GameInfo(FGame);
  const bool chosen = info.NumbersChosen;
  // Keno and Šťastných 10 show as many slots as numbers are chosen; the others their fixed slots,
  // and only while "Počet čísel" reads their fixed count.
  bool ok = false;
  const int count = pocetCiselText.toInt(&ok);
  // The round-trip test rejects texts like "07" that toInt accepts but that do not equal
  // QString::number of their value.
  const bool matches = ok && QString::number(count) == pocetCiselText &&
                       (chosen ? count >= 0 && count <= SlotCount : count == info.NumbersDefault);
  const int shown = chosen ? count : info.SlotsUsed;
  for (int k = 1; k <= SlotCount; ++k) {
    TSlot slot = Slot(k);
    slot.LabelText.clear();
    if (!chosen && k > info.SlotsUsed) slot.BallPicture.clear();
    if (matches) {
      // When the text does not match, visibility stays as it was, but labels are still emptied and
      // unused pictures cleared.
      slot.BallVisible = k <= shown;
      slot.LabelVisible = FGame == TGame::Kostky ? false : k <= shown;
      if (FGame == TGame::Kostky && k <= DiceCount) slot.DieVisible = true;
    }
    Update(k, slot);
  }
}

void TDrawDisplay::Reveal(int k, const QString &text) {
  TSlot slot = Slot(k);
  slot.LabelText = text;
  slot.LabelVisible = true;
  Update(k, slot);
}

void TDrawDisplay::DieFaceChange(int k) {
  TSlot slot = Slot(k);
  const QString text = slot.LabelText;
  for (int face = 1; face <= DiceCount; ++face) {
    // A label text of "3" sets IMG3_CUBE. A text of "0", "7" or empty leaves DiePicture as it was.
    if (text == QString::number(face)) {
      slot.DiePicture = DiePictureName(face);
      Update(k, slot);
      return;
    }
  }
}
