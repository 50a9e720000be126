// Pickup pools: a pickup is "in the pool" while it is inactive.
#include "economy/mineral_pooler.h"

#include "host/log.h"

host::Ref<MineralPooler> MineralPooler::instancia;

void MineralPooler::OnCreate() {
  // A reloaded scene's pooler takes over from the destroyed one; a second live one does not.
  if (!instancia) instancia = this;
  for (MineralType& type : minerales)
    for (int i = 0; i < type.cantidadInicial; ++i)
      if (host::Entity* e = Make(type)) e->set_active(false);
}

host::Entity* MineralPooler::Make(MineralType& type) {
  if (!type.plantilla) {
    host::log::error("MineralPooler: el mineral " + type.nombre + " no tiene plantilla");
    return nullptr;
  }
  host::Entity& e = world().instantiate(*type.plantilla, position(), 0.0f, &entity());
  type.pool.push_back(e.ref());
  return &e;
}

host::Entity* MineralPooler::ObtenerMineral(const std::string& nombre) {
  MineralType* type = nullptr;
  for (MineralType& t : minerales)
    if (t.nombre == nombre) {
      type = &t;
      break;
    }
  if (!type) return nullptr;
  for (host::EntityRef& ref : type->pool) {
    host::Entity* e = ref.get();
    if (e && !e->destroying() && !e->active_self()) {
      e->set_active(true);
      return e;
    }
  }
  host::Entity* e = Make(*type);
  if (!e) return nullptr;
  // Through the pool's own path, so the new pickup appears like a reused one.
  e->set_active(false);
  e->set_active(true);
  return e;
}
