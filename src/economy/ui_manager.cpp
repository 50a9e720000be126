// The five HUD targets; the first live instance of a scene keeps the post.
#include "economy/ui_manager.h"

host::Ref<UIManager> UIManager::instancia;

void UIManager::OnCreate() {
  if (instancia && instancia.get() != this) {
    entity().destroy();
    return;
  }
  instancia = this;
}

host::Widget* UIManager::Target(int mineral) const {
  switch (mineral) {
    case 0: return cobreUI.get();
    case 1: return rubiUI.get();
    case 2: return goldUI.get();
    case 3: return diamondUI.get();
    case 4: return emeraldUI.get();
    default: return nullptr;
  }
}
