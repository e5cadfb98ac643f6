#pragma once
// Contact dispatch: hands the events of a physics step to the components that answer them.
//
// What it does is the plain loop: for each event in the world's order, side A, then side B; on each
// side every component of the collider's object, then of its body's object (when that is another
// one), that answers the event's phase and is active and enabled, in the object's order. A handler
// may add, enable, disable or destroy anything; the calls after it see what it changed.
//
// What makes it cheap is a cache behind that loop, on two levels:
// - per collider, the components of its objects that answer contact or trigger moments, so an event
//   costs a call and not a look at every component (and a tile that answers nothing costs nothing);
// - the calls the last step made. A step with the same pairs as the last one makes them again
//   without looking at any listener; a step whose pairs changed makes the last step's calls again
//   for the pairs that persist through it, and the plain loop's for the others.
// Both hold while version() stays what it was when they were made. It is the one invalidation
// counter: it changes when a component may have started or stopped running (the object store's
// runnable epoch) and when a collider came or went or lost its body. A handler that changes it ends
// the replay there: the rest of that side's hearers run as chosen, the events after it take the plain
// loop.
//
// The checking mode (on in the test and fuzz builds: CMake option TW_CHECK_CONTACT_DISPATCH) lists
// the calls of the plain loop before any handler of the step runs, records the calls actually made,
// and throws std::logic_error naming the first difference. A step in which a handler changed
// version() is not compared: the plain loop's list is stale from that handler on.
//
// Rules of use: events name colliders by the world's user tags; a collider is listened to from
// listen() until forget(). The tables are by tag, so tags should count up from 1 and not be reused.

#include <cstdint>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/physics/physics_types.h"

namespace tw {

class PhysicsWorld;

class ContactDispatch {
 public:
  explicit ContactDispatch(Runtime& runtime) : rt_(runtime), objects_(runtime.objects()) {}

  /// Events naming `tag` go to the objects of `collider` from now on: its own object, then the
  /// object of its body when that is another one (null otherwise).
  void listen(uint64_t tag, Collider& collider, GameObject* bodyObject);
  /// The collider's body went: its events reach the collider's own object only.
  void bodyGone(uint64_t tag);
  /// The collider went: its events are no longer handed out (its ends are, see endContactsOf).
  void forget(uint64_t tag);

  /// Hands out the events of the world's last step, then the ends queued while it ran.
  void dispatchStep(const PhysicsWorld& world);
  /// The collider `tag` is going (`gone`, whose memory lasts until the frame's end): every object the
  /// world's last step found it touching hears the end of the contact now, or after the step's events
  /// when they are being handed out; not while another collider of its object still touches that
  /// object (its colliders touch as one), and once for an object it touched with several colliders.
  void endContactsOf(uint64_t tag, Collider& gone, const std::vector<ContactEvent>& events);

  /// Contact and trigger moments handed to objects so far: one per object that answers the phase of
  /// an event. For tests and the debug overlay.
  uint64_t deliveries() const { return deliveries_; }
  bool checking() const { return checking_; }
  void setChecking(bool on) { checking_ = on; }

  /// One moment a dispatch called, as the check compares them.
  struct CallRecord {
    const Component* component = nullptr;
    uint32_t moment = 0;  ///< its MomentBits bit
    const GameObject* other = nullptr;
    const Collider* otherCollider = nullptr;
    const Collider* collider = nullptr;
    Vec2 normal;  ///< (0, 0) for triggers

    bool operator==(const CallRecord&) const = default;
  };

 private:
  /// The components of one object that answer some contact or trigger moment, in the object's order,
  /// with the moments each answered when listed (0: it did not run).
  struct Answerers {
    static constexpr uint32_t kCapacity = 2;
    uint64_t listedAt = 0;  ///< version() of the listing
    Component* components[kCapacity] = {};
    uint16_t running[kCapacity] = {};
    uint8_t count = 0;
    bool complete = false;  ///< false: more answer than fit, or not listed; all are looked at

    void list(const GameObject& object, uint64_t version);
  };
  /// What an event reaches for each collider, by user tag in one dense table and held plainly: each
  /// field is cleared by what ends it (forget, bodyGone), so an event reads no life token.
  struct alignas(64) Listener {
    Collider* collider = nullptr;      ///< the collider while it lives
    GameObject* object = nullptr;      ///< its object
    GameObject* bodyObject = nullptr;  ///< the object of the body it is attached to, when another one
    // The contact and trigger moments each object may answer, as of `answering.listedAt`.
    uint16_t objectHears = 0;
    uint16_t bodyHears = 0;
    /// The object's components that answer; the body's object keeps its own in bodyAnswering_.
    Answerers answering;
  };
  /// One call the last step made: the object that heard one side of one event, and what it was told.
  struct Route {
    uint32_t event = 0;  // index in the world's events
    bool sideB = false;
    GameObject* receiver = nullptr;
    Collider* mine = nullptr;
    GameObject* mineObject = nullptr;  // the listener's object: the other side's `otherObject`
    Collider* other = nullptr;
    GameObject* otherObject = nullptr;
    Answerers answering;
  };
  /// Where the plain loop goes on after a replay: at `event`, with only its side B left when the
  /// replay stopped after side A (`sideA` and its object then).
  struct Resume {
    size_t event = 0;
    bool sideBLeft = false;
    Collider* sideA = nullptr;
    GameObject* sideAObject = nullptr;
  };
  struct PendingEnd {
    uint64_t survivor;  // user tag of the collider that stays
    bool trigger;
    Collider* gone;
  };

