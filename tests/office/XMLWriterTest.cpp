// The streaming XML writer of the office documents: the exact line layout of its stack and direct
// forms, the declaration, and what it leaves unescaped.

#include "export/core/ExportError.h"
#include "export/core/XMLWriter.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

using XMLWriter::TXMLWriter;

namespace {

// Runs the calls against a writer over an in-memory buffer and returns the buffer's bytes. Flush
// is called before reading, because the refusing-stream test shows a failed write only surfaces at
// Flush.
QByteArray Written(const std::function<void(TXMLWriter &)> &calls) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TXMLWriter writer(&buffer);
  calls(writer);
  writer.Flush();
  return buffer.data();
}

}  // namespace

// Full nodes write a line end both before and after themselves. So two in a row leave a blank line
// between them, as the declaration does before the first start tag. EndNode(true) puts a line end
// after each closing tag.
TEST(XMLWriter, StackFormSequenceGivesTheNineLines) {
  const QByteArray uri = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  const QByteArray bytes = Written([&](TXMLWriter &w) {
    w.CreateProcessingInstruction("1.0", "UTF-8", "yes");
    w.BeginNode("w:document", {"xmlns:w"}, {uri});
    w.BeginNode("w:body");
    w.CreateFullNode("w:p", "x");
    w.CreateFullNode("w:p", "y");
    w.EndNode(true);
    w.EndNode(true);
  });
  const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
                              "\r\n"
                              "<w:document xmlns:w=\"" + uri + "\">\r\n"
                              "<w:body>\r\n"
                              "<w:p>x</w:p>\r\n"
                              "\r\n"
                              "<w:p>y</w:p>\r\n"
                              "</w:body>\r\n"
                              "</w:document>\r\n";
  EXPECT_EQ(bytes, expected);
}

TEST(XMLWriter, LayoutOfSmallSequences) {
  struct TCase {
    const char *Name;
    std::function<void(TXMLWriter &)> Calls;
    QByteArray Expected;
  };
  const TCase cases[] = {
      {"declaration without encoding", [](TXMLWriter &w) { w.CreateProcessingInstruction("1.0", "", "yes"); },
       "<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n"},
      {"declaration of the OpenDocument parts", [](TXMLWriter &w) { w.CreateProcessingInstruction("1.0", "UTF-8", ""); },
       "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"},
      {"empty full node", [](TXMLWriter &w) { w.CreateFullNode("Name", ""); }, "\r\n<Name/>\r\n"},
      {"full node with attributes and text",
       [](TXMLWriter &w) { w.CreateFullNode("a", {"x", "y"}, {"1", "2"}, "t"); }, "\r\n<a x=\"1\" y=\"2\">t</a>\r\n"},
      {"full node with attributes only", [](TXMLWriter &w) { w.CreateFullNode("a", {"x"}, {"1"}); },
       "\r\n<a x=\"1\"/>\r\n"},
      {"nested empty element closed without a line end",
       [](TXMLWriter &w) {
         // The start tag of a stays open until b begins, which writes its ">" and a line end. b,
         // closed with no content, becomes "<b/>", and EndNode(false) adds no line end, so "</a>"
         // follows directly.
         w.BeginNode("a");
         w.BeginNode("b");
         w.EndNode(false);
         w.EndNode(true);
       },
       "\r\n<a>\r\n<b/></a>\r\n"},
      {"AddAttr puts a space before each attribute",
       [](TXMLWriter &w) {
         // While the start tag is still open, each AddAttr lands inside it with a leading space.
         // Ending the node with nothing inside turns the tag into "/>".
         w.BeginNode("a");
         w.AddAttr("k", "v");
         w.AddAttr("l", "w");
         w.EndNode(false);
       },
       "\r\n<a k=\"v\" l=\"w\"/>"},
      {"markup and non-ASCII text are written unchanged",
       [](TXMLWriter &w) { w.CreateFullNode("p", QStringLiteral("<&> Šťastných 10")); },
       "\r\n<p><&> \xC5\xA0\xC5\xA5" "astn\xC3\xBD" "ch 10</p>\r\n"},
      {"direct start tag with attributes ends in a space",
       [](TXMLWriter &w) { w.BeginNodeDirect("table:table", "", {{"table:name", "Sheet1"}}); },
       "\r\n<table:table table:name=\"Sheet1\" >"},
      {"direct start tag without attributes", [](TXMLWriter &w) { w.BeginNodeDirect("text:p", "abc"); },
       "\r\n<text:p>abc"},
      {"direct end tag", [](TXMLWriter &w) {
         // The direct end tag writes only the closing tag; true appends a line end and false does
         // not.
         w.EndNodeDirect("a", false);
         w.EndNodeDirect("b", true);
       },
       "</a></b>\r\n"},
      {"direct full nodes",
       [](TXMLWriter &w) {
         // Unlike CreateFullNode, direct full nodes get a leading line end only. With attributes
         // the tag ends in " />" with a space; without attributes and text it is "<z/>".
         w.CreateFullNodeDirect("x", "", {{"k", "v"}, {"l", "w"}});
         w.CreateFullNodeDirect("y", "t");
         w.CreateFullNodeDirect("z", "");
       },
       "\r\n<x k=\"v\" l=\"w\" />\r\n<y>t</y>\r\n<z/>"},
      {"the direct form leaves the stack alone",
       [](TXMLWriter &w) {
         // BeginNode leaves a's start tag open. The direct node is written into it without
         // touching the stack, so EndNode still finds a empty and closes it with "/>", giving the
         // bytes below.
         w.BeginNode("a");
         w.CreateFullNodeDirect("d", "");
         w.EndNode(true);
       },
       "\r\n<a\r\n<d/>/>\r\n"},
  };
  // The case name goes into the failure message, so a mismatch in the table points at its case.
  for (const TCase &c : cases)
    EXPECT_EQ(Written(c.Calls), c.Expected) << c.Name;
}

