#include "mysql/mysql_client.h"

#include <mysql.h>

#include <QStringDecoder>

// Data of one TMysqlResult, owned by it. The row walk is the hot path of every grid and
// export: Next/Data/Length only move pointers the library already holds, and texts are
// made only when Value asks.
struct TMysqlResult::Impl {
  TMysqlClient* client = nullptr;  // null once the client has closed or gone
  MYSQL_RES* res = nullptr;
  MYSQL* conn = nullptr;  // a use-result's connection, to tell an error from the end
  MYSQL_ROW row = nullptr;
  unsigned long* lengths = nullptr;
  int columnCount = 0;
  bool stored = false;
  bool eof = false;
  bool readFailed = false;
  bool cutShort = false;  // the user stopped the reading, or the connection went
  quint64 rowsRead = 0;
  std::vector<TMysqlColumn> columns;
  QByteArray codec;  // the connection's character set when the result was made; empty: UTF-8
};

namespace {

QString Text(const QByteArray& codec, const char* s, qsizetype length) {
  if (!s) return QString();
  if (codec.isEmpty()) return QString::fromUtf8(s, length);
  QStringDecoder decoder(codec.constData());
  return decoder.decode(QByteArrayView(s, length));
}

const TMysqlColumn& NoColumn() {
  static const TMysqlColumn none;
  return none;
}

}  // namespace

TMysqlResult::TMysqlResult(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}

std::unique_ptr<TMysqlResult> TMysqlResult::Create(TMysqlClient* client, st_mysql_res* res, bool stored) {
  auto impl = std::make_unique<Impl>();
  impl->client = client;
  impl->codec = client->CodecName();
  impl->res = res;
  impl->stored = stored;
  // An unbuffered result keeps its connection in the handle field until its end.
  impl->conn = stored ? nullptr : res->handle;
  impl->columnCount = static_cast<int>(mysql_num_fields(res));
  const MYSQL_FIELD* fields = mysql_fetch_fields(res);
  impl->columns.resize(impl->columnCount);
  for (int i = 0; i < impl->columnCount; ++i) {
    const MYSQL_FIELD& f = fields[i];
    TMysqlColumn& c = impl->columns[i];
    c.name = Text(impl->codec, f.name, f.name_length);
    c.table = Text(impl->codec, f.table, f.table_length);
    c.orgName = Text(impl->codec, f.org_name, f.org_name_length);
    c.orgTable = Text(impl->codec, f.org_table, f.org_table_length);
    c.database = Text(impl->codec, f.db, f.db_length);
    c.defaultValue = Text(impl->codec, f.def, f.def_length);
    c.typeCode = static_cast<int>(f.type);
    c.length = f.length;
    c.maxLength = f.max_length;
    c.flags = f.flags;
    c.decimals = f.decimals;
    c.charsetNr = f.charsetnr;
  }
  return std::unique_ptr<TMysqlResult>(new TMysqlResult(std::move(impl)));
}

TMysqlResult::~TMysqlResult() {
  if (!m) return;
  if (m->client && !m->stored && !m->eof) Finish();
  // Finish may have lost the connection, which detaches this result.
  if (m->client) m->client->ForgetResult(this);
  if (m->res) mysql_free_result(m->res);
}

int TMysqlResult::ColumnCount() const { return m->columnCount; }

const TMysqlColumn& TMysqlResult::Column(int index) const {
  if (index < 0 || index >= m->columnCount) return NoColumn();
  return m->columns[index];
}

int TMysqlResult::ColumnIndex(const QString& name, bool caseSensitive) const {
  const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = 0; i < m->columnCount; ++i)
    if (m->columns[i].name.compare(name, cs) == 0) return i;
  return -1;
}

bool TMysqlResult::Eof() const { return m->eof; }

