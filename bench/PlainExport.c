/* zuduvaro_plain_export xml|html NAME GRID.csv OUTPUT

   The yardstick of the text exports: the plainest one-pass program we could write that turns a
   ticket grid (a CSV file in UTF-8, a caption row and one row per record) into the very bytes
   `zuduvaro-export --format xml|html --name NAME GRID.csv OUTPUT` writes, and saves them as
   safely: an unnamed temporary file in OUTPUT's folder, synced, then linked in and renamed over
   OUTPUT, and the folder synced. C and libc only: no engine, no columns, no strings; every cell
   is escaped straight from the input's bytes into one output buffer. bench/compare reports the
   CPU time of zuduvaro-export over this program's; tests/cli proves both write the same bytes.

   What it leaves out, since the ticket grid never needs it: other encodings than UTF-8 (the input
   must be valid UTF-8), records wider than the caption row (exit 1, OUTPUT left as it was), a
   grid without records, a NAME with control characters, and the rest of the file layer (owners,
   links, devices, standard output). */

#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char *output_name;

static void fail(const char *what, const char *name) {
  fprintf(stderr, "zuduvaro_plain_export: %s %s: %s\n", what, name, strerror(errno));
  exit(1);
}

/* ------------------------------------------------------------------------------- the output */

/* The output goes through one buffer that always has room for the markup and the escaped bytes of
   the input line being written (room_for_line), so that nothing in between checks for room. */
static int out_fd = -1;
static char *out_buf;
static size_t out_capacity = 1 << 18;
static char *out; /* where the next byte goes */
static unsigned long flushes;

static void flush_out(void) {
  const char *from = out_buf;
  while (from < out) {
    const ssize_t n = write(out_fd, from, (size_t)(out - from));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      fail("cannot write", output_name);
    from += n;
  }
  out = out_buf;
  ++flushes;
}

static void room(size_t n) {
  if ((size_t)(out_buf + out_capacity - out) >= n)
    return;
  flush_out();
  if (n > out_capacity) {
    free(out_buf);
    out_capacity = n;
    out = out_buf = malloc(out_capacity);
    if (!out_buf)
      fail("not enough memory for", output_name);
  }
}

static void put(const char *s, size_t n) {
  room(n);
  memcpy(out, s, n);
  out += n;
}
#define PUT(literal) put(literal, sizeof(literal) - 1)
/* A literal where room_for_line made room. */
#define ADD(literal) (memcpy(out, literal, sizeof(literal) - 1), out += sizeof(literal) - 1)

/* -------------------------------------------------------------------------------- the cells */

enum { XML_VALUE, XML_LABEL, HTML_TEXT };

/* The input, followed by two NUL bytes that end every scan. */
static const unsigned char *text, *text_end;
/* The line end (or the end of the text) of the line being written. */
static const unsigned char *line_end;

/* The most one byte of a line may become with the markup of its cell: an empty caption (a comma)
   is a whole FIELD element. */
#define MAX_PER_BYTE 96

/* Makes room for the line at s: its bytes escaped and their markup. */
static void room_for_line(const unsigned char *s) {
  line_end = memchr(s, '\n', (size_t)(text_end - s));
  if (!line_end)
    line_end = text_end;
  room((size_t)(line_end - s + 1) * MAX_PER_BYTE + 256);
}

/* Bytes a cell copies as they are: not the CSV's own (comma, quote, line ends), no markup
   character, space or control, nothing beyond ASCII. */
static unsigned char plain[256];

static void make_plain(void) {
  for (int c = 0x21; c < 0x7F; ++c)
    plain[c] = 1;
  plain[','] = plain['"'] = plain['&'] = plain['<'] = plain['>'] = 0;
}

static const char replacement[3] = {(char)0xEF, (char)0xBF, (char)0xBD}; /* U+FFFD */

/* The byte at s that is not plain (with the UTF-8 sequence it starts), escaped into the output;
   returns where the input goes on. */
