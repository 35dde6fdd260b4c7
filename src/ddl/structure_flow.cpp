/*
 * Helpers the structure dialogs share: a free default name, a key's column order kept across tick
 * changes, and the one path that either shows a statement or sends it.
 */
#include "ddl/structure_flow.h"

#include "core/session.h"
#include "core/workbench.h"
#include "mysql/statement_flow.h"

QString ProposeName(const QString& prefix, const QStringList& names) {
  // Always ends, because names is finite: at most names.size() + 1 tries, e.g. {NewField_1,
  // newfield_2} gives NewField_3.
  for (int n = 1;; ++n) {
    const QString name = prefix + QString::number(n);
    if (!names.contains(name, Qt::CaseInsensitive)) return name;
  }
}

QStringList KeepTickOrder(const QStringList& order, const QStringList& ticked) {
  QStringList kept;
  for (const QString& name : order)
    if (ticked.contains(name) && !kept.contains(name)) kept << name;
  for (const QString& name : ticked)
    if (!kept.contains(name)) kept << name;
  return kept;
}

bool RunStructure(TSession& session, TWorkbench& workbench, const QStringList& lines, bool sqlOnly,
                  const QString& successLine) {
  const QString text = lines.join(QLatin1Char('\n'));
  if (sqlOnly) {
    workbench.PutIntoSqlEditor(text);
    // False even though nothing failed, so RunStructureDialog runs no done step and stops on
    // DoNotExecute.
    return false;
  }
  if (!session.IsConnected()) return false;
  TStatementOptions options;
  options.mode = TQueryMode::StoreResult;
  options.journal = true;
  options.reportError = true;
  options.loadWarnings = true;
  options.successLine = successLine;
  return session.Flow()->Run(text, options).ok();
}