bool TMysqlResult::Next() {
  if (m->eof || !m->res) return false;
  MYSQL_ROW r = nullptr;
  if (m->stored || !m->client) {
    r = mysql_fetch_row(m->res);
  } else {
    // Rows streaming in faster than they are read never need a wait: the window is
    // served between rows all the same.
    if ((m->rowsRead & 63) == 0) {
      m->client->ServeIfDue();
      if (!m->client) return CutShort();  // the connection went while the window was served
    }
    if (m->client->StopRequested()) {
      // Stopped by the user: what is left is read and dropped, never shown.
      m->cutShort = true;
      Finish();
      return false;
    }
    int status = mysql_fetch_row_start(&r, m->res);
    while (status) {
      status = mysql_fetch_row_cont(&r, m->res, m->client->WaitFor(m->conn, status));
      if (!m->client) return CutShort();
    }
  }
  if (r) {
    m->row = r;
    m->lengths = mysql_fetch_lengths(m->res);
    ++m->rowsRead;
    return true;
  }
  m->row = nullptr;
  m->lengths = nullptr;
  m->eof = true;
  if (!m->stored) {
    // mysql_fetch_row answers NULL both at the end and on a read error.
    m->readFailed = m->conn && mysql_errno(m->conn) != 0;
    m->conn = nullptr;
    // The client may drop further results or note a lost connection, which detaches
    // this result; nothing of m may be used after this call but the plain flags.
    if (m->client) m->client->ResultFinished(this);
  }
  return false;
}

bool TMysqlResult::IsNull(int column) const {
  if (!m->row || column < 0 || column >= m->columnCount) return true;
  return m->row[column] == nullptr;
}

const char* TMysqlResult::Data(int column) const {
  if (!m->row || column < 0 || column >= m->columnCount) return nullptr;
  return m->row[column];
}

unsigned long TMysqlResult::Length(int column) const {
  if (!m->row || column < 0 || column >= m->columnCount) return 0;
  return m->lengths[column];
}

const char* const* TMysqlResult::RowValues() const { return m->row; }

const unsigned long* TMysqlResult::RowLengths() const { return m->row ? m->lengths : nullptr; }

QByteArray TMysqlResult::Raw(int column) const {
  const char* data = Data(column);
  if (!data) return QByteArray();
  // A zero size with a non-null pointer gives an empty, non-null array.
  return QByteArray(data, static_cast<qsizetype>(m->lengths[column]));
}

QString TMysqlResult::Value(int column) const {
  const char* data = Data(column);
  if (!data) return QString();
  const unsigned long length = m->lengths[column];
  if (length == 0) return QStringLiteral("");  // empty but not null: "" is not NULL
  return Text(m->codec, data, static_cast<qsizetype>(length));
}

QString TMysqlResult::Value(const QString& columnName) const {
  const int index = ColumnIndex(columnName);
  return index < 0 ? QString() : Value(index);
}

bool TMysqlResult::IsStored() const { return m->stored; }

bool TMysqlResult::ReadToEnd() const { return m->eof && !m->readFailed && !m->cutShort; }

bool TMysqlResult::CutShort() {
  m->cutShort = true;
  return false;
}

quint64 TMysqlResult::RowCount() const {
  if (m->stored) return m->res ? mysql_num_rows(m->res) : 0;
  return m->rowsRead;
}

bool TMysqlResult::Seek(quint64 row) {
  if (!m->stored || !m->res || row >= mysql_num_rows(m->res)) return false;
  mysql_data_seek(m->res, row);
  m->row = mysql_fetch_row(m->res);
  m->lengths = m->row ? mysql_fetch_lengths(m->res) : nullptr;
  m->eof = m->row == nullptr;
  return !m->eof;
}

void TMysqlResult::Finish() {
  if (m->eof) return;
  m->row = nullptr;
  m->lengths = nullptr;
  m->eof = true;
  if (m->stored) return;
  if (m->res) {
    // Freeing an unfinished use-result reads and drops its remaining rows; the
    // column descriptors were copied, so nothing of it is needed any more.
    if (m->client)
      m->client->FreeResult(m->res);
    else
      mysql_free_result(m->res);
    m->res = nullptr;
  }
  m->readFailed = m->conn && mysql_errno(m->conn) != 0;
  m->conn = nullptr;
  if (m->client) m->client->ResultFinished(this);
}

void TMysqlResult::Detach() {
  if (!m->eof) m->cutShort = true;
  if (m->res) {
    // The connection is about to be closed: an unbuffered result must not read the
    // rest of its rows from it (nor touch the handle once it is freed).
    if (!m->stored) m->res->handle = nullptr;
    mysql_free_result(m->res);
    m->res = nullptr;
  }
  m->row = nullptr;
  m->lengths = nullptr;
  m->eof = true;
  m->conn = nullptr;
  m->client = nullptr;
}

bool TMysqlResult::ReadFailed() const { return m->readFailed; }
