#pragma once

#include <QIcon>
#include <QPixmap>

#include "core/commands.h"

// Picture numbers of the connection tree, the object lists and the Info banner. What a
// node or row is lies in its kind (TNodeKind); the picture only shows it. The pairs give
// the picture shown while the node is selected. Numbers 19 and 32 to 35 name no kind and get
// a neutral picture.
namespace TreeIcon {

enum : int {
  Database = 0,
  Table = 1,
  Field = 2,
  Index = 3,
  Server = 4,
  PrimaryField = 5,
  DatabaseSelected = 6,
  TableSelected = 7,
  ForeignKey = 8,
  View = 9,
  ViewSelected = 10,
  TablesFolder = 11,
  ViewsFolder = 12,
  TablesFolderSelected = 13,
  ViewsFolderSelected = 14,
  ProcsFolder = 15,
  ProcsFolderSelected = 16,
  Routine = 17,
  RoutineSelected = 18,
  TriggerBefore = 20,
  TriggerAfter = 21,
  ObjectsSelected = 22,  // also the rows of the Objects list
  Functions = 23,
  DatatypesSelected = 24,
  Objects = 25,
  FunctionsSelected = 26,
  Datatypes = 27,
  Datatype = 28,
  DatatypeSelected = 29,
  Function = 30,
  FunctionSelected = 31,
  Users = 36,
  UsersSelected = 37,
  Account = 38,
  AccountSelected = 39,
  Property = 40,
  SystemVariables = 41,
  SystemVariablesSelected = 42,
  VariableScope = 43,
  Variable = 44,
  StoredFunction = 45,  // a stored function among the routines (Routine is a procedure)
  StoredFunctionSelected = 46,
  Count = 47
};

// The picture of a tree node of this kind (-1 for none).
int OfKind(TNodeKind kind);

// The picture of a stored routine: procedure or function.
int OfRoutine(bool function);

// The picture shown while a node with this picture is selected.
int SelectedOf(int icon);

// The icon of a node or row: picture 'icon', and in the selected state the picture
// SelectedOf(icon). Pictures are drawn when first painted, at the size asked for, and
// kept in the pixmap cache; an unknown number gives a null icon.
QIcon Icon(int icon);
// One picture at size x size pixels (the Info banner uses 24).
QPixmap Pixmap(int icon, int size);

}  // namespace TreeIcon
