#pragma once

// The Excel writer: a module beside the program (libwendle-xlsx.so) that wraps
// libxlsxwriter. result_export.cpp loads it on the first Excel export, so libxlsxwriter
// and what it pulls in (minizip, zlib, libcrypto) stay out of wendle's start-up.
// Plain C, so loading needs nothing but the symbol names below.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The module is built with hidden symbols; these functions are what it shows.
#define WENDLE_XLSX_API __attribute__((visibility("default")))

// Rows an Excel sheet holds, its header row included.
#define WENDLE_XLSX_ROW_MAX 1048576
// Characters an Excel cell holds.
#define WENDLE_XLSX_TEXT_MAX 32767

typedef struct wendle_xlsx_book wendle_xlsx_book;

// Cell formats of wendle_xlsx_write_text.
enum wendle_xlsx_style {
  WENDLE_XLSX_PLAIN = 0,
  WENDLE_XLSX_BOLD = 1,   // a header cell
  WENDLE_XLSX_RIGHT = 2,  // text in a numeric column
  WENDLE_XLSX_BOLD_RIGHT = 3,
};

// Starts a workbook to be written to path; the library's temporary files go to tmpdir.
// Rows go to disk as they are written, so a sheet takes its cells row by row.
// zip64 nonzero for a workbook that may pass 4 GB; title and created (seconds since the
// epoch) are the document properties. NULL when the workbook cannot be started.
WENDLE_XLSX_API wendle_xlsx_book* wendle_xlsx_begin(const char* path, const char* tmpdir, int zip64, const char* title,
                                                    int64_t created);
// Adds a sheet that takes the cells from now on; widths holds the width of each of the
// columns in characters. 0 or an error number.
WENDLE_XLSX_API int wendle_xlsx_add_sheet(wendle_xlsx_book* book, const char* name, const double* widths, int columns);
// A cell of the current sheet. text is UTF-8 without zero bytes, at most
// WENDLE_XLSX_TEXT_MAX characters; style one of wendle_xlsx_style. 0 or an error number.
WENDLE_XLSX_API int wendle_xlsx_write_number(wendle_xlsx_book* book, uint32_t row, uint16_t column, double value);
WENDLE_XLSX_API int wendle_xlsx_write_text(wendle_xlsx_book* book, uint32_t row, uint16_t column, const char* text,
                                           int style);
// Writes the workbook to its path and frees it, also when writing fails. 0 or an error number.
WENDLE_XLSX_API int wendle_xlsx_close(wendle_xlsx_book* book);
// Frees a workbook without writing it (a cancelled or failed export).
WENDLE_XLSX_API void wendle_xlsx_discard(wendle_xlsx_book* book);
// What an error number means, in English.
WENDLE_XLSX_API const char* wendle_xlsx_error_text(int error);

#ifdef __cplusplus
}
#endif