static const unsigned char *escape(const unsigned char *s, int how) {
  const unsigned char c = *s++;
  if (c >= 0x80) {
    /* A valid UTF-8 sequence: kept, except what no page (HTML) or no XML may carry. */
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    unsigned long code = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < len; ++k)
      code = (code << 6) | (s[k - 1] & 0x3F);
    const int noncharacter = (code & 0xFFFE) == 0xFFFE || (code >= 0xFDD0 && code <= 0xFDEF);
    const int refused = how == HTML_TEXT ? noncharacter || code <= 0x9F : code == 0xFFFE || code == 0xFFFF;
    memcpy(out, refused ? replacement : (const char *)s - 1, refused ? 3 : len);
    out += refused ? 3 : len;
    return s + len - 1;
  }
  switch (c) {
  case '&': ADD("&amp;"); return s;
  case '<': ADD("&lt;"); return s;
  case '>': ADD("&gt;"); return s;
  case '"': ADD("&quot;"); return s;
  case ',': *out++ = ','; return s;
  case ' ':
    if (how == XML_LABEL)
      *out++ = '_';
    else
      ADD("&#160;");
    return s;
  }
  if (how != HTML_TEXT) {
    switch (c) {
    case '\t': ADD("&#9;"); return s;
    case '\n': ADD("&#10;"); return s;
    case '\r': ADD("&#13;"); return s;
    case 0x7F: *out++ = (char)c; return s;
    }
  } else if (c == '\t') {
    *out++ = '\t';
    return s;
  } else if (c == '\r' || c == '\n') {
    /* A line end of any kind, CR LF included, is one break. */
    ADD("<br>");
    return c == '\r' && *s == '\n' ? s + 1 : s;
  }
  memcpy(out, replacement, 3);
  out += 3;
  return s;
}

/* The cell of the CSV text at *pos, escaped into the output in one pass over its bytes (RFC 4180:
   a quoted cell keeps commas, line ends and doubled quotes; what follows its closing quote is
   taken as it stands). Moves *pos past the cell and its comma or line end; returns whether the
   record goes on. */
static int put_cell(const unsigned char **pos, int how) {
  const unsigned char *s = *pos;
  if (*s == '"') {
    for (++s;;) {
      while (plain[*s] || *s == ',')
        *out++ = (char)*s++;
      if (s == text_end)
        break;
      if (*s == '"') {
        if (s[1] != '"') {
          ++s;
          break; /* the closing quote */
        }
        ADD("&quot;");
        s += 2;
        continue;
      }
      if (s == line_end || (*s == '\r' && s + 1 == line_end)) {
        /* A line break inside the quotes: the cell goes on on the next line. */
        char *const before = out;
        const unsigned char *next = escape(s, how);
        const size_t size = (size_t)(out - before);
        char piece[8];
        memcpy(piece, before, size);
        out = before;
        room_for_line(next);
        memcpy(out, piece, size);
        out += size;
        s = next;
        continue;
      }
      s = escape(s, how);
    }
  }
  for (;;) {
    while (plain[*s])
      *out++ = (char)*s++;
    switch (*s) {
    case ',': *pos = s + 1; return 1;
    case '\n': *pos = s + 1; return 0;
    case '\r':
      if (s[1] == '\n') {
        *pos = s + 2;
        return 0;
      }
      break;
    case '\0':
      if (s == text_end) {
        *pos = s;
        return 0;
      }
      break;
    }
    s = escape(s, how);
  }
}

/* The end of the cell at s, as put_cell reads it: the comma or line end after it. */
static const unsigned char *cell_end(const unsigned char *s) {
  if (*s == '"') {
    for (++s; s < text_end; ++s) {
      if (*s != '"')
        continue;
      if (s[1] != '"') {
        ++s;
        break;
      }
      ++s;
    }
  }
  while (s < text_end && *s != ',' && *s != '\n' && !(*s == '\r' && s[1] == '\n'))
    ++s;
  return s;
}

/* ------------------------------------------------------------------------------ the formats */

