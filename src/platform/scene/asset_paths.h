#pragma once
// Names that data files give (scenes, maps, tilesets, templates, loadable objects, sounds, sprite
// tables) are turned into files in one place, so that none of them can reach outside the assets
// folder or open something that is not a plain file.
//
// Rules of use:
// - A name is refused before the disk is touched when it is empty, holds a NUL or a backslash, is
//   absolute, has a part longer than a file name may be, or leads out of its folder with "..".
//   So the message never tells whether a file outside exists.
// - The file must then be a regular file: a folder, a FIFO or a device (which would block or never
//   end) is refused like a missing file.

#include <optional>
#include <string>

namespace tw {

/// What is wrong with `name` as a plain asset name (one file stem, no folders): nullopt when it is
/// fine. Sprite and clip names are plain names.
std::optional<std::string> plainNameFault(const std::string& name);

/// What is wrong with `name` as a relative path that may hold folders: nullopt when it is fine.
std::optional<std::string> relativeNameFault(const std::string& name);

/// The file `name` (relative to `base`) names, as a path that stays inside `root`; `base` is `root`
/// or a folder inside it. Throws SceneError "WHERE: WHAT "NAME": why" when the name is not allowed,
/// leads outside `root`, or is not a regular file.
std::string resolveAssetFile(const std::string& root, const std::string& base, const std::string& name,
                             const std::string& where, const std::string& what);

/// The same, but nullopt when the file is simply not there (an optional file such as a sprite's
/// animation table); a name that is not allowed still throws.
std::optional<std::string> findAssetFile(const std::string& root, const std::string& base,
                                         const std::string& name, const std::string& where,
                                         const std::string& what);

}  // namespace tw
