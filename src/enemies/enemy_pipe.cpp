/*
 * The state is one flag on a box built at start: as a trigger it reports exits, which can make it
 * solid, and as a solid it reports contacts, which can reopen it.
 */
#include "enemies/enemy_pipe.h"

#include "common/vocabulary.h"

namespace game {

void EnemyPipe::describe(tw::TypeBuilder<EnemyPipe>& t) {
  t.state("m_BoxCollider2D", &EnemyPipe::m_BoxCollider2D);
  t.field("offset", &EnemyPipe::offset);
  t.field("size", &EnemyPipe::size);
}

void EnemyPipe::onStart() {
  tw::BoxCollider2D* box = gameObject().addComponent<tw::BoxCollider2D>();
  box->setTrigger(true);
  // Read once here, so later changes to offset or size do not move the box.
  box->setOffset(offset);
  box->setSize(size);
  m_BoxCollider2D = box;
}

void EnemyPipe::onTriggerExit(const tw::TriggerContact& contact) {
  if (contact.other->tagContains(tags::Enemy) && m_BoxCollider2D) m_BoxCollider2D->setTrigger(false);
}

void EnemyPipe::openFor(const tw::Contact& contact) {
  if (contact.other->tagContains(tags::Enemy) && m_BoxCollider2D) m_BoxCollider2D->setTrigger(true);
}

}  // namespace game
