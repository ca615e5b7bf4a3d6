// Opens Word documents with Apache POI's package layer (OPCPackage, as XWPFDocument opens them, with
// POI's default limits, among them the zip-bomb ratio checked while a part is inflated) and prints,
// for each file named on the command line, one line of JSON: the number of tables of the main
// document part (found through the package's relationships), and the first table's cell texts row
// by row; or the error POI raised. One JVM reads many files.
//
// Debian's POI has no WordprocessingML schema classes, so the part POI hands over is read with the
// JDK's own XML parser: a cell's text is its w:t texts, a w:tab as a tab and a w:br as a line feed,
// its paragraphs joined by line feeds (as python-docx gives a cell's text).
//
// Run: java -cp /usr/share/java/poi.jar:/usr/share/java/poi-ooxml.jar:... PoiDocx.java FILE...
import java.io.File;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.List;
import javax.xml.parsers.SAXParserFactory;
import org.apache.poi.openxml4j.opc.OPCPackage;
import org.apache.poi.openxml4j.opc.PackageAccess;
import org.apache.poi.openxml4j.opc.PackagePart;
import org.apache.poi.openxml4j.opc.PackageRelationshipTypes;
import org.xml.sax.Attributes;
import org.xml.sax.helpers.DefaultHandler;

public class PoiDocx {
  // A JSON string; every character outside printable ASCII as \\uXXXX.
  static String json(String s) {
    StringBuilder b = new StringBuilder("\"");
    for (int i = 0; i < s.length(); ++i) {
      char c = s.charAt(i);
      if (c == '"' || c == '\\') {
        b.append('\\').append(c);
      } else if (c < 0x20 || c > 0x7E) {
        b.append(String.format("\\u%04x", (int) c));
      } else {
        b.append(c);
      }
    }
    return b.append('"').toString();
  }

  static final String W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

  // The tables of a WordprocessingML body: rows of cell texts of the first table; nested tables
  // are not looked into.
  static class Tables extends DefaultHandler {
    int count = 0;
    int depth = 0;  // of w:tbl
    List<List<String>> rows = new ArrayList<>();
    StringBuilder cell = null;
    boolean inText = false;
    boolean firstParagraph = true;

    @Override
    public void startElement(String uri, String local, String qName, Attributes attributes) {
      if (!W.equals(uri))
        return;
      boolean first = count == 1 && depth == 1;
      switch (local) {
      case "tbl":
        if (depth++ == 0)
          ++count;
        break;
      case "tr":
        if (first)
          rows.add(new ArrayList<>());
        break;
      case "tc":
        if (first) {
          cell = new StringBuilder();
          firstParagraph = true;
        }
        break;
      case "p":
        if (first && cell != null) {
          if (!firstParagraph)
            cell.append('\n');
          firstParagraph = false;
        }
        break;
      case "t":
        inText = first && cell != null;
        break;
      case "tab":
        if (first && cell != null)
          cell.append('\t');
        break;
      case "br":
      case "cr":
        if (first && cell != null)
          cell.append('\n');
        break;
      default:
        break;
      }
    }

    @Override
    public void endElement(String uri, String local, String qName) {
      if (!W.equals(uri))
        return;
      if (local.equals("tbl")) {
        --depth;
      } else if (local.equals("t")) {
        inText = false;
      } else if (local.equals("tc") && count == 1 && depth == 1 && cell != null) {
        rows.get(rows.size() - 1).add(cell.toString());
        cell = null;
      }
    }

    @Override
    public void characters(char[] ch, int start, int length) {
      if (inText)
        cell.append(ch, start, length);
    }
  }

  static String read(String path) throws Exception {
    try (OPCPackage pkg = OPCPackage.open(new File(path), PackageAccess.READ)) {
      PackagePart main = pkg.getPart(pkg.getRelationshipsByType(PackageRelationshipTypes.CORE_DOCUMENT).getRelationship(0));
      Tables tables = new Tables();
      SAXParserFactory factory = SAXParserFactory.newInstance();
      factory.setNamespaceAware(true);
      try (InputStream in = main.getInputStream()) {
        factory.newSAXParser().parse(in, tables);
      }
      StringBuilder rows = new StringBuilder("[");
      int r = 0;
      for (List<String> row : tables.rows) {
        List<String> texts = new ArrayList<>();
        for (String text : row)
          texts.add(json(text));
        rows.append(r++ > 0 ? "," : "").append("[").append(String.join(",", texts)).append("]");
      }
      return "{\"file\":" + json(path) + ",\"tables\":" + tables.count + ",\"rows\":" + rows + "]}";
    }
  }

  public static void main(String[] args) {
    for (String path : args) {
      String line;
      try {
        line = read(path);
      } catch (Throwable e) {
        line = "{\"file\":" + json(path) + ",\"error\":" + json(e.getClass().getName() + ": " + e.getMessage()) + "}";
      }
      System.out.println(line);
    }
  }
}