  /// The one invalidation counter (see the top of this file).
  uint64_t version() {
    if (const uint64_t epoch = objects_.runnableEpoch(); epoch != seenEpoch_) [[unlikely]] {
      seenEpoch_ = epoch;
      ++version_;
    }
    return version_;
  }
  /// Whether version() is still `seen`, without taking a new epoch in.
  bool unchanged(uint64_t seen) const { return objects_.runnableEpoch() == seenEpoch_ && version_ == seen; }
  Listener* listenerOf(uint64_t tag) {
    return tag < listeners_.size() && listeners_[tag].collider ? &listeners_[tag] : nullptr;
  }

  void dispatchEvents(const PhysicsWorld& world);
  void checkedDispatch(const PhysicsWorld& world);
  void deliverPendingEnds();
  /// Whether another collider of `goneObject` than `goneTag` touched `survivor` in the last step.
  bool stillTouches(uint64_t goneTag, const GameObject* goneObject, const GameObject* survivor, bool trigger,
                    const std::vector<ContactEvent>& events);
  /// Hands one side of an event to the objects of `to` that answer its phase; `other` and its object
  /// are the other side (a collider destroyed this frame still has its memory).
  void deliver(ContactPhase phase, bool trigger, Listener& to, Collider& other, GameObject& otherObject,
               Vec2 normal);
  /// Makes the calls of routes_ from `first` on again, until one changes version(): false then, with
  /// `stop` saying where the plain loop goes on.
  bool callRoutes(size_t first, const std::vector<ContactEvent>& events, Resume& stop);
  /// Side B of the event a replay or carry stopped at after side A.
  void deliverSideB(const std::vector<ContactEvent>& events, const Resume& at);
  /// Makes again, and records for events `to`.. on, the calls the last step made for its `count`
  /// events from `from` on (the same pairs, persisting, in the same order), reading lastRoutes_ from
  /// `cursor` on. False as callRoutes.
  bool carry(uint32_t to, uint32_t from, uint32_t count, const std::vector<ContactEvent>& events,
             size_t& cursor, Resume& stop);
  void call(const Route& route, const ContactEvent& event);
  static Contact contactOf(const Route& route,
                           const ContactEvent& event);  ///< what the route's receiver is told
  /// One object's answer to one side of an event, through the runtime's guard: the components of
  /// `answering` (listed from `receiver`), or all of the receiver's when the listing is stale.
  void callObject(GameObject& receiver, const Answerers& answering, bool trigger, ContactPhase phase,
                  const Contact& contact);
  template <class Fn>
  void callListed(GameObject& receiver, const Answerers& answering, uint32_t moment, const Fn& fn);
  template <class Fn>
  void callAll(GameObject& receiver, uint32_t moment, const Fn& fn);
  /// After a handler changed what runs: the receiver's components that answer and were not listed.
  template <class Fn>
  void callAdded(GameObject& receiver, const Answerers& answering, uint32_t moment, const Fn& fn);
  /// After a contact handler changed what runs: what it added to the receiver of `route`.
  void callAddedTo(const Route& route, const ContactEvent& event, uint32_t moment);
  void recordContact(const Component& c, uint32_t moment, const Contact& contact);  ///< for the check
  void expectSide(ContactPhase phase, bool trigger, const Listener& to, const Collider* other,
                  const GameObject* otherObject, Vec2 normal);

  Runtime& rt_;
  const ObjectStore& objects_;
  uint64_t version_ = 1;
  uint64_t seenEpoch_ = 0;
  std::vector<Listener> listeners_;       // by user tag
  std::vector<Answerers> bodyAnswering_;  // by user tag, beside listeners_
  std::vector<PendingEnd> pendingEnds_;
  bool dispatching_ = false;
  uint64_t deliveries_ = 0;
  // The last step's calls, for a step of the same event layout while version() stays (recordLayout_
  // 0: none), and the step's before it while a step of another layout carries them over.
  std::vector<Route> routes_, lastRoutes_;
  uint64_t recordLayout_ = 0;
  uint64_t recordVersion_ = 0;
  bool recording_ = false;
  uint32_t recordingEvent_ = 0;
  bool recordingSideB_ = false;
  // The check: the plain loop's calls for this step, and those the dispatch made.
  static bool checkingByDefault();
  bool checking_ = checkingByDefault();
  std::vector<CallRecord> expectedCalls_, madeCalls_;
  bool recordingCalls_ = false;
};

}  // namespace tw
