#pragma once
// The streaming XML writer of the office documents: UTF-8 bytes straight to a stream as elements are
// emitted, no tree, nothing escaped, nothing indented. Its only layout is the line breaks below,
// which are part of the files as the office writers produce them:
//   - every start tag written by BeginNode or a direct CreateFullNode is preceded by a line end;
//   - the stack form closes with "/>" when nothing was written inside, and EndNode may add a line end;
//   - the direct form puts a space after every attribute, so a start tag with attributes ends in a
//     space before ">" or "/>".
// Not to be mixed up with ExporterXML::TXMLWriter, the XML exporter's tag writer.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

class QIODevice;

namespace XMLWriter {

// A piece of text for the writer, held as UTF-8 bytes: a literal is used in place, a byte array is
// shared, a QString is converted (GetStr) once.
class TXMLText {
public:
  TXMLText() = default;
  TXMLText(const char *utf8) : FView(utf8) {}
  TXMLText(const QByteArray &utf8) : FOwned(utf8), FView(FOwned) {}  // shares, does not copy
  TXMLText(QByteArrayView utf8) : FView(utf8) {}
  TXMLText(const QString &text) : FOwned(text.toUtf8()), FView(FOwned) {}
  TXMLText(const TXMLText &other) : FOwned(other.FOwned), FView(other.FOwned.isNull() ? other.FView : QByteArrayView(FOwned)) {}
  TXMLText &operator=(const TXMLText &) = delete;

  QByteArrayView View() const { return FView; }
  bool IsEmpty() const { return FView.isEmpty(); }

private:
  QByteArray FOwned;
  QByteArrayView FView;
};

// A list of names or values: a braced list (viewed for the duration of one call) or a QStringList.
class TXMLTexts {
public:
  TXMLTexts() = default;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winit-list-lifetime"
#endif
  TXMLTexts(std::initializer_list<TXMLText> items) : FBegin(items.begin()), FCount(items.size()) {}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  TXMLTexts(const QStringList &items) {
    FOwned.reserve(size_t(items.size()));
    for (const QString &item : items)
      FOwned.emplace_back(item);
    FBegin = FOwned.data();
    FCount = FOwned.size();
  }
  TXMLTexts(const TXMLTexts &) = delete;
  TXMLTexts &operator=(const TXMLTexts &) = delete;
  size_t size() const { return FCount; }
  const TXMLText &operator[](size_t i) const { return FBegin[i]; }

private:
  std::vector<TXMLText> FOwned;
  const TXMLText *FBegin = nullptr;
  size_t FCount = 0;
};

// One attribute of the direct forms, which take name and value as pairs.
struct TXMLAttr {
  TXMLText Name;
  TXMLText Value;
};
// The attributes of one direct-form element: a braced list of pairs, or a vector built up by the
// caller. Only a view: the pairs must outlive the call.
class TXMLAttrs {
public:
  TXMLAttrs() = default;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winit-list-lifetime"  // a view for the duration of one call
#endif
  TXMLAttrs(std::initializer_list<TXMLAttr> attrs) : FBegin(attrs.begin()), FEnd(attrs.end()) {}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  TXMLAttrs(const std::vector<TXMLAttr> &attrs) : FBegin(attrs.data()), FEnd(attrs.data() + attrs.size()) {}
  const TXMLAttr *begin() const { return FBegin; }
  const TXMLAttr *end() const { return FEnd; }
  size_t size() const { return size_t(FEnd - FBegin); }

private:
  const TXMLAttr *FBegin = nullptr;
  const TXMLAttr *FEnd = nullptr;
};

// The names of the elements opened by the stack form, innermost last.
class TNodeStack {
public:
  void Push(QByteArrayView name);
  QByteArray Pop();  // raises on an empty stack
  QByteArray Peek() const;
  int Count() const { return int(FNodeList.size()); }
  // Peek and Pop without a copy of the name: the innermost name, valid until the next Push or Drop,
  // and its removal. Both raise on an empty stack.
  QByteArrayView Top() const;
  void Drop();

