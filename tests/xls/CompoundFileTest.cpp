// The compound-file container: one "Workbook" stream, in the mini stream below 4096 bytes, in
// ordinary sectors above, with DIFAT sectors once the FAT outgrows the header's 109 entries.

#include "XlsTestSupport.h"
#include "export/xls/CompoundFile.h"

#include <QBuffer>

namespace {

QByteArray Pattern(qint64 size) {
  QByteArray data(int(size), '\0');
  for (qint64 i = 0; i < size; ++i)
    data[int(i)] = char((i * 131 + i / 509) & 0xFF);
  return data;
}

QByteArray CompoundFile(const QByteArray &stream) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  WriteCompoundFile(buffer, QStringLiteral("Workbook"), stream.constData(), stream.size());
  return buffer.data();
}

// A device that takes only the first Limit bytes.
class TFullDevice : public QIODevice {
public:
  explicit TFullDevice(qint64 limit) : FLimit(limit) { open(QIODevice::WriteOnly); }

protected:
  qint64 readData(char *, qint64) override { return -1; }
  qint64 writeData(const char *, qint64 len) override {
    const qint64 taken = qMin(len, FLimit - FWritten);
    FWritten += taken;
    if (taken <= 0)
      setErrorString(QStringLiteral("No space left on device"));
    return taken > 0 ? taken : -1;
  }

private:
  qint64 FLimit;
  qint64 FWritten = 0;
};

}  // namespace

TEST(CompoundFile, StreamsComeBackByteForByte) {
  struct TCase {
    qint64 Size;
    bool Mini;
    quint32 DIFATSectors;
  } cases[] = {
      {1, true, 0},          {63, true, 0},         {64, true, 0},        {1500, true, 0},
      {4095, true, 0},       {4096, false, 0},      {4097, false, 0},     {65536, false, 0},
      // 109 FAT sectors still fit the header; one sector more needs a DIFAT sector.
      {13842 * 512, false, 0}, {13842 * 512 + 1, false, 1},
      // More than 109 + 127 FAT sectors: a chain of two DIFAT sectors.
      {16 * 1024 * 1024, false, 2},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Size);
    const QByteArray stream = Pattern(c.Size);
    const QByteArray file = CompoundFile(stream);
    const TCompoundFileLayout layout = TCompoundFileLayout::For(c.Size);
    EXPECT_EQ(file.size(), layout.FileSize());
    EXPECT_EQ(file.size() % 512, 0);
    EXPECT_EQ(layout.UsesMiniStream, c.Mini);
    EXPECT_EQ(Le16(file, 0x18), 0x003E);
    EXPECT_EQ(Le16(file, 0x1A), 0x0003);
    EXPECT_EQ(Le16(file, 0x1C), 0xFFFE);
    EXPECT_EQ(Le32(file, 0x38), 4096u);

    const TCompoundFileReader reader(file);
    ASSERT_TRUE(reader.Valid());
    EXPECT_EQ(reader.StreamNames(), QStringList{"Workbook"});
    EXPECT_TRUE(reader.Stream(QStringLiteral("Workbook")) == stream);
    EXPECT_EQ(reader.MiniFATSectors(), c.Mini ? 1u : 0u);
    EXPECT_EQ(reader.DIFATSectors(), c.DIFATSectors);
    EXPECT_EQ(Le32(file, 0x44), c.DIFATSectors ? layout.FirstDIFATSector() : 0xFFFFFFFEu);
  }
}

TEST(CompoundFile, DirectoryHoldsTheRootAndOneStream) {
  const QByteArray file = CompoundFile(Pattern(100));
  const TCompoundFileLayout layout = TCompoundFileLayout::For(100);
  const QByteArray directory = file.mid((layout.FirstDirectorySector() + 1) * 512, 512);
  // Root: "Root Entry", type 5, black, its child the stream; it describes the mini stream.
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(directory.constData()), 10), "Root Entry");
  EXPECT_EQ(Le16(directory, 0x40), 22);
  EXPECT_EQ(directory.mid(0x42, 2), Hex("0501"));
  EXPECT_EQ(directory.mid(0x44, 12), Hex("FFFFFFFF FFFFFFFF 01000000"));
  EXPECT_EQ(Le32(directory, 0x74), 0u);
  EXPECT_EQ(Le32(directory, 0x78), 128u) << "two mini sectors";
  // The stream: "Workbook", type 2, black, no siblings, no child.
  const QByteArray stream = directory.mid(128, 128);
  EXPECT_EQ(Le16(stream, 0x40), 18);
  EXPECT_EQ(stream.mid(0x42, 14), Hex("0201 FFFFFFFF FFFFFFFF FFFFFFFF"));
  EXPECT_EQ(Le32(stream, 0x78), 100u);
  // Unused entries: zero but for their sibling and child ids.
  for (int e = 2; e < 4; ++e) {
    QByteArray unused(128, '\0');
    PutLE32(unused.data() + 0x44, 0xFFFFFFFF);
    PutLE32(unused.data() + 0x48, 0xFFFFFFFF);
    PutLE32(unused.data() + 0x4C, 0xFFFFFFFF);
    EXPECT_EQ(directory.mid(e * 128, 128), unused);
  }
}

TEST(CompoundFile, DeviceThatTakesLessFailsWithTheWriteMessage) {
  for (qint64 limit : {0, 100, 600, 5000}) {
    TFullDevice device(limit);
    const QByteArray stream = Pattern(8000);
    try {
      WriteCompoundFile(device, QStringLiteral("Workbook"), stream.constData(), stream.size());
      FAIL() << limit;
    } catch (const EExportError &e) {
      EXPECT_EQ(e.Message(), "Error writing output file. No space left on device") << "the fixed text and the reason";
    }
  }
}
