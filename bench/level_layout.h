#pragma once
// The level-sized scene both physics benchmarks measure, and its baseline: the same bodies in a bare
// Box2D world stepped directly.

#include <box2d/box2d.h>

#include "platform/core/math.h"

namespace bench {

constexpr float kStep = 0.02f;
constexpr int kTiles = 300;
constexpr int kBoxes = 50;
constexpr float kFriction = 0.4f;

// Tiles: three floors of 100 at heights 0, 6, 12; boxes dropped in two rows above each floor.
inline tw::Vec2 tileAt(int i) {
  return {float(i % 100), 6.0f * float(i / 100)};
}
inline tw::Vec2 boxAt(int i) {
  return {2.0f + 6.0f * float(i % 16), 2.0f + 6.0f * float(i / 16 % 3) + float(i / 48)};
}
constexpr tw::Vec2 kPlayerAt{50.5f, 3.0f};

/// The player runs back and forth so one body is always awake, as in play.
inline float runSpeed(int step) {
  return (step / 100) % 2 ? -5.0f : 5.0f;
}

/// The scene's bodies in a bare b2World, with the same shapes and materials as the runtime's defaults.
struct BareLevel {
  b2World world{{0, -20}};
  b2Body* player = nullptr;

  BareLevel() {
    b2PolygonShape tile;
    tile.SetAsBox(0.5f, 0.5f);
    addMany(tile, kTiles, b2_staticBody, tileAt);
    b2PolygonShape box;
    box.SetAsBox(0.4f, 0.4f);
    addMany(box, kBoxes, b2_dynamicBody, boxAt);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(kPlayerAt.x, kPlayerAt.y);
    def.fixedRotation = true;
    player = world.CreateBody(&def);
    b2PolygonShape body;
    body.SetAsBox(0.4f, 0.8f);
    b2FixtureDef fd;
    fd.shape = &body;
    fd.density = 1;
    fd.friction = 0;
    player->CreateFixture(&fd);
  }
  void step(int frame) {
    player->SetLinearVelocity({runSpeed(frame), player->GetLinearVelocity().y});
    world.Step(kStep, 8, 3);
  }

 private:
  void addMany(const b2PolygonShape& shape, int count, b2BodyType type, tw::Vec2 (*at)(int)) {
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    fd.friction = kFriction;
    for (int i = 0; i < count; ++i) {
      b2BodyDef def;
      def.type = type;
      def.position.Set(at(i).x, at(i).y);
      world.CreateBody(&def)->CreateFixture(&fd);
    }
  }
};

}  // namespace bench
