#include "query/query_commands.h"

namespace {

using C = TCommand;

// In menu order (the order of TCommand). The search commands stay on while a statement
// runs: they only look at the editor's text.
constexpr TCommandDef kCommands[] = {
    {.command = C::editFind, .menu = "Edit", .caption = "Search", .shortcut = "Ctrl+F", .whileBusy = true},
    {.command = C::editReplace, .menu = "Edit", .caption = "Replace", .shortcut = "Ctrl+R", .whileBusy = true},
    {.command = C::editFindNext, .menu = "Edit", .caption = "Find next", .shortcut = "F3", .whileBusy = true},
    {.command = C::editFindPrior, .menu = "Edit", .caption = "Find previous", .shortcut = "Ctrl+F3", .whileBusy = true},
    {C::actNewSQLPanel, "SQL", "New SQL tab", "", false},
    {C::actExecSQL, "SQL", "Execute SQL", "Ctrl+E", false},
    {C::actExecSQLFile, "SQL", "Execute SQL file", "", false},
    {C::actLoadSQLFromFile, "SQL", "Load from file", "", false},
    {C::actSaveSQLToFile, "SQL", "Save to file", "", false},
    // History stepping and closing the results follow the history and the result pages:
    // no rule sets them.
    {C::actPriorHistory, "SQL", "Previous in History", "", false},
    {C::actNextHistory, "SQL", "Next in History", "", false},
    {C::actDoAddHistory, "SQL", "Add to history", "", false, true, true, true},
    // The history lives in its file from start-up on: clearing it needs no connection.
    {.command = C::actClearHistory, .menu = "SQL", .caption = "Clear history", .enabled = true, .whileBusy = true},
    {C::actCloseAllResults, "SQL", "Close all results", "", false},
};

void Rule(const TCommandState& s, TCommandSet& on) {
  SetCommands(on, {C::actClearHistory}, true);
  SetCommands(on,
              {C::editFind, C::editReplace, C::editFindNext, C::editFindPrior, C::actNewSQLPanel, C::actExecSQL,
               C::actExecSQLFile, C::actLoadSQLFromFile, C::actSaveSQLToFile, C::actDoAddHistory},
              s.connected);
}

}  // namespace

const TAreaCommands kQueryCommands{"query", kCommands, &Rule};
