#pragma once
// Sharing a world's result, the game's store page, and quitting.
//
// Rules of use:
// - In "Main Menu" the share button sits inside a world button: the shared world is the selected
//   widget's parent. Elsewhere it is the running scene's world (its first eight characters).
// - The store pages come from the project settings (`storePages`, "{id}" for the app's identifier);
//   a platform without one (the desktop) opens nothing.
// - The message goes to the system's share facility at the end of the frame (logged on the desktop).

#include <optional>
#include <string>

#include "platform/core/component_type.h"

namespace game {

class NavigationManager : public tw::Component {
 public:
  static void describe(tw::TypeBuilder<NavigationManager>& t);

  void ShareWorld();
  void OpenMarketUrl();
  void QuitGame();

  /// The share message for world `w`, or none when its characters 6 and 7 are not a number.
  /// `highestLives` is the saved best result of that world (0 when absent); links are the store pages.
  static std::optional<std::string> shareMessage(const std::string& w, int worldReached, int highestLives,
                                                 const std::string& androidLink, const std::string& iosLink);

 private:
  std::string sharedWorld() const;
  std::string storePage(const std::string& platform) const;
  tw::Sequence ShareCo(std::string message);
};

}  // namespace game
