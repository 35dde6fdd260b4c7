#include "query/builder/builder_commands.h"

namespace {

using C = TCommand;

// Settings of the builder: they need no connection.
constexpr TCommandDef kCommands[] = {
    {C::actQBEnabled, "SQL/Query builder", "Enabled", "", true, true, true, true, true},
    {C::actUseGroupBy, "SQL/Query builder", "Use Group By", "", true, true, true, true, true},
};

void Rule(const TCommandState& /*state*/, TCommandSet& on) {
  SetCommands(on, {C::actQBEnabled, C::actUseGroupBy}, true);
}

}  // namespace

const TAreaCommands kBuilderCommands{"builder", kCommands, &Rule};
