#include "freeplay/menu.h"

#include "platform/core/object.h"

namespace game {

void menu::describe(tw::TypeBuilder<menu>& t) {
  t.field("qiandaopanel", &menu::qiandaopanel);
  t.operation("showqd", &menu::showqd);
}

void menu::showqd() {
  qiandaopanel->setActive(true);
}

}  // namespace game
