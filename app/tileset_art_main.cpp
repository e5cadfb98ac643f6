// tileset_art: writes the PNGs of our tilesets from the pixel art, or checks that they match it;
// with --fit-objects, gives the tile objects of maps the size of their (new) pictures.
//
//   tileset_art [--check] SPRITES_DIR TILESET.tsj...
//   tileset_art --fit-objects MAP.tmj...
//
// Exit status 0 when everything was written (or matches), 1 otherwise, 2 on bad arguments.

#include <cstdio>
#include <string>
#include <vector>

#include "art/fit_objects.h"
#include "art/tileset_art.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args.front() == "--fit-objects") {
    int failures = 0;
    for (size_t i = 1; i < args.size(); ++i) {
      const tw::art::FitResult fit = tw::art::fitObjectsToPictures(args[i]);
      for (const std::string& problem : fit.problems)
        std::fprintf(stderr, "tileset_art: %s\n", problem.c_str());
      failures += static_cast<int>(fit.problems.size());
      if (fit.fitted > 0)
        std::printf("%s: %d objects fitted to their pictures\n", args[i].c_str(), fit.fitted);
    }
    return failures == 0 ? 0 : 1;
  }
  const bool check = !args.empty() && args.front() == "--check";
  if (check) args.erase(args.begin());
  if (args.size() < 2) {
    std::fputs("usage: tileset_art [--check] SPRITES_DIR TILESET.tsj...\n", stderr);
    return 2;
  }
  int failures = 0;
  for (size_t i = 1; i < args.size(); ++i)
    for (const std::string& problem : tw::art::tilesetArt(args[0], args[i], check)) {
      std::fprintf(stderr, "tileset_art: %s\n", problem.c_str());
      ++failures;
    }
  return failures == 0 ? 0 : 1;
}
