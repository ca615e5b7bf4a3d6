// The output writer: encodings, line ends, and what reaches the stream.
#include "CoreTestSupport.h"

#include "export/core/CodePages.h"

#include <gtest/gtest.h>

namespace {

// Each int is cast to char, keeping its low byte, so values such as 0xC5 can be listed as numbers
// next to character literals.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int v : values)
    bytes.append(char(v));
  return bytes;
}

}  // namespace

struct TEncodingCase {
  const char *name;
  TExportCharsetType charset;
  QString text;
  QByteArray bytes;
};

class WriterEncodings : public ::testing::TestWithParam<TEncodingCase> {};

// Comparing hex text with spaces makes a failure show the byte that differs.
TEST_P(WriterEncodings, WriteTheExpectedBytes) {
  const TEncodingCase &c = GetParam();
  EXPECT_EQ(TExportWriter::Encode(c.text, c.charset).toHex(' '), c.bytes.toHex(' '));
}

// UTF-16 and UTF-32 come out little-endian with no byte order mark: 'š' U+0161 is 61 01, and
// U+1F600 becomes the surrogate pair D83D DE00, written 3D D8 00 DE. In a single-byte page, each
// character the page lacks becomes one '?', even beyond the first plane.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriterEncodings,
    ::testing::Values(
        // "Š", "ť" and "ý" take two bytes each.
        TEncodingCase{"Utf8", ectUTF8, QStringLiteral("Šťastných 10"),
                      Bytes({0xC5, 0xA0, 0xC5, 0xA5, 'a', 's', 't', 'n', 0xC3, 0xBD, 'c', 'h', ' ', '1', '0'})},
        TEncodingCase{"Utf16", ectUTF16, QStringLiteral("Aš"), Bytes({0x41, 0x00, 0x61, 0x01})},
        TEncodingCase{"Utf16Pair", ectUTF16, QString::fromUcs4(U"\U0001F600"), Bytes({0x3D, 0xD8, 0x00, 0xDE})},
        TEncodingCase{"Utf32", ectUTF32, QString::fromUcs4(U"A\U0001F600"),
                      Bytes({0x41, 0x00, 0x00, 0x00, 0x00, 0xF6, 0x01, 0x00})},
        TEncodingCase{"Ansi", ectLocalANSI, QStringLiteral("€Šé\u0165x"), Bytes({0x80, 0x8A, 0xE9, '?', 'x'})},
        TEncodingCase{"Oem", ectLocalOEM, QStringLiteral("éÄ░\u0160"), Bytes({0x82, 0x8E, 0xB0, '?'})},
        TEncodingCase{"Mac", ectLocalMAC, QStringLiteral("é€\u0161"), Bytes({0x8E, 0xDB, '?'})},
        TEncodingCase{"AnsiOutsideBmp", ectLocalANSI, QString::fromUcs4(U"a\U0001F600b"), Bytes({'a', '?', 'b'})},
        TEncodingCase{"NamedCodePageFirst", ectArmscii8, QStringLiteral("abc"), QByteArray()},
        TEncodingCase{"NamedCodePageLast", ectSwe7, QStringLiteral("abc"), QByteArray()},
        TEncodingCase{"NamedCodePageBetween", TExportCharsetType(12), QStringLiteral("abc"), QByteArray()}),
    [](const ::testing::TestParamInfo<TEncodingCase> &info) { return std::string(info.param.name); });

// The writer takes the owner's charset at each call. "Š" goes out as UTF-8 C5 A0 with CR LF, then
// after the switch as UTF-16 60 01, the empty line as 0D 00 0A 00, and the empty string adds
// nothing.
TEST(ExportWriter, FollowsTheOwnersCharsetWithoutByteOrderMark) {
  TRecordingExporter owner;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TExportWriter writer(&owner, &buffer);

  EXPECT_EQ(owner.CharsetType(), ectUTF8) << "UTF-8 by default";
  writer.WriteLn(QStringLiteral("Š"));
  owner.SetCharsetType(ectUTF16);
  writer.Write(QStringLiteral("Š"));
  writer.EmptyLine();
  writer.Write(QString());

  EXPECT_EQ(buffer.data().toHex(' '), Bytes({0xC5, 0xA0, '\r', '\n', 0x60, 0x01, '\r', 0, '\n', 0}).toHex(' '));
}

// Without an owner nothing reaches the stream; without a stream writing does nothing and
// AlignToStr returns an empty string.
TEST(ExportWriter, WithoutOwnerOrStreamWritesNothing) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TExportWriter orphan(nullptr, &buffer);
  orphan.WriteLn(QStringLiteral("text"));
  EXPECT_TRUE(buffer.data().isEmpty());

  TRecordingExporter owner;
  TExportWriter noStream(&owner, nullptr);
  EXPECT_NO_THROW(noStream.WriteLn(QStringLiteral("text")));
  EXPECT_EQ(noStream.AlignToStr(ecaRight), QString());
}