static const char html_head[] =
    "<HTML>\r\n"
    "<HEAD>\r\n"
    "<META http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">\r\n";
static const char html_style[] =
    "<Style type=\"text/css\">\r\n"
    "  BODY { background: #FFFFFF; color: #000000;\r\n"
    "         font-family: Arial;\r\n"
    "  }\r\n"
    "  A:link { color: #FF0000 }\r\n"
    "  A:visited { color: #800080 }\r\n"
    "  A:active { color: #0000FF }\r\n"
    "  .ThRows { \r\n"
    "            background-color: #CEC6B5;\r\n"
    "            color: #000000;\r\n"
    "            font-weight: bold; text-align: center;\r\n"
    "            font-family: Arial;\r\n"
    "  }\r\n"
    "  .TrRows {\r\n"
    "            background-color: #DEE7DE;\r\n"
    "            color: #000000;\r\n"
    "            font-family: Arial;\r\n"
    "  }\r\n"
    "  .TrOdd  {\r\n"
    "            background-color: #FFFBF0;\r\n"
    "            color: #000000;\r\n"
    "            font-family: Arial;\r\n"
    "  }\r\n"
    "</STYLE>\r\n"
    "</HEAD>\r\n"
    "<BODY>\r\n"
    "<br>\r\n"
    "<Table Border=\"1\" Cellpadding=\"4\" Cellspacing=\"1\">\r\n";

static int columns;

static void wider_record(void) {
  errno = EINVAL;
  fail("a record is wider than the caption row in", "the grid");
}

static void write_xml(const unsigned char *pos) {
  PUT("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATAPACKET Version=\"2.0\">\r\n<METADATA>\r\n<FIELDS>\r\n");
  /* " Field0=\"", " Field1=\"", ...: the start of each column's attribute, made once. */
  char (*attribute)[16] = malloc(sizeof *attribute * (size_t)columns);
  unsigned char *attribute_size = malloc((size_t)columns);
  if (!attribute || !attribute_size || columns > 99999)
    fail("not enough memory for", "the columns");
  int more = 1;
  room_for_line(pos);
  for (int col = 0; col < columns; ++col) {
    attribute_size[col] = (unsigned char)sprintf(attribute[col], " Field%d=\"", col);
    out += sprintf(out, "<FIELD FieldName=\"Field%d\" DisplayLabel=\"", col);
    if (more)
      more = put_cell(&pos, XML_LABEL);
    ADD("\" FieldType=\"String\" FieldClass=\"TField\"/>\r\n");
  }
  PUT("</FIELDS>\r\n</METADATA>\r\n<ROWDATA>\r\n");
  while (pos < text_end) {
    room_for_line(pos);
    ADD("<ROW");
    more = 1;
    for (int col = 0; col < columns; ++col) {
      memcpy(out, attribute[col], 16);
      out += attribute_size[col];
      if (more)
        more = put_cell(&pos, XML_VALUE);
      *out++ = '"';
    }
    if (more)
      wider_record();
    ADD("/>\r\n");
  }
  PUT("</ROWDATA>\r\n</DATAPACKET>\r\n");
}

/* The page title: text, markup characters and the apostrophe as references. */
static void put_title(const char *name) {
  PUT(" <Title>");
  for (const char *s = name; *s; ++s) {
    switch (*s) {
    case '&': PUT("&amp;"); break;
    case '<': PUT("&lt;"); break;
    case '>': PUT("&gt;"); break;
    case '"': PUT("&quot;"); break;
    case '\'': PUT("&#39;"); break;
    default: put(s, 1);
    }
  }
  PUT("</Title>\r\n");
}

