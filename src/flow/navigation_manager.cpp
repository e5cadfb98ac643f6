/*
 * Builds the text and links for sharing a world's result and passes them, like the store page and
 * the quit request, to the app object. Sharing first derives a world name from the current scene
 * or the selected widget, then reads that world's saved results, and sends the message from a
 * sequence. Store links are templates from the settings, filled in on demand, so no state is kept
 * between calls.
 */
#include "flow/navigation_manager.h"

#include "common/saved_keys.h"
#include "common/vocabulary.h"
#include "platform/core/game.h"
#include "platform/present/ui.h"

namespace game {
namespace {

constexpr size_t kWorldNameLength = 8;
constexpr const char* kIdPlaceholder = "{id}";

}  // namespace

void NavigationManager::describe(tw::TypeBuilder<NavigationManager>& t) {
  t.operation("ShareWorld", &NavigationManager::ShareWorld);
  t.operation("OpenMarketUrl", &NavigationManager::OpenMarketUrl);
  t.operation("QuitGame", &NavigationManager::QuitGame);
}

std::optional<std::string> NavigationManager::shareMessage(const std::string& w, int worldReached,
                                                           int highestLives, const std::string& androidLink,
                                                           const std::string& iosLink) {
  // The number is needed for the comparison below, so a name without one yields no message at all.
  const std::optional<int> n = worldNumber(w);
  if (!n) return std::nullopt;
  std::string message;
  // worldReached is the highest open world, so a world counts as completed only when it lies below
  // it: with 4 reached, world 3 is completed and world 4 is not.
  if (*n < worldReached)
    message = "已经通关" + w + "\nwith " + std::to_string(highestLives) + " lives.\n";
  else
    message = "This game is too hard!!!\nI haven't completed " + w + ".\n";
  return message + "Android: " + androidLink + "\nIOS: " + iosLink;
}

std::string NavigationManager::sharedWorld() const {
  tw::GameRuntime& rt = runtime();
  if (rt.activeScene() == scenes::MainMenu) {
    tw::UiSystem* ui = rt.ui();
    tw::GameObject* selected = ui ? ui->selected.get() : nullptr;
    // In the menu a missing interface, selection or parent gives an empty name, which ShareWorld
    // then reports instead of sharing.
    tw::GameObject* world = selected ? selected->parent() : nullptr;
    return world ? world->name() : "";
  }
  // Drops whatever follows the world's name, so all sections of a world share one result. A
  // shorter scene name is returned whole.
  return rt.activeScene().substr(0, kWorldNameLength);
}

std::string NavigationManager::storePage(const std::string& platform) const {
  const auto& pages = runtime().settings().storePages;
  const auto page = pages.find(platform);
  // An empty result stands for "no page"; OpenMarketUrl relies on it to open nothing.
  if (page == pages.end()) return "";
  std::string link = page->second;
  const std::string& id = runtime().app().identifier;
  // Replaces every placeholder, starting again from the front each time, so the identifier itself
  // must not contain "{id}" or the loop would not end.
  for (size_t at; (at = link.find(kIdPlaceholder)) != std::string::npos;)
    link.replace(at, std::string_view(kIdPlaceholder).size(), id);
  return link;
}

void NavigationManager::ShareWorld() {
  const std::string w = sharedWorld();
  tw::Preferences& prefs = runtime().preferences();
  // With nothing saved, the reached world counts as 1, so not even world 1 is reported as
  // completed.
  const std::optional<std::string> message = shareMessage(
      w, prefs.getInt(keys::WorldReached, 1), prefs.getInt(keys::sceneKey(w, keys::HighestLives), 0),
      storePage("android"), storePage("ios"));
  if (!message) {
    runtime().log().error("ShareWorld: \"" + w + "\" names no world: nothing shared");
    return;
  }
  startSequence(ShareCo(*message));
}

// The message is taken by value because the sequence resumes after ShareWorld has returned and its
// local string is gone.
tw::Sequence NavigationManager::ShareCo(std::string message) {
  co_await tw::endOfFrame();
  runtime().app().share(message);
}

void NavigationManager::OpenMarketUrl() {
  const std::string link = storePage(runtime().app().platform);
  if (!link.empty()) runtime().app().openLink(link);
}

void NavigationManager::QuitGame() {
  runtime().app().quit();
}

}  // namespace game