// A write the device rejects becomes an EExportError thrown from Write itself.
TEST(ExportWriter, AFailedWriteIsAnError) {
  TRecordingExporter owner;
  QBuffer closed;  // never opened: every write fails
  TExportWriter writer(&owner, &closed);
  EXPECT_THROW(writer.Write(QStringLiteral("x")), EExportError);
}

// The caption row is the first output line: UTF-8 by default and ending in CR LF.
TEST(ExportWriter, ARunWritesItsCaptionAsUtf8Bytes) {
  TTestGrid grid({{"Šťastných 10"}, {"Pole 1"}});
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  const QByteArray bytes = exporter.RunToBytes();
  EXPECT_TRUE(bytes.startsWith(QByteArray("\xC5\xA0\xC5\xA5" "astn\xC3\xBD" "ch 10\r\n")));
}

// --- the user's local code pages ---

TEST(LocalCodePages, FollowTheLocale) {
  // Expected pages per locale: the C locale gets 1252, 850 and 10000 like de_DE, and en_US differs
  // from en_GB only in its OEM page, 437.
  const struct {
    const char *locale;
    int ansi, oem, mac;
  } cases[] = {
      {"cs_CZ", 1250, 852, 10029}, {"sk_SK", 1250, 852, 10029}, {"pl_PL", 1250, 852, 10029},
      {"ru_RU", 1251, 866, 10007}, {"de_DE", 1252, 850, 10000}, {"en_GB", 1252, 850, 10000},
      {"en_US", 1252, 437, 10000}, {"C", 1252, 850, 10000},
  };
  for (const auto &c : cases) {
    const QLocale locale(QString::fromLatin1(c.locale));
    EXPECT_EQ(LocalCodePage(ectLocalANSI, locale), c.ansi) << c.locale;
    EXPECT_EQ(LocalCodePage(ectLocalOEM, locale), c.oem) << c.locale;
    EXPECT_EQ(LocalCodePage(ectLocalMAC, locale), c.mac) << c.locale;
  }
  // A charset that is not a local one maps to page 0.
  EXPECT_EQ(LocalCodePage(ectUTF8, QLocale(QStringLiteral("cs_CZ"))), 0);
}

// Each page encodes the same Czech text and decodes the result. Characters missing from a page
// become '?', which read back as '?', so 1251 keeps only the € as 0x88.
TEST(LocalCodePages, ConvertBothWays) {
  const QString czech = QStringLiteral("Šťastných €");
  const struct {
    int page;
    QByteArray bytes;
    QString readBack;
  } cases[] = {
      {1250, Bytes({0x8A, 0x9D, 'a', 's', 't', 'n', 0xFD, 'c', 'h', ' ', 0x80}), czech},
      {852, Bytes({0xE6, 0x9C, 'a', 's', 't', 'n', 0xEC, 'c', 'h', ' ', '?'}), QStringLiteral("Šťastných ?")},
      {10029, Bytes({0xE1, 0xE9, 'a', 's', 't', 'n', 0xF9, 'c', 'h', ' ', '?'}), QStringLiteral("Šťastných ?")},
      {1251, Bytes({'?', '?', 'a', 's', 't', 'n', '?', 'c', 'h', ' ', 0x88}), QStringLiteral("??astn?ch €")},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(EncodeCodePage(czech, c.page).toHex(' '), c.bytes.toHex(' ')) << c.page;
    EXPECT_EQ(DecodeCodePage(c.bytes, c.page), c.readBack) << c.page;
  }
  EXPECT_EQ(EncodeCodePage(QString::fromUcs4(U"a\U0001F600b"), 1250), QByteArray("a?b")) << "one '?' for a character beyond the first plane";
  EXPECT_EQ(DecodeCodePage(QByteArray("a\x81z"), 1250), QStringLiteral("a\uFFFDz")) << "a byte without a character";
  EXPECT_EQ(EncodeCodePage(QStringLiteral("é€"), 999), Bytes({0x82, 0x3F})) << "an unknown OEM page falls back to 850";
  EXPECT_EQ(EncodeCodePage(QStringLiteral("é€"), 19999), Bytes({0x8E, 0xDB})) << "an unknown Mac page to Mac Roman";
}

// The writer takes the pages of the user's locale (ctest runs this test with LC_ALL=cs_CZ.UTF-8).
TEST(LocalCodePages, TheWriterUsesTheUsersLocale) {
  // The local pages follow the system locale, so the expected Czech bytes hold only under a Czech
  // locale.
  if (QLocale::system().language() != QLocale::Czech)
    GTEST_SKIP() << "needs a Czech locale";
  EXPECT_EQ(TExportWriter::Encode(QStringLiteral("Šť"), ectLocalANSI), Bytes({0x8A, 0x9D}));
  EXPECT_EQ(TExportWriter::Encode(QStringLiteral("Šť"), ectLocalOEM), Bytes({0xE6, 0x9C}));
  EXPECT_EQ(TExportWriter::Encode(QStringLiteral("Šť"), ectLocalMAC), Bytes({0xE1, 0xE9}));
}