static void write_html(const unsigned char *pos, const char *name) {
  put(html_head, sizeof html_head - 1);
  put_title(name);
  put(html_style, sizeof html_style - 1);
  room_for_line(pos);
  ADD("  <tr>\r\n");
  int more = 1;
  for (int col = 0; col < columns; ++col) {
    ADD("    <td class=\"ThRows\">");
    if (more)
      more = put_cell(&pos, HTML_TEXT);
    ADD("</td>\r\n");
  }
  ADD("  </tr>\r\n");
  for (long record = 0; pos < text_end; ++record) {
    room_for_line(pos);
    ADD("  <tr>\r\n");
    more = 1;
    for (int col = 0; col < columns; ++col) {
      if (record % 2 == 0)
        ADD("    <td class=\"TrOdd\" align=Left>");
      else
        ADD("    <td class=\"TrRows\" align=Left>");
      char *const cell = out;
      const unsigned long flushed = flushes;
      if (more)
        more = put_cell(&pos, HTML_TEXT);
      /* An empty cell shows a no-break space, so that it keeps its border and background. */
      if (out == cell && flushes == flushed)
        ADD("&nbsp;");
      ADD("</td>\r\n");
    }
    if (more)
      wider_record();
    ADD("  </tr>\r\n");
  }
  PUT("</Table>\r\n<br>\r\n</BODY>\r\n</HTML>\r\n");
}

/* --------------------------------------------------------------------------------- the save */

static int folder_fd = -1;

static void open_output(void) {
  char folder[4096];
  const char *slash = strrchr(output_name, '/');
  snprintf(folder, sizeof folder, "%.*s", slash ? slash == output_name ? 1 : (int)(slash - output_name) : 1,
           slash ? output_name : ".");
  folder_fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0)
    fail("cannot open the folder", folder);
  out_fd = openat(folder_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (out_fd < 0)
    fail("cannot make a temporary file in", folder);
  out = out_buf = malloc(out_capacity);
  if (!out_buf)
    fail("not enough memory for", output_name);
}

static void commit_output(void) {
  flush_out();
  if (fsync(out_fd) != 0)
    fail("cannot sync", output_name);
  const char *base = strrchr(output_name, '/') ? strrchr(output_name, '/') + 1 : output_name;
  char temp[256], self[64];
  snprintf(temp, sizeof temp, ".%.200s.%ld", base, (long)getpid());
  snprintf(self, sizeof self, "/proc/self/fd/%d", out_fd);
  if (linkat(AT_FDCWD, self, folder_fd, temp, AT_SYMLINK_FOLLOW) != 0)
    fail("cannot link the temporary file of", output_name);
  if (close(out_fd) != 0 || renameat(folder_fd, temp, folder_fd, base) != 0) {
    const int error = errno;
    unlinkat(folder_fd, temp, 0);
    errno = error;
    fail("cannot write", output_name);
  }
  fsync(folder_fd); /* the new name must survive a crash too */
  close(folder_fd);
}

int main(int argc, char **argv) {
  if (argc != 5 || (strcmp(argv[1], "xml") != 0 && strcmp(argv[1], "html") != 0)) {
    fputs("usage: zuduvaro_plain_export xml|html NAME GRID.csv OUTPUT\n", stderr);
    return 2;
  }
  output_name = argv[4];

  const int in = open(argv[3], O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (in < 0 || fstat(in, &st) != 0)
    fail("cannot read", argv[3]);
  unsigned char *bytes = malloc((size_t)st.st_size + 2);
  if (!bytes)
    fail("not enough memory for", argv[3]);
  size_t got = 0;
  while (got < (size_t)st.st_size) {
    const ssize_t n = read(in, bytes + got, (size_t)st.st_size - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      fail("cannot read", argv[3]);
    got += (size_t)n;
  }
  close(in);
  bytes[got] = bytes[got + 1] = '\0';
  text = bytes;
  text_end = bytes + got;
  if (got >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0)
    text += 3;
  make_plain();

  /* The caption row says how many columns there are. */
  columns = 1;
  for (const unsigned char *s = cell_end(text); s < text_end && *s == ','; s = cell_end(s + 1))
    ++columns;

  open_output();
  if (strcmp(argv[1], "xml") == 0)
    write_xml(text);
  else
    write_html(text, argv[2]);
  commit_output();
  return 0;
}
