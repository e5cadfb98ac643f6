/*
 * Shows the sign-in panel on request, and treats an unset panel reference as an error rather than
 * ignoring it.
 */
#include "freeplay/menu.h"

#include "platform/core/game.h"

namespace game {

void menu::describe(tw::TypeBuilder<menu>& t) {
  t.field("qiandaopanel", &menu::qiandaopanel);
  t.operation("showqd", &menu::showqd);
}

void menu::showqd() {
  tw::required(qiandaopanel.get(), "the sign-in panel (qiandaopanel)").setActive(true);
}

}  // namespace game
