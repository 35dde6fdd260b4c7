#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// One name of the connected server the completion offers. The main window fills the
// list from the object tree (databases, tables and views, the columns loaded so far,
// routines) in tree order.
struct TCompletionObject {
  enum class Kind { Database, Table, Column, Routine };
  Kind kind = Kind::Database;
  QString database;
  QString table;  // tables, views and columns
  QString name;   // columns and routines
};

// A proposal of the completion list: what the list shows and what choosing it inserts.
struct TCompletionEntry {
  QString display;
  QString insert;
  bool isObject = false;  // a server name (the rest comes from items.txt/inserts.txt)
  friend bool operator==(const TCompletionEntry&, const TCompletionEntry&) = default;
};

// Where the caret stands for a completion: the word being completed (it ends at a
// blank, "=", "(", ")", "," or ";") and the word before it, reduced to its trailing
// letters, digits and underscores.
struct TCompletionContext {
  QString token;
  QString previousWord;
};
TCompletionContext CompletionContext(const QString& textBeforeCaret);

// A name as the editor inserts it: a plain identifier stays as it is; one that is not
// (blanks, other characters, a leading digit, an SQL word) is backquoted.
QString CompletionName(const QString& name);

// The completion lists shared by the main SQL editor and every result page's SQL box:
// the server's names (set by the main window whenever the tree changes) and the file
// part read once at start from items.txt (shown) and inserts.txt (inserted; line i
// belongs to line i). Owned by the main window.
class TSqlCompletion final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TSqlCompletion)

 public:
  explicit TSqlCompletion(QObject* parent = nullptr);

  // serverLabel is user + "@" + host + ":" + port, shown for databases.
  void SetObjects(const QList<TCompletionObject>& objects, const QString& serverLabel);
  const QList<TCompletionObject>& Objects() const { return m_objects; }
  // Table and view names, for the editors' highlighter.
  QStringList TableNames() const;

  // Reads folder/items.txt and folder/inserts.txt; a missing file gives an empty part.
  // A missing inserts line inserts the item's own text.
  void LoadFileLists(const QString& folder);
  void SetFileLists(const QStringList& items, const QStringList& inserts);

  // The proposals for the text before the caret: server names matching the token,
  // then (unless the word before is FROM) the file entries matching it.
  QList<TCompletionEntry> Proposals(const QString& textBeforeCaret) const;

  // The known tables and views the text names (bare, or after their database, quoted or
  // not), in the order of the object list.
  QList<TCompletionObject> TablesNamedIn(const QString& text) const;
  // Who reads columns on demand: handed the named tables whose columns are not in the
  // list yet (each table at most once until SetObjects gets a new set), it loads what it
  // can and sets the objects again. Called by PrepareFor even with an empty list, so the
  // columns loaded meanwhile (the selected table's) come in too.
  void SetColumnSource(std::function<void(const QList<TCompletionObject>& tables)> source);
  // Before a list opens: asks the column source for the tables the editor's text names.
  void PrepareFor(const QString& text);

 signals:
  void ObjectsChanged();

 private:
  QList<TCompletionObject> m_objects;
  QString m_serverLabel;
  std::function<void(const QList<TCompletionObject>&)> m_columnSource;
  QStringList m_columnsAsked;  // "database.table" handed to the source already
  QStringList m_items;
  QStringList m_inserts;
};
