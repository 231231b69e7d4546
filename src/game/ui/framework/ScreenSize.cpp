/*
 * Asks the UI system first and the render system second; with neither present, the struct's
 * default members supply the size.
 */
#include "game/ui/framework/ScreenSize.h"

#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"

namespace game {

ScreenSize CurrentScreenSize(const eng::App& app) {
  if (auto* ui = app.GetSystem<eng::UISystem>()) return {ui->ScreenWidth(), ui->ScreenHeight()};
  if (auto* render = app.GetSystem<eng::RenderSystem>())
    return {render->ScreenWidth(), render->ScreenHeight()};
  return {};
}

}  // namespace game
