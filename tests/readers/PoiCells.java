// Reads workbooks with Apache POI (HSSF) and prints, for each file named on the command line, one
// line of JSON: the first sheet's name and every cell's text row by row, the bold flag of each cell
// and each column's width; or the error POI raised. One JVM reads many files.
//
// Run: java -cp /usr/share/java/poi.jar:... PoiCells.java FILE...
import java.io.File;
import java.util.ArrayList;
import java.util.List;
import org.apache.poi.hssf.usermodel.HSSFCell;
import org.apache.poi.hssf.usermodel.HSSFRow;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.DataFormatter;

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

  static String read(String path) throws Exception {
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
