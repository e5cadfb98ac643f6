/*
 * Both enemies here are one-shot traps whose armed state is the active flag of the detector child.
 * onStart parks the body and looks the child up; a player contact in onTriggerEnter then switches
 * the child off and makes the body dynamic, so later player contacts return early. The dragonfly
 * handles bullets in the same callback, whether it has dived or not.
 */
#include "enemies/ambushers.h"

#include "common/vocabulary.h"

namespace game {

// ---- dragonfly ----------------------------------------------------------------------------------

void Dragonfly::describe(tw::TypeBuilder<Dragonfly>& t) {
  describeEnemy(t);
  t.state("m_Rigidbody2D", &Dragonfly::m_Rigidbody2D);
  t.field("force", &Dragonfly::force);
  t.field("directionX", &Dragonfly::directionX);
  t.field("distance", &Dragonfly::distance);
  t.field("velocity", &Dragonfly::velocity);
  t.state("detector", &Dragonfly::detector);
  t.field("leftOneWay", &Dragonfly::leftOneWay);
  t.operation("OrientSprite", &Dragonfly::OrientSprite);
}

void Dragonfly::onStart() {
  m_Rigidbody2D = &tw::required(getComponent<tw::RigidBody2D>(), "a RigidBody2D");
  m_Rigidbody2D->setBodyType(tw::BodyType::Kinematic);  // it hangs in the air
  detector = &tw::required(gameObject().findChild(children::Detector), "child \"Detector\"");
}

void Dragonfly::onTriggerEnter(const tw::TriggerContact& contact) {
  tw::GameObject* other = contact.other;
  if (!other || other->destroyed()) return;
  if (other->tagContains(tags::Player)) {
    if (!detector || !detector->activeSelf()) return;  // dived already
    // The detector at x 10 and a player at x 12 give -2, so it dives; a player at x 10 or 9 gives
    // 0 or 1 and is ignored. This return leaves the detector active, so a later entry can still
    // start the dive.
    if (leftOneWay && detector->position().x - other->position().x >= 0.0f) return;
    dive(*other);
  } else if (other->tagIs(tags::Bullet)) {
    runtime().log().info("撞到子弹");
    runtime().destroy(gameObject());
    runtime().destroy(*other);
  }
}

void Dragonfly::dive(const tw::GameObject& player) {
  const tw::Vec3 own = gameObject().position();
  const tw::Vec3 at = player.position();
  // The vector points from the player to the dragonfly, hence the minus sign at the force below.
  // From (5, 4) with the player at (2, 1) it is (3, 3), and force 40 gives (-120, -120): a farther
  // player means a harder pull.
  distance = {own.x - at.x, own.y - at.y};
  directionX = own.x - at.x < 0.0f ? -1.0f : 1.0f;
  OrientSprite();
  detector->setActive(false);
  // Must come before the force, since a kinematic body does not respond to forces.
  m_Rigidbody2D->setBodyType(tw::BodyType::Dynamic);
  m_Rigidbody2D->setVelocity(velocity);
  // One step's pull towards where the player was.
  m_Rigidbody2D->addForce(distance * -force);
}

void Dragonfly::OrientSprite() {
  tw::Vec3 scale = gameObject().localScale();
  // A directionX of 0 keeps the current horizontal scale.
  if (directionX > 0.0f)
    scale.x = 1.0f;
  else if (directionX < 0.0f)
    scale.x = -1.0f;
  scale.y = 1.0f;
  gameObject().setLocalScale(scale);
}

// ---- cat thwomp ---------------------------------------------------------------------------------

void CatThwomp::describe(tw::TypeBuilder<CatThwomp>& t) {
  describeEnemy(t);
  t.state("m_Rigidbody2D", &CatThwomp::m_Rigidbody2D);
  t.state("detector", &CatThwomp::detector);
}

void CatThwomp::onStart() {
  m_Rigidbody2D = &tw::required(getComponent<tw::RigidBody2D>(), "a RigidBody2D");
  m_Rigidbody2D->setBodyType(tw::BodyType::Static);
  detector = &tw::required(gameObject().findChild(children::Detector), "child \"Detector\"");
}

void CatThwomp::onTriggerEnter(const tw::TriggerContact& contact) {
  if (!contact.other || !contact.other->tagContains(tags::Player)) return;
  if (!detector || !detector->activeSelf()) return;  // falling already
  isGrowing = true;                                  // destroyable blocks break under it
  detector->setActive(false);
  // A static body ignores gravity; as a dynamic one it falls without any push.
  m_Rigidbody2D->setBodyType(tw::BodyType::Dynamic);
}

}  // namespace game
