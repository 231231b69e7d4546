/*
 * Starts a delayed routine on the node that destroys it through a reference rechecked when the
 * timer fires, so a vanished node is skipped.
 */
#include "game/tools/AutoDestuct.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/routine/CallAfter.h"

namespace game {

void AutoDestuct::OnEnable() {
  eng::Node& node = GetNode();
  eng::Ref<eng::Node> target(&node);
  GetApp().Routines().Start(node, eng::CallAfter(_delay, [target] {
                              if (eng::Node* n = target.Get()) n->GetScene().Destroy(*n);
                            }));
}

}  // namespace game
