// The pickup pools, one per mineral: filled at creation, grown on demand, reused by
// deactivating a pickup.
#pragma once

#include <string>
#include <vector>

#include "host/entity.h"
#include "host/world.h"

class MineralPooler : public host::Component {
 public:
  struct MineralType {
    std::string nombre;                    // "cobre", "rubi", "oro", "diamante", "esmeralda"
    const host::Template* plantilla = nullptr;  // the pickup template of that mineral
    int cantidadInicial = 20;              // made at creation
    std::vector<host::EntityRef> pool;     // every pickup ever made for this pool
  };

  static host::Ref<MineralPooler> instancia;

  std::vector<MineralType> minerales;

  void OnCreate() override;

  // An activated pickup of the named mineral; nullptr when no pool has that name.
  host::Entity* ObtenerMineral(const std::string& nombre);

 private:
  host::Entity* Make(MineralType& type);
};
