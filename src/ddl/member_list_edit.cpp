/*
 * Lets the user edit an ENUM or SET member list in a multi-line dialog, one member per line, and
 * writes the result back to the line edit.
 */
#include "ddl/member_list_edit.h"

#include <QInputDialog>
#include <QLineEdit>

#include "schema/field_definition.h"

void EditMemberList(QLineEdit* edit) {
  bool ok = false;
  const QString text =
      QInputDialog::getMultiLineText(edit->window(), QStringLiteral("Edit values"), QStringLiteral("Value (one per line)"),
                                     ParseMemberList(edit->text()).join(QLatin1Char('\n')), &ok);
  if (!ok) return;
  QStringList members = text.split(QLatin1Char('\n'));
  while (!members.isEmpty() && members.constLast().isEmpty()) members.removeLast();
  edit->setText(MemberListText(members));
}