// With two names and one value, the writer raises before anything is buffered and before the node
// is pushed. So the buffer stays empty, the stack stays at zero, and a following EndNode has
// nothing to pop.
TEST(XMLWriter, MismatchedAttributeListsRaiseBeforeWriting) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TXMLWriter writer(&buffer);
  try {
    writer.BeginNode("w:tc", {"a", "b"}, {"1"});
    FAIL();
  } catch (const EExportError &e) {
    EXPECT_EQ(e.Message(), "The number of attributes is not equal to the number of values. NodeName = \"w:tc\"");
  }
  writer.Flush();
  EXPECT_EQ(buffer.data(), QByteArray());
  EXPECT_EQ(writer.NodeStack().Count(), 0);
  EXPECT_THROW(writer.EndNode(true), EExportError);  // popping an empty stack
}

// EmptyElementTag is true right after a push, since the new element has no content yet. After a
// pop it is false, because the parent now has a child and must not be closed as empty.
TEST(XMLWriter, ANodeStackFlagDescribesTheInnermostElement) {
  XMLWriter::TNodeStack stack;
  stack.Push("a");
  EXPECT_TRUE(stack.EmptyElementTag);
  stack.Push("b");
  EXPECT_EQ(stack.Peek(), "b");
  EXPECT_EQ(stack.Pop(), "b");
  EXPECT_FALSE(stack.EmptyElementTag);
  EXPECT_EQ(stack.Count(), 1);
}

// 20000 nodes give enough output that byte-for-byte equality shows nothing is lost or reordered
// between the writer and the stream. The expected bytes are built in the same loop.
TEST(XMLWriter, LargeOutputReachesTheStreamWhole) {
  QByteArray expected;
  const QByteArray bytes = Written([&](TXMLWriter &w) {
    for (int i = 0; i < 20000; ++i) {
      const QByteArray text = QByteArray::number(i);
      w.CreateFullNodeDirect("text:p", text);
      expected += "\r\n<text:p>" + text + "</text:p>";
    }
  });
  EXPECT_EQ(bytes, expected);
}

// CreateFullNode must not throw here, or the test would fail on an uncaught exception. The write
// failure is only reported when Flush hands the bytes to the unopened buffer.
TEST(XMLWriter, AStreamThatRefusesBytesRaises) {
  QBuffer buffer;  // never opened for writing
  TXMLWriter writer(&buffer);
  writer.CreateFullNode("a", "b");
  EXPECT_THROW(writer.Flush(), EExportError);
}
