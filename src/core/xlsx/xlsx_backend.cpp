/*
 * Wraps libxlsxwriter behind plain C calls. wendle_xlsx_begin makes a book holding the workbook,
 * copies of its strings and four cell formats. wendle_xlsx_add_sheet chooses the sheet that later
 * writes go to, and each write passes one cell on. Then wendle_xlsx_close or wendle_xlsx_discard
 * ends the book and frees it. The workbook runs in the library's constant-memory mode, so a
 * sheet's rows are to be written in increasing order.
 */
#include "core/xlsx/xlsx_backend.h"

#include <xlsxwriter.h>

#include <new>
#include <string>

// The header's row limit must equal the library's, or the build stops.
static_assert(WENDLE_XLSX_ROW_MAX == LXW_ROW_MAX);

struct wendle_xlsx_book {
  // The library keeps pointers to some of the strings it is given: they live as long as the workbook.
  std::string path;
  std::string tmpdir;
  std::string title;
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* styles[4] = {};
};

extern "C" {

wendle_xlsx_book* wendle_xlsx_begin(const char* path, const char* tmpdir, int zip64, const char* title,
                                    int64_t created) {
  // A failed allocation gives NULL instead of an exception crossing the C interface; the try block
  // does the same for the string copies.
  auto* book = new (std::nothrow) wendle_xlsx_book;
  if (!book) return nullptr;
  try {
    book->path = path;
    book->tmpdir = tmpdir;
    book->title = title;
  } catch (...) {
    delete book;
    return nullptr;
  }
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  // The options point into the book's own copies, which stay valid until the book is deleted.
  options.tmpdir = book->tmpdir.data();
  options.use_zip64 = zip64 ? LXW_TRUE : LXW_FALSE;
  book->workbook = workbook_new_opt(book->path.c_str(), &options);
  if (!book->workbook) {
    delete book;
    return nullptr;
  }
  lxw_doc_properties properties{};
  properties.title = book->title.data();
  properties.created = static_cast<time_t>(created);
  workbook_set_properties(book->workbook, &properties);
  // styles is indexed by the wendle_xlsx_style values; the plain entry stays null, which the
  // library takes as no format.
  book->styles[WENDLE_XLSX_PLAIN] = nullptr;  // the sheet's default
  book->styles[WENDLE_XLSX_BOLD] = workbook_add_format(book->workbook);
  format_set_bold(book->styles[WENDLE_XLSX_BOLD]);
  book->styles[WENDLE_XLSX_RIGHT] = workbook_add_format(book->workbook);
  format_set_align(book->styles[WENDLE_XLSX_RIGHT], LXW_ALIGN_RIGHT);
  book->styles[WENDLE_XLSX_BOLD_RIGHT] = workbook_add_format(book->workbook);
  format_set_bold(book->styles[WENDLE_XLSX_BOLD_RIGHT]);
  format_set_align(book->styles[WENDLE_XLSX_BOLD_RIGHT], LXW_ALIGN_RIGHT);
  return book;
}

int wendle_xlsx_add_sheet(wendle_xlsx_book* book, const char* name, const double* widths, int columns) {
  book->sheet = workbook_add_worksheet(book->workbook, name);
  // A sheet the library cannot add is reported as a memory failure. widths must hold one value for
  // each of the columns.
  if (!book->sheet) return LXW_ERROR_MEMORY_MALLOC_FAILED;
  for (int c = 0; c < columns; ++c) worksheet_set_column(book->sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
  return LXW_NO_ERROR;
}

int wendle_xlsx_write_number(wendle_xlsx_book* book, uint32_t row, uint16_t column, double value) {
  // A cell written before any sheet has been added is refused with an error number.
  if (!book->sheet) return LXW_ERROR_NULL_PARAMETER_IGNORED;
  return worksheet_write_number(book->sheet, row, column, value, nullptr);
}

int wendle_xlsx_write_text(wendle_xlsx_book* book, uint32_t row, uint16_t column, const char* text, int style) {
  if (!book->sheet) return LXW_ERROR_NULL_PARAMETER_IGNORED;
  // A style outside the enum's range falls back to no format.
  lxw_format* format = style >= WENDLE_XLSX_PLAIN && style <= WENDLE_XLSX_BOLD_RIGHT ? book->styles[style] : nullptr;
  return worksheet_write_string(book->sheet, row, column, text, format);
}

int wendle_xlsx_close(wendle_xlsx_book* book) {
  const lxw_error error = workbook_close(book->workbook);  // frees the workbook either way
  // The book is gone after this call even when the error is nonzero, so it must not be passed to
  // wendle_xlsx_discard afterwards.
  delete book;
  return error;
}

void wendle_xlsx_discard(wendle_xlsx_book* book) {
  // A null book is accepted, so the result of a failed begin can be discarded without a check.
  if (!book) return;
  lxw_workbook_free(book->workbook);
  delete book;
}

const char* wendle_xlsx_error_text(int error) { return lxw_strerror(static_cast<lxw_error>(error)); }

}  // extern "C"
