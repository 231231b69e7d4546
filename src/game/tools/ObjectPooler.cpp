/*
 * Hands out reusable node copies by tag, hiding them between uses. Inject must supply the
 * container before Start builds the pools, and until then SpawnFromPool finds no tag. Start and
 * SpawnFromPool both add copies through CreateNewObject, so a copy made on demand is set up like a
 * prebuilt one.
 */
#include "game/tools/ObjectPooler.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "game/core/GameServices.h"
#include "game/tools/IPooledObject.h"

namespace game {

ObjectPooler* ObjectPooler::Instance(eng::App& app) {
  return GameServices::Of(app).Part<Slot>().instance.Get();
}

void ObjectPooler::Inject(eng::Container& container) {
  _injectionContainer = &container.Resolve<eng::Container>("ObjectPooler");
}

void ObjectPooler::Awake() {
  GameServices::Of(GetApp()).Part<Slot>().instance = this;
}

void ObjectPooler::Start() {
  CreatePools();
}

void ObjectPooler::OnDestroy() {
  auto& slot = GameServices::Of(GetApp()).Part<Slot>();
  // If another pooler woke later, the slot already refers to that one and must keep it when this
  // one goes.
  if (slot.instance.Get() == this) slot.instance = {};
}

void ObjectPooler::CreatePools() {
  _poolDictionary.clear();
  // Set before the loop, so PoolsCreated() is true even when a repeated tag stops the building
  // early.
  _created = true;
  for (const std::shared_ptr<Pool>& pool : _poolsList) {
    if (!pool) continue;
    if (_poolDictionary.count(pool->Tag()) > 0) {
      GetApp().GetLog().ErrorF(
          "ObjectPooler: two pools have the tag '{}'; that pool and the ones after it are not "
          "created",
          pool->Tag());
      return;
    }
    if (!pool->Prefab().Valid())
      GetApp().GetLog().ErrorF("ObjectPooler: the pool '{}' has no prefab; it hands out nothing",
                               pool->Tag());
    CopyList objectPool;
    eng::Node& holder = GetScene().CreateNode(pool->Tag(), &GetNode());
    pool->Parent = &holder;
    // A size of 0 leaves an empty list, and the first spawn then creates the first copy.
    for (int i = 0; i < pool->Size(); ++i)
      if (!CreateNewObject(*pool, objectPool)) break;
    _poolDictionary.emplace(pool->Tag(), std::move(objectPool));
  }
}

eng::Node* ObjectPooler::CreateNewObject(Pool& pool, CopyList& objectPool) {
  if (!pool.Prefab().Valid()) return nullptr;
  eng::Scene& scene = GetScene();
  eng::Node* holder = pool.Parent.Get();
  if (!holder) {  // the holder was destroyed: a new one takes its place
    holder = &scene.CreateNode(pool.Tag(), &GetNode());
    pool.Parent = holder;
  }
  // The copy is switched off inside the construction, so its creation hooks wait until it is
  // first handed out; it is injected when the construction ends.
  scene.BeginConstruction();
  eng::Node& copy = pool.Prefab().Instantiate(scene, holder->Position(), holder);
  copy.SetActive(false);
  scene.FinishConstruction(_injectionContainer);
  // Appending keeps the list in creation order, which the search for the earliest free copy
  // depends on.
  objectPool.emplace_back(&copy);
  return &copy;
}

eng::Node* ObjectPooler::SpawnFromPool(std::string_view tag, eng::Vector3 position,
                                       const eng::Quaternion& rotation) {
  auto it = _poolDictionary.find(tag);
  if (it == _poolDictionary.end()) {
    GetApp().GetLog().ErrorF("Can't find object of tag: {}. Please check inserted tag.", tag);
    return nullptr;
  }
  CopyList& objectPool = it->second;
  // This must come before the search, which dereferences each entry without a null check. It also
  // drops copies already marked for destruction, which could otherwise be handed out just before
  // they vanish.
  std::erase_if(objectPool, [](const eng::Ref<eng::Node>& n) {
    return n.Get() == nullptr || n->IsPendingDestroy();
  });
  eng::Node* chosen = nullptr;
  for (const eng::Ref<eng::Node>& n : objectPool) {
    if (!n->ActiveSelf()) {
      chosen = n.Get();
      break;
    }
  }
  // With two copies both switched on, a third is created here, still off, and joins the list. If
  // the first is switched off later, the next spawn reuses it instead of growing to four.
  if (!chosen) {
    for (const std::shared_ptr<Pool>& pool : _poolsList) {
      if (pool && pool->Tag() == tag) {
        chosen = CreateNewObject(*pool, objectPool);
        break;
      }
    }
    if (!chosen) return nullptr;  // a pool without a prefab (logged when it was created)
  }
  chosen->SetActive(true);
  chosen->SetPosition(position);
  eng::SetWorldRotation(*chosen, rotation);
  // Only components on the copy's own node are looked at, not those on its children. The loop ends
  // right after the call, so the list is not walked further once OnObjectSpawn has run.
  for (const auto& component : chosen->Components()) {
    if (component->IsPendingDestroy()) continue;
    if (auto* pooled = dynamic_cast<IPooledObject*>(component.get())) {
      pooled->OnObjectSpawn();
      break;
    }
  }
  return chosen;
}

bool ObjectPooler::ResetPool(std::string_view tag) {
  auto it = _poolDictionary.find(tag);
  if (it == _poolDictionary.end()) return false;
  for (const eng::Ref<eng::Node>& n : it->second)
    if (eng::Node* node = n.Get()) node->SetActive(false);
  return true;
}

void ObjectPooler::ResetAllPools() {
  // A tag that was never built makes ResetPool return false, which is ignored here.
  for (const std::shared_ptr<Pool>& pool : _poolsList)
    if (pool) ResetPool(pool->Tag());
}

std::vector<eng::Node*> ObjectPooler::Copies(std::string_view tag) const {
  std::vector<eng::Node*> out;
  auto it = _poolDictionary.find(tag);
  if (it == _poolDictionary.end()) return out;
  // Dead entries are skipped, not erased, because this method is const; SpawnFromPool does the
  // erasing.
  for (const eng::Ref<eng::Node>& n : it->second)
    if (eng::Node* node = n.Get(); node && !node->IsPendingDestroy()) out.push_back(node);
  return out;
}

}  // namespace game
