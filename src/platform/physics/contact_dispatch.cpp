#include "platform/physics/contact_dispatch.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"

namespace tw {
namespace {

constexpr uint32_t kAnswered = kMomentContacts | kMomentTriggers;
static_assert(kAnswered <= UINT16_MAX);

// The moment bits run in phase order, the trigger ones three places above the contact ones.
static_assert(contactMoment(ContactPhase::Persist) == kMomentContactBegin << 1 &&
              contactMoment(ContactPhase::End) == kMomentContactBegin << 2 &&
              triggerMoment(ContactPhase::Begin) == kMomentContactBegin << 3 &&
              triggerMoment(ContactPhase::Persist) == kMomentContactBegin << 4 &&
              triggerMoment(ContactPhase::End) == kMomentContactBegin << 5);

uint32_t momentOf(bool trigger, ContactPhase phase) {
  return uint32_t{kMomentContactBegin} << (static_cast<uint32_t>(phase) + (trigger ? 3u : 0u));
}

uint16_t contactMomentsOf(const GameObject* object) {
  uint32_t bits = 0;
  if (object)
    for (uint32_t bit : {kMomentContactBegin, kMomentContactPersist, kMomentContactEnd, kMomentTriggerEnter,
                         kMomentTriggerStay, kMomentTriggerExit})
      if (object->mayAnswer(bit)) bits |= bit;
  return static_cast<uint16_t>(bits);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The listener table

void ContactDispatch::listen(uint64_t tag, Collider& collider, GameObject* bodyObject) {
  if (listeners_.size() <= tag) {
    listeners_.resize(tag + 1);
    bodyAnswering_.resize(tag + 1);
  }
  ++version_;
  Listener& to = listeners_[tag];
  to = {};
  to.collider = &collider;
  to.object = &collider.gameObject();
  if (bodyObject != to.object) to.bodyObject = bodyObject;
}

void ContactDispatch::bodyGone(uint64_t tag) {
  if (tag >= listeners_.size()) return;
  ++version_;
  listeners_[tag].bodyObject = nullptr;
  listeners_[tag].bodyHears = 0;
}

void ContactDispatch::forget(uint64_t tag) {
  if (tag >= listeners_.size()) return;
  ++version_;
  listeners_[tag] = {};
}

// ---------------------------------------------------------------------------------------------------
// Calling components

void ContactDispatch::Answerers::list(const GameObject& object, uint64_t version) {
  count = 0;
  complete = true;
  listedAt = version;
  for (const auto& c : object.components()) {
    // The dead never come back, and their memory goes at the end of the frame.
    if (!(c->type().moments & kAnswered) || !c->alive()) continue;
    if (count == kCapacity) {
      complete = false;
      return;
    }
    running[count] = static_cast<uint16_t>(c->isActiveAndEnabled() ? c->type().moments & kAnswered : 0);
    components[count++] = c.get();
  }
}

namespace {

// The component moment of a phase; `record`, when set, gets every call (the check).
template <class Facts>
struct MomentCall;

template <>
struct MomentCall<Contact> {
  ContactPhase phase;
  const Contact& contact;
  std::vector<ContactDispatch::CallRecord>* record;
  void operator()(Component& c) const {
    if (record) [[unlikely]]
      record->push_back(
          {&c, contactMoment(phase), contact.other, contact.otherCollider, contact.collider, contact.normal});
    switch (phase) {
      case ContactPhase::Begin:
        return c.onContactBegin(contact);
      case ContactPhase::Persist:
        return c.onContactPersist(contact);
      case ContactPhase::End:
        return c.onContactEnd(contact);
    }
  }
};

template <>
struct MomentCall<TriggerContact> {
  ContactPhase phase;
  const TriggerContact& contact;
  std::vector<ContactDispatch::CallRecord>* record;
  void operator()(Component& c) const {
    if (record) [[unlikely]]
      record->push_back(
          {&c, triggerMoment(phase), contact.other, contact.otherCollider, contact.collider, {}});
    switch (phase) {
      case ContactPhase::Begin:
        return c.onTriggerEnter(contact);
      case ContactPhase::Persist:
        return c.onTriggerStay(contact);
      case ContactPhase::End:
        return c.onTriggerExit(contact);
    }
  }
};

}  // namespace

template <class Fn>
void ContactDispatch::callAll(GameObject& receiver, uint32_t moment, const Fn& fn) {
  // Index loop: a moment may add components to its own object.
  for (size_t i = 0; i < receiver.components().size(); ++i) {
    Component& c = *receiver.components()[i];
    if (!(c.type().moments & moment) || !c.isActiveAndEnabled()) continue;
    rt_.guarded(c, [&] { fn(c); });
  }
}

template <class Fn>
void ContactDispatch::callListed(GameObject& receiver, const Answerers& answering, uint32_t moment,
                                 const Fn& fn) {
  const uint64_t listed = version();
  // A listing from another version may name components freed since: all of them are looked at then.
  if (!answering.complete || answering.listedAt != listed) return callAll(receiver, moment, fn);
  for (uint32_t k = 0; k < answering.count; ++k) {
    Component& c = *answering.components[k];
    // Until a handler changes what runs, each listed component runs as it did when listed.
    if (version() == listed) [[likely]] {
      if (!(answering.running[k] & moment)) continue;
    } else if (!(c.type().moments & moment) || !c.isActiveAndEnabled()) {
      continue;
    }
    rt_.guarded(c, [&] { fn(c); });
  }
  if (version() == listed) [[likely]]
    return;
  callAdded(receiver, answering, moment, fn);
}

template <class Fn>
void ContactDispatch::callAdded(GameObject& receiver, const Answerers& answering, uint32_t moment,
                                const Fn& fn) {
  // A handler changed what runs. One it added comes after every listed component, as in the plain
  // loop: whatever answers and was not listed is new (or dead).
  const Component* const* first = answering.components;
  const Component* const* last = first + answering.count;
  for (size_t i = 0; i < receiver.components().size(); ++i) {
    Component& c = *receiver.components()[i];
    if (std::find(first, last, &c) != last) continue;
    if (!(c.type().moments & moment) || !c.isActiveAndEnabled()) continue;
    rt_.guarded(c, [&] { fn(c); });
  }
}

void ContactDispatch::callObject(GameObject& receiver, const Answerers& answering, bool trigger,
                                 ContactPhase phase, const Contact& contact) {
  ++deliveries_;
  std::vector<CallRecord>* record = recordingCalls_ ? &madeCalls_ : nullptr;
  if (trigger)
    callListed(receiver, answering, triggerMoment(phase),
               MomentCall<TriggerContact>{
                   phase, TriggerContact{contact.other, contact.otherCollider, contact.collider}, record});
  else
    callListed(receiver, answering, contactMoment(phase), MomentCall<Contact>{phase, contact, record});
}

// ---------------------------------------------------------------------------------------------------
// The plain loop, with the record

void ContactDispatch::deliver(ContactPhase phase, bool trigger, Listener& to, Collider& other,
                              GameObject& otherObject, Vec2 normal) {
  // Objects none of whose components answer this phase are not called at all (tiles, mostly, and the
  // persist events of pairs whose listeners only want the begin). A component that starts answering
  // changes the version first.
  const uint64_t now = version();
  Answerers& bodyAnswering = bodyAnswering_[static_cast<size_t>(&to - listeners_.data())];
  if (to.answering.listedAt != now) {
    to.objectHears = contactMomentsOf(to.object);
    to.bodyHears = contactMomentsOf(to.bodyObject);
    to.answering = {};
    to.answering.listedAt = now;
    if (to.objectHears) to.answering.list(*to.object, now);
    if (to.bodyHears) bodyAnswering.list(*to.bodyObject, now);
  }
  const uint32_t moment = momentOf(trigger, phase);
  if (!((to.objectHears | to.bodyHears) & moment)) return;
  // Copies: a handler adding colliders may move the tables.
  struct Hearer {
    GameObject* object;
    Answerers answering;
  };
  const bool bodyHears = to.bodyHears & moment;
  const Hearer hearers[2] = {{to.objectHears & moment ? to.object : nullptr, to.answering},
                             {bodyHears ? to.bodyObject : nullptr, bodyHears ? bodyAnswering : Answerers{}}};
  Collider& mine = *to.collider;
  GameObject* mineObject = to.object;
  for (const Hearer& hearer : hearers) {
    if (!hearer.object) continue;
    if (recording_)
      routes_.push_back({recordingEvent_, recordingSideB_, hearer.object, &mine, mineObject, &other,
                         &otherObject, hearer.answering});
    callObject(*hearer.object, hearer.answering, trigger, phase,
               Contact{&otherObject, &other, &mine, normal});
  }
}

void ContactDispatch::dispatchEvents(const PhysicsWorld& world) {
  // Read in place: the world's events change only in its step, and handlers adding or removing
  // colliders only shape the next one.
  const std::vector<ContactEvent>& events = world.events();
  dispatching_ = true;
  const uint64_t layout = world.eventsLayout();
  const uint64_t atStart = version();
  // The usual step: the same pairs as the last one, and nobody's listening changed. Its calls are
  // the last step's, made again without a look at the listeners.
  Resume at;
  const bool recordHolds = recordLayout_ != 0 && recordVersion_ == atStart;
  // A step whose pairs changed: the pairs persisting through it make the last step's calls again.
  bool carrying = false;
  if (recordHolds && recordLayout_ == layout) {
    if (callRoutes(0, events, at)) at.event = events.size();
  } else {
    carrying = recordHolds && recordLayout_ + 1 == layout;
    if (carrying) {
      std::swap(routes_, lastRoutes_);
      // Both records grow to the largest step seen, so a steady game allocates for neither.
      routes_.reserve(lastRoutes_.capacity());
    }
    routes_.clear();
    recording_ = true;
  }
  if (at.sideBLeft) {
    deliverSideB(events, at);
    ++at.event;
  }
  const std::vector<int32_t>& continued = world.continuedEvents();
  size_t cursor = 0;
  for (size_t i = at.event; i < events.size(); ++i) {
    const ContactEvent& ev = events[i];
    if (carrying && continued[i] >= 0) {
      // Persisting pairs come in runs that kept their order (the world merges sorted lists): a run
      // takes its calls over in one go.
      const auto from = static_cast<uint32_t>(continued[i]);
      size_t count = 1;
      while (i + count < events.size() && continued[i + count] == continued[i] + static_cast<int32_t>(count))
        ++count;
      Resume stop;
      if (carry(static_cast<uint32_t>(i), from, static_cast<uint32_t>(count), events, cursor, stop)) {
        i += count - 1;
        continue;
      }
      // A handler changed things: the plain loop from where it stopped on, as after a replay.
      carrying = false;
      if (stop.sideBLeft) deliverSideB(events, stop);
      i = stop.sideBLeft ? stop.event : stop.event - 1;
      continue;
    }
    Listener* a = listenerOf(ev.userA);
    Listener* b = listenerOf(ev.userB);
    if (!a || !b) continue;  // a removed collider: its end was told when it went
    Collider* ca = a->collider;
    Collider* cb = b->collider;
    GameObject* oa = a->object;
    GameObject* ob = b->object;
    recordingEvent_ = static_cast<uint32_t>(i);
    recordingSideB_ = false;
    deliver(ev.phase, ev.isTrigger, *a, *cb, *ob, ev.normalForA);
    // Both sides hear of the step even when the first one's handler destroyed its own object: the
    // memory stays until the end of the frame, and the end of the contact follows below. A collider
    // that handler destroyed has left the table by now (and the table may have grown: look again).
    recordingSideB_ = true;
    if ((b = listenerOf(ev.userB))) deliver(ev.phase, ev.isTrigger, *b, *ca, *oa, ev.normalForB);
  }
  // The record holds for the next step only when nothing it depends on changed while it was made
  // (or replayed).
  if (version() != atStart) {
    recordLayout_ = 0;
  } else if (recording_) {
    recordLayout_ = layout;
    recordVersion_ = atStart;
  }
  recording_ = false;
  dispatching_ = false;
}

// ---------------------------------------------------------------------------------------------------
// Replay and carry-over

Contact ContactDispatch::contactOf(const Route& route, const ContactEvent& event) {
  return {route.otherObject, route.other, route.mine, route.sideB ? event.normalForB : event.normalForA};
}

namespace {

// The persist moment first: it is what a replay mostly makes.
void tellContact(Component& c, ContactPhase phase, const Contact& contact) {
  if (phase == ContactPhase::Persist) [[likely]]
    return c.onContactPersist(contact);
  if (phase == ContactPhase::Begin) return c.onContactBegin(contact);
  c.onContactEnd(contact);
}

}  // namespace

[[gnu::noinline]] void ContactDispatch::recordContact(const Component& c, uint32_t moment,
                                                      const Contact& contact) {
  madeCalls_.push_back({&c, moment, contact.other, contact.otherCollider, contact.collider, contact.normal});
}

// Kept out of line: the replay's loop stays small.
[[gnu::noinline]] void ContactDispatch::callAddedTo(const Route& route, const ContactEvent& event,
                                                    uint32_t moment) {
  // What a handler added to the receiver comes after the listed component, as in callListed.
  callAdded(
      *route.receiver, route.answering, moment,
      MomentCall<Contact>{event.phase, contactOf(route, event), recordingCalls_ ? &madeCalls_ : nullptr});
}

// Kept out of line too: the general path.
[[gnu::noinline]] void ContactDispatch::call(const Route& route, const ContactEvent& event) {
  callObject(*route.receiver, route.answering, event.isTrigger, event.phase, contactOf(route, event));
}

bool ContactDispatch::callRoutes(size_t first, const std::vector<ContactEvent>& events, Resume& stop) {
  const uint64_t atStart = version();
  std::vector<CallRecord>* const record = recordingCalls_ ? &madeCalls_ : nullptr;
  // Handlers add no routes while these run (only the plain loop records), so the list stays put.
  const Route* const begin = routes_.data();
  const Route* const end = begin + routes_.size();
  const ContactEvent* const event = events.data();
  for (const Route* route = begin + first; route != end; ++route) {
    const Answerers& answering = route->answering;
    const ContactEvent& e = event[route->event];
    // Most calls are contacts for one listed component whose listing holds (the version is still
    // atStart here): made as callObject makes them, without its general loop.
    if (answering.count == 1 && answering.complete && answering.listedAt == atStart && !e.isTrigger)
        [[likely]] {
      ++deliveries_;
      const uint32_t moment = momentOf(false, e.phase);
      if (!(answering.running[0] & moment)) continue;
      Component& c = *answering.components[0];
      const Contact contact = contactOf(*route, e);
      if (record) [[unlikely]]
        recordContact(c, moment, contact);
      rt_.guarded(c, [&] { tellContact(c, e.phase, contact); });
      if (unchanged(atStart)) [[likely]]
        continue;
      callAddedTo(*route, e, moment);
    } else {
      call(*route, e);
      if (unchanged(atStart)) [[likely]]
        continue;
    }
    // A handler changed things: the rest of this side's hearers were chosen before it ran, as
    // deliver chooses them; the events after it go through the plain loop.
    const Route& changed = *route;
    while (route + 1 != end && route[1].event == changed.event && route[1].sideB == changed.sideB)
      call(*++route, e);
    if (changed.sideB)
      stop = {changed.event + size_t{1}, false, nullptr, nullptr};
    else
      stop = {changed.event, true, changed.mine, changed.mineObject};
    return false;
  }
  return true;
}

void ContactDispatch::deliverSideB(const std::vector<ContactEvent>& events, const Resume& at) {
  const ContactEvent& ev = events[at.event];
  recordingEvent_ = static_cast<uint32_t>(at.event);
  recordingSideB_ = true;
  if (Listener* b = listenerOf(ev.userB))
    deliver(ev.phase, ev.isTrigger, *b, *at.sideA, *at.sideAObject, ev.normalForB);
}

bool ContactDispatch::carry(uint32_t to, uint32_t from, uint32_t count,
                            const std::vector<ContactEvent>& events, size_t& cursor, Resume& stop) {
  while (cursor < lastRoutes_.size() && lastRoutes_[cursor].event < from) ++cursor;
  size_t end = cursor;
  while (end < lastRoutes_.size() && lastRoutes_[end].event < from + count) ++end;
  // The events' routes all go into the record first, so a handler's change finds the rest of its
  // side's hearers there, as in a replay.
  const size_t first = routes_.size();
  routes_.insert(routes_.end(), lastRoutes_.begin() + static_cast<std::ptrdiff_t>(cursor),
                 lastRoutes_.begin() + static_cast<std::ptrdiff_t>(end));
  cursor = end;
  for (size_t k = first; k < routes_.size(); ++k) routes_[k].event = routes_[k].event - from + to;
  return callRoutes(first, events, stop);
}

// ---------------------------------------------------------------------------------------------------
// A step, and the ends of colliders that went

void ContactDispatch::dispatchStep(const PhysicsWorld& world) {
  if (checking_) [[unlikely]]
    checkedDispatch(world);
  else
    dispatchEvents(world);
  deliverPendingEnds();
}

void ContactDispatch::endContactsOf(uint64_t tag, Collider& gone, const std::vector<ContactEvent>& events) {
  // The last step's events list every pair still touching: those contacts end now, for the survivor.
  // An object's colliders touch another object as one, as in the world's own events: the contact
  // goes on while another collider of the gone one's object touches the survivor's object, and a
  // survivor object that touched it with two colliders hears one end.
  const GameObject* goneObject = &gone.gameObject();
  const size_t firstOfThese = pendingEnds_.size();
  for (const ContactEvent& ev : events) {
    if (ev.phase == ContactPhase::End) continue;
    const uint64_t other = ev.userA == tag ? ev.userB : ev.userB == tag ? ev.userA : 0;
    if (!other) continue;
    if (const Listener* survivor = listenerOf(other)) {
      if (stillTouches(tag, goneObject, survivor->object, ev.isTrigger, events)) continue;
      const auto sameObject = [&](const PendingEnd& end) {
        const Listener* told = listenerOf(end.survivor);
        return told && told->object == survivor->object && end.trigger == ev.isTrigger;
      };
      if (std::any_of(pendingEnds_.begin() + static_cast<std::ptrdiff_t>(firstOfThese), pendingEnds_.end(),
                      sameObject))
        continue;
    }
    pendingEnds_.push_back({other, ev.isTrigger, &gone});
  }
  if (!dispatching_) deliverPendingEnds();
}

bool ContactDispatch::stillTouches(uint64_t goneTag, const GameObject* goneObject, const GameObject* survivor,
                                   bool trigger, const std::vector<ContactEvent>& events) {
  for (const ContactEvent& ev : events) {
    if (ev.phase == ContactPhase::End || ev.isTrigger != trigger || ev.userA == goneTag ||
        ev.userB == goneTag)
      continue;
    const Listener* a = listenerOf(ev.userA);
    const Listener* b = listenerOf(ev.userB);
    if (!a || !b) continue;
    if ((a->object == goneObject && b->object == survivor) ||
        (b->object == goneObject && a->object == survivor))
      return true;
  }
  return false;
}

void ContactDispatch::deliverPendingEnds() {
  // Index loop: an end handler may destroy more colliders, which adds ends of their own.
  for (size_t i = 0; i < pendingEnds_.size(); ++i) {
    const PendingEnd end = pendingEnds_[i];
    Listener* to = listenerOf(end.survivor);
    if (to && to->collider->alive())
      deliver(ContactPhase::End, end.trigger, *to, *end.gone, end.gone->gameObject(), {});
  }
  pendingEnds_.clear();
}

// ---------------------------------------------------------------------------------------------------
// The check

bool ContactDispatch::checkingByDefault() {
#ifdef TW_CHECK_CONTACT_DISPATCH
  return true;
#else
  return false;
#endif
}

void ContactDispatch::expectSide(ContactPhase phase, bool trigger, const Listener& to, const Collider* other,
                                 const GameObject* otherObject, Vec2 normal) {
  // The plain loop: every component of the collider's object, then of its body's object, that
  // answers the phase and runs.
  const uint32_t moment = momentOf(trigger, phase);
  for (const GameObject* hearer : {to.object, to.bodyObject}) {
    if (!hearer) continue;
    for (const auto& c : hearer->components())
      if ((c->type().moments & moment) && c->isActiveAndEnabled())
        expectedCalls_.push_back(
            {c.get(), moment, otherObject, other, to.collider, trigger ? Vec2{} : normal});
  }
}

namespace {

std::string describeCall(const ContactDispatch::CallRecord* call) {
  if (!call) return "nothing";
  return call->component->type().name + " on " + call->component->gameObject().path() + " (moment bit " +
         std::to_string(call->moment) + ", other " + (call->other ? call->other->path() : "none") + ")";
}

}  // namespace

void ContactDispatch::checkedDispatch(const PhysicsWorld& world) {
  expectedCalls_.clear();
  madeCalls_.clear();
  for (const ContactEvent& ev : world.events()) {
    const Listener* a = listenerOf(ev.userA);
    const Listener* b = listenerOf(ev.userB);
    if (!a || !b) continue;
    expectSide(ev.phase, ev.isTrigger, *a, b->collider, b->object, ev.normalForA);
    expectSide(ev.phase, ev.isTrigger, *b, a->collider, a->object, ev.normalForB);
  }
  const uint64_t atStart = version();
  recordingCalls_ = true;
  struct StopRecording {
    bool& on;
    ~StopRecording() { on = false; }
  } stop{recordingCalls_};
  dispatchEvents(world);
  // A handler that changed what answers (or which colliders listen) makes the plan stale from there
  // on: only a dispatch that changed nothing is compared.
  if (version() != atStart) return;
  const size_t n = std::max(expectedCalls_.size(), madeCalls_.size());
  for (size_t i = 0; i < n; ++i) {
    const CallRecord* want = i < expectedCalls_.size() ? &expectedCalls_[i] : nullptr;
    const CallRecord* made = i < madeCalls_.size() ? &madeCalls_[i] : nullptr;
    if (want && made && *want == *made) continue;
    throw std::logic_error("contact dispatch check, step at game time " +
                           std::to_string(rt_.time().gameTime) + ": call " + std::to_string(i) +
                           " should be " + describeCall(want) + ", was " + describeCall(made));
  }
}

}  // namespace tw
