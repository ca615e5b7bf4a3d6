/*
 * Gathers XML as bytes in a buffer and hands it to a QIODevice, with write errors raised as
 * EExportError. The stack form keeps the open element names in TNodeStack: a start tag stays open
 * ("<name" with no ">") until a child, text or EndNode decides whether it ends with ">" or "/>".
 * The direct form writes the whole tag from what the caller passes and never touches the stack.
 * Each element begins on a new line, and every public writer ends with FlushWhenFull.
 */
#include "XMLWriter.h"

#include "ExportError.h"

#include <QIODevice>

namespace XMLWriter {

namespace {
// CRLF comes before each "<" that BeginNode, BeginNodeDirect or CreateFullNodeDirect writes, and
// after an end tag only when EndLine asks for it.
constexpr QByteArrayView LineEnd("\r\n");
}

// ==================================================================================== TNodeStack

namespace {
// Top and Drop raise this before they change anything, so an EndNode with no open element writes
// no byte.
[[noreturn]] void RaiseEmptyStack() {
  throw EExportError(QStringLiteral("List index out of bounds (-1): the XML element stack is empty"));
}
}  // namespace

void TNodeStack::Push(QByteArrayView name) {
  FNodeList.emplace_back(name.data(), size_t(name.size()));
  // The new start tag is still open: CloseOpenStartTag (for a child) or EndNode settles how it
  // ends.
  EmptyElementTag = true;
}

QByteArray TNodeStack::Pop() {
  QByteArray name = Top().toByteArray();
  Drop();
  return name;
}

QByteArray TNodeStack::Peek() const { return Top().toByteArray(); }

QByteArrayView TNodeStack::Top() const {
  if (FNodeList.empty())
    RaiseEmptyStack();
  return QByteArrayView(FNodeList.back().data(), qsizetype(FNodeList.back().size()));
}

void TNodeStack::Drop() {
  if (FNodeList.empty())
    RaiseEmptyStack();
  FNodeList.pop_back();
  // The parent's start tag was closed when this child began, so the flag is false for it again.
  EmptyElementTag = false;
}

// ==================================================================================== TXMLWriter

TXMLWriter::TXMLWriter(QIODevice *stream) : FStream(stream), FBuffer(2 * FlushSize) {}

TXMLWriter::~TXMLWriter() = default;

void TXMLWriter::WriteToStream(const char *data, qint64 size) {
  // A short write (a disk filling up) is offered the rest again: that write fails with the reason.
  while (FStream && size > 0) {
    // Both -1 (an error) and 0 (nothing taken) end the loop, and the throw below reports
    // errorString.
    const qint64 written = FStream->write(data, size);
    if (written <= 0)
      break;
    data += written;
    size -= written;
  }
  if (!FStream || size > 0)
    throw EExportError(QStringLiteral("Cannot write the document part: %1")
                           .arg(FStream ? FStream->errorString() : QStringLiteral("no stream")));
}

void TXMLWriter::Flush() {
  if (FUsed == 0)
    return;
  const size_t used = FUsed;
  // The count is cleared before the write, so after a throw a later Flush finds nothing left to
  // send.
  FUsed = 0;  // a refused block is not offered again
  WriteToStream(FBuffer.data(), qint64(used));
}

// A piece that does not fit beside the bytes gathered so far.
void TXMLWriter::AppendLarge(QByteArrayView bytes) {
  Flush();
  // A piece larger than the whole buffer goes straight to the stream; otherwise it starts the
  // buffer, which is empty now.
  if (size_t(bytes.size()) > FBuffer.size()) {
    WriteToStream(bytes.data(), bytes.size());
    return;
  }
  std::memcpy(FBuffer.data(), bytes.data(), size_t(bytes.size()));
  FUsed = size_t(bytes.size());
}

void TXMLWriter::Write(QByteArrayView bytes) {
  Append(bytes);
  FlushWhenFull();
}

void TXMLWriter::WriteLn(QByteArrayView bytes) {
  Append(bytes);
  Append(LineEnd);
  FlushWhenFull();
}

void TXMLWriter::CreateProcessingInstruction(const QString &Version, const QString &Encoding,
                                             const QString &Standalone) {
  Append("<?xml ");
  // An empty value is left out. For example, "1.0", "UTF-8" and "" give <?xml version="1.0"
  // encoding="UTF-8" ?> and then CRLF, with each value written as GetStr gives it.
  const std::pair<const char *, const QString &> items[] = {
      {"version", Version}, {"encoding", Encoding}, {"standalone", Standalone}};
  for (const auto &[name, value] : items) {
    if (value.isEmpty())
      continue;
    Append(name);
    Append("=\"");
    Append(GetStr(value));
    Append("\" ");
  }
  WriteLn("?>");
}

// --- stack form ---

void TXMLWriter::CloseOpenStartTag() {
  // At the top level no element is open, so there is no start tag to close.
  if (FNodeStack.Count() > 0 && FNodeStack.EmptyElementTag) {
    Append(">");
    FNodeStack.EmptyElementTag = false;
  }
}

void TXMLWriter::BeginNode(const TXMLText &Name) {
  CloseOpenStartTag();
  Append(LineEnd);
  Append("<");
  Append(Name.View());
  FNodeStack.Push(Name.View());
  FlushWhenFull();
}

void TXMLWriter::BeginNode(const TXMLText &Name, const TXMLTexts &AttrNames, const TXMLTexts &AttrValues) {
  // This is checked before BeginNode, so a mismatch writes nothing.
  if (AttrNames.size() != AttrValues.size())
    throw EExportError(
        QStringLiteral("The number of attributes is not equal to the number of values. NodeName = \"%1\"")
            .arg(QString::fromUtf8(Name.View())));
  BeginNode(Name);
  for (size_t i = 0; i < AttrNames.size(); ++i)
    AddAttr(AttrNames[i], AttrValues[i]);
}

void TXMLWriter::AddAttr(const TXMLText &Name, const TXMLText &Value) {
  Append(" ");
  Append(Name.View());
  Append("=\"");
  Append(Value.View());
  Append("\"");
  FlushWhenFull();
}

void TXMLWriter::EndNode(bool EndLine) {
  // For example, BeginNode("a"), BeginNode("b"), EndNode(false), EndNode(false) writes
  // CRLF<a>CRLF<b/></a>: b's start tag was still open and ends with "/>", while a's was closed by
  // the child.
  const bool startTagOpen = FNodeStack.EmptyElementTag;
  const QByteArrayView name = FNodeStack.Top();  // raises on an empty stack, before any byte
  if (startTagOpen) {
    Append("/>");
  } else {
    Append("</");
    Append(name);
    Append(">");
  }
  FNodeStack.Drop();
  if (EndLine)
    Append(LineEnd);
  FlushWhenFull();
}

void TXMLWriter::CreateFullNode(const TXMLText &Name, const TXMLTexts &AttrNames, const TXMLTexts &AttrValues,
                                const TXMLText &Text) {
  BeginNode(Name, AttrNames, AttrValues);
  if (!Text.IsEmpty()) {
    Append(">");
    Append(Text.View());
    // The text has closed the start tag by hand, so EndNode must write "</Name>" and not "/>".
    FNodeStack.EmptyElementTag = false;
  }
  EndNode(true);
}

void TXMLWriter::CreateFullNode(const TXMLText &Name, const TXMLTexts &AttrNames, const TXMLTexts &AttrValues) {
  CreateFullNode(Name, AttrNames, AttrValues, TXMLText());
}

void TXMLWriter::CreateFullNode(const TXMLText &Name, const TXMLText &Text) {
  CreateFullNode(Name, TXMLTexts(), TXMLTexts(), Text);
}

// --- direct form ---

void TXMLWriter::WriteDirectAttrs(TXMLAttrs Attrs) {
  // A space follows each value, so one attribute gives <n a="1" >.
  if (Attrs.size() == 0)
    return;
  Append(" ");
  for (const TXMLAttr &attr : Attrs) {
    Append(attr.Name.View());
    Append("=\"");
    Append(attr.Value.View());
    Append("\" ");
  }
}

// No open stack-form start tag is closed here. The caller ends this element with EndNodeDirect and
// the same name.
void TXMLWriter::BeginNodeDirect(const TXMLText &Name, const TXMLText &Text, TXMLAttrs Attrs) {
  Append(LineEnd);
  Append("<");
  Append(Name.View());
  WriteDirectAttrs(Attrs);
  Append(">");
  Append(Text.View());
  FlushWhenFull();
}

void TXMLWriter::EndNodeDirect(const TXMLText &Name, bool EndLine) {
  Append("</");
  Append(Name.View());
  Append(">");
  if (EndLine)
    Append(LineEnd);
  FlushWhenFull();
}

void TXMLWriter::CreateFullNodeDirect(const TXMLText &Name, const TXMLText &Text, TXMLAttrs Attrs) {
  Append(LineEnd);
  Append("<");
  Append(Name.View());
  WriteDirectAttrs(Attrs);
  // An empty Text gives the self-closed form <Name/>.
  if (Text.IsEmpty()) {
    Append("/>");
  } else {
    Append(">");
    Append(Text.View());
    Append("</");
    Append(Name.View());
    Append(">");
  }
  FlushWhenFull();
}

}  // namespace XMLWriter