  // True while the start tag of the innermost element still lacks its closing ">". One value for
  // the whole stack: Push sets it, Pop clears it.
  bool EmptyElementTag = false;

private:
  // Element names are short: std::string keeps them without an allocation of their own.
  std::vector<std::string> FNodeList;
};

class TXMLWriter {
public:
  // The stream is not owned. Bytes are gathered in a buffer and handed to the stream in large
  // blocks; Flush hands over the rest (the destructor does not, so a failure never goes unnoticed).
  explicit TXMLWriter(QIODevice *stream);
  ~TXMLWriter();
  TXMLWriter(const TXMLWriter &) = delete;
  TXMLWriter &operator=(const TXMLWriter &) = delete;

  // --- low level ---
  static QByteArray GetStr(const QString &S) { return S.toUtf8(); }
  void Write(QByteArrayView bytes);
  void WriteLn(QByteArrayView bytes);
  // "<?xml ", then version="…" , encoding="…" , standalone="…" for each argument that is not
  // empty (each item followed by a space), then "?>" and a line end.
  void CreateProcessingInstruction(const QString &Version, const QString &Encoding, const QString &Standalone);

  // --- stack form: the writer tracks the open elements ---
  void BeginNode(const TXMLText &Name);
  // Raises when the two lists differ in length, before anything is written.
  void BeginNode(const TXMLText &Name, const TXMLTexts &AttrNames, const TXMLTexts &AttrValues);
  void AddAttr(const TXMLText &Name, const TXMLText &Value);
  void EndNode(bool EndLine);
  void CreateFullNode(const TXMLText &Name, const TXMLTexts &AttrNames, const TXMLTexts &AttrValues,
                      const TXMLText &Text);
  void CreateFullNode(const TXMLText &Name, const TXMLTexts &AttrNames, const TXMLTexts &AttrValues);
  void CreateFullNode(const TXMLText &Name, const TXMLText &Text);

  // --- direct form: neither reads nor changes the stack. (Named apart from the stack form, whose
  // argument lists C++ could not tell from these.) ---
  void BeginNodeDirect(const TXMLText &Name, const TXMLText &Text, TXMLAttrs Attrs = {});
  void EndNodeDirect(const TXMLText &Name, bool EndLine);
  void CreateFullNodeDirect(const TXMLText &Name, const TXMLText &Text, TXMLAttrs Attrs = {});

  const TNodeStack &NodeStack() const { return FNodeStack; }
  // What a stack-form BeginNode does first: writes the ">" of the innermost start tag when it is
  // still open. For a caller that then writes a whole, balanced element as bytes.
  void CloseStartTag() { CloseOpenStartTag(); }
  // Hands the buffered bytes to the stream; raises EExportError when the stream refuses them.
  void Flush();

private:
  void Append(QByteArrayView bytes) {
    const size_t n = size_t(bytes.size());
    if (n == 0)
      return;  // an empty view may have no data pointer at all
    if (n <= FBuffer.size() - FUsed) {
      std::memcpy(FBuffer.data() + FUsed, bytes.data(), n);
      FUsed += n;
    } else {
      AppendLarge(bytes);
    }
  }
  void AppendLarge(QByteArrayView bytes);
  void CloseOpenStartTag();
  void WriteDirectAttrs(TXMLAttrs Attrs);
  void FlushWhenFull() {
    if (FUsed >= FlushSize)
      Flush();
  }
  void WriteToStream(const char *data, qint64 size);

  // Bytes are gathered up to FlushSize and then handed over; the room beyond takes the pieces of
  // one call without a check.
  static constexpr size_t FlushSize = 1 << 16;
  TNodeStack FNodeStack;
  QIODevice *FStream;
  std::vector<char> FBuffer;
  size_t FUsed = 0;
};

}  // namespace XMLWriter
