#include "query/builder/area.h"

#include <QAction>

#include "query/builder/builder_commands.h"
#include "settings/app_settings.h"
#include "ui/area.h"

namespace {

// The builder's switches: they keep their settings. The builder itself and its docks are
// made by the window when first shown.
class TBuilderArea final : public TArea {
 public:
  explicit TBuilderArea(TAreaHost& host) : TArea(host) {
    connect(host.Action(TCommand::actQBEnabled), &QAction::triggered, this,
            [](bool checked) { Settings().doBuilderEnabled = checked; });
    connect(host.Action(TCommand::actUseGroupBy), &QAction::triggered, this,
            [](bool checked) { Settings().doUseGroupBy = checked; });
  }
};

std::unique_ptr<TArea> Create(TAreaHost& host) { return std::make_unique<TBuilderArea>(host); }

}  // namespace

const TAreaDef kBuilderArea{kBuilderCommands, &Create};
