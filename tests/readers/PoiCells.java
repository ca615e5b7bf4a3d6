// Reads workbooks and Word documents with Apache POI and prints, for each file named on the command
// line, one line of JSON; or the error POI raised. One JVM reads many files.
//
// A workbook (".xls", HSSF): the first sheet's name and every cell's text row by row, the bold flag
// of each cell and each column's width.
//
// A Word document (any other name): opened by POI's package layer (OPCPackage, as XWPFDocument opens
// it, with POI's default limits, among them the zip-bomb ratio checked while a part is inflated);
// the number of tables of the main document part (found through the package's relationships) and
// the first table's cell texts row by row. Debian's POI has no WordprocessingML schema classes, so
// the part POI hands over is read with the JDK's own XML parser: a cell's text is its w:t texts, a
// w:tab as a tab and a w:br as a line feed, its paragraphs joined by line feeds (as python-docx gives
// a cell's text).
//
// Run: java -cp /usr/share/java/poi.jar:/usr/share/java/poi-ooxml.jar:... PoiCells.java FILE...
import java.io.File;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.List;
import javax.xml.parsers.SAXParserFactory;
import org.apache.poi.hssf.usermodel.HSSFCell;
import org.apache.poi.hssf.usermodel.HSSFRow;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.openxml4j.opc.OPCPackage;
import org.apache.poi.openxml4j.opc.PackageAccess;
import org.apache.poi.openxml4j.opc.PackagePart;
import org.apache.poi.openxml4j.opc.PackageRelationshipTypes;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.DataFormatter;
import org.xml.sax.Attributes;
import org.xml.sax.helpers.DefaultHandler;

public class PoiCells {
  // A JSON string; every character outside printable ASCII as \\uXXXX, so that a lone surrogate
  // survives.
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

  static String readWorkbook(String path) throws Exception {
    try (POIFSFileSystem fs = new POIFSFileSystem(new File(path), true);
         HSSFWorkbook book = new HSSFWorkbook(fs.getRoot(), true)) {
      HSSFSheet sheet = book.getSheetAt(0);
      DataFormatter formatter = new DataFormatter();
      StringBuilder rows = new StringBuilder("[");
      StringBuilder bold = new StringBuilder("[");
      int columns = 0;
      for (int r = 0; r <= sheet.getLastRowNum(); ++r) {
        HSSFRow row = sheet.getRow(r);
        List<String> texts = new ArrayList<>();
        List<String> bolds = new ArrayList<>();
        if (row != null) {
          for (int c = 0; c < row.getLastCellNum(); ++c) {
            HSSFCell cell = row.getCell(c);
            String text = "";
            boolean isBold = false;
            if (cell != null) {
              text = cell.getCellType() == CellType.STRING ? cell.getStringCellValue() : formatter.formatCellValue(cell);
              isBold = book.getFontAt(cell.getCellStyle().getFontIndexAsInt()).getBold();
            }
            texts.add(json(text));
            bolds.add(isBold ? "true" : "false");
          }
          columns = Math.max(columns, row.getLastCellNum());
        }
        rows.append(r > 0 ? "," : "").append("[").append(String.join(",", texts)).append("]");
        bold.append(r > 0 ? "," : "").append("[").append(String.join(",", bolds)).append("]");
      }
      StringBuilder widths = new StringBuilder("[");
      for (int c = 0; c < columns; ++c)
        widths.append(c > 0 ? "," : "").append(sheet.getColumnWidth(c));
      return "{\"file\":" + json(path) + ",\"sheet\":" + json(sheet.getSheetName()) + ",\"rows\":" + rows
          + "],\"bold\":" + bold + "],\"widths\":" + widths + "]}";
    }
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

  static String readDocument(String path) throws Exception {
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
        line = path.endsWith(".xls") ? readWorkbook(path) : readDocument(path);
      } catch (Throwable e) {
        line = "{\"file\":" + json(path) + ",\"error\":" + json(e.getClass().getName() + ": " + e.getMessage()) + "}";
      }
      System.out.println(line);
    }
  }
}
