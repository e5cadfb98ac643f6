#!/usr/bin/env bash
# scripts/android without an SDK says what is missing and fails; with one (a stand-in SDK, NDK, gradle
# and sources in a temporary folder) it hands the build to gradle with the sources' folder and the
# NDK's version.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "android_script_test: $*" >&2; exit 1; }

out=$(env -u ANDROID_SDK_ROOT -u ANDROID_NDK_HOME ANDROID_HOME="$tmp/none" TRAPWORLDS_ANDROID_DEPS="$tmp/none" \
      PATH="/usr/bin:/bin" bash "$root/scripts/android" --check 2>&1) && fail "succeeded without an SDK"
for m in "the Android SDK" "the Android NDK" "gradle 8.2" "the sources of SDL2 SDL2_image SDL2_ttf box2d json sqlite"; do
  grep -qF "$m" <<<"$out" || fail "no word of $m in: $out"
done

sdk=$tmp/sdk deps=$tmp/deps
mkdir -p "$sdk/platforms/android-34" "$sdk/build-tools/34.0.0" "$sdk/cmake/3.30.5" "$sdk/ndk/26.1.10909125/build/cmake" \
         "$deps/SDL2/android-project/app/src/main/java/org/libsdl/app" "$deps"/{SDL2_image,SDL2_ttf,box2d,json,sqlite} "$tmp/bin"
touch "$sdk/ndk/26.1.10909125/build/cmake/android.toolchain.cmake" "$deps/sqlite/sqlite3.c"
echo "Pkg.Revision = 26.1.10909125" >"$sdk/ndk/26.1.10909125/source.properties"
printf '#!/bin/sh\necho "$@" >"%s/gradle-args"\n' "$tmp" >"$tmp/bin/gradle"
chmod +x "$tmp/bin/gradle"
out=$(env -u ANDROID_SDK_ROOT -u ANDROID_NDK_HOME ANDROID_HOME="$sdk" TRAPWORLDS_ANDROID_DEPS="$deps" \
      PATH="$tmp/bin:$PATH" bash "$root/scripts/android" release 2>&1) || fail "failed with everything there: $out"
args=$(cat "$tmp/gradle-args")
for a in "assembleRelease" "-Ptrapworlds.depsDir=$deps" "-Ptrapworlds.ndkVersion=26.1.10909125"; do
  grep -qF -- "$a" <<<"$args" || fail "gradle was not given $a: $args"
done
echo "android_script_test: as expected"
