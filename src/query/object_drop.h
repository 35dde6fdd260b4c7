#pragma once

#include <QString>

class QMimeData;

// What the object tree and the Info panel put on a drag, and what a double-click in the
// Info panel inserts. The SQL editors take this type before plain text.
inline constexpr char kObjectMimeType[] = "application/x-wendle-object";

// The Info panel's groups whose items can be inserted.
enum class TInfoGroup { Engines, Charsets, Other };

// A tree node's text: a database gives `db`, a table or view `db`.`table`; anything
// else (the root, columns, indexes, ...) gives an empty text, which inserts nothing.
enum class TTreeNodeKind { Database, Table, View, Other };
QString TreeNodeInsertText(TTreeNodeKind kind, const QString& database, const QString& table);

// An Info panel item's text: " ENGINE=name " under Engines, " CHARSET=name " under
// Charsets, empty elsewhere.
QString InfoPanelInsertText(TInfoGroup group, const QString& name);

// Drag data carrying the text as the object type and as plain text (for other
// programs). An empty text gives the object type alone, which the editors refuse.
QMimeData* ObjectMimeData(const QString& text);
