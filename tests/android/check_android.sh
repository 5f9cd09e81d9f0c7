#!/usr/bin/env bash
# What of the Android project can be checked without the SDK and NDK: the Java (the activity and
# the host) compiles against stand-ins of SDL's and Android's classes; the manifest and resources
# package with Debian's aapt against Android's framework resources, the game's assets with them;
# the package says what a phone reads of it; and the game plays level 1 from the package's assets.
#   check_android.sh JAVAC AAPT FRAMEWORK_RES REPO WYRMPATH WORKDIR
set -euo pipefail
JAVAC=$1 AAPT=$2 FRAMEWORK=$3 REPO=$4 GAME=$5 WORK=$6
ANDROID="$REPO/platform/android"
rm -rf "$WORK" && mkdir -p "$WORK/classes"
fail() { echo "android check: $*" >&2; exit 1; }

"$JAVAC" -Xlint:all -Werror -d "$WORK/classes" -sourcepath "$REPO/tests/android/stubs" \
  "$ANDROID"/java/org/wyrmpath/host/*.java || fail "the Java does not compile"
for c in WyrmActivity WyrmHost; do
  [ -f "$WORK/classes/org/wyrmpath/host/$c.class" ] || fail "no $c.class"
done

# Sounds and the font stored, as the Gradle build keeps them.
"$AAPT" package -f -M "$ANDROID/app/src/main/AndroidManifest.xml" -S "$ANDROID/app/src/main/res" \
  -A "$REPO/assets" -I "$FRAMEWORK" --min-sdk-version 26 --target-sdk-version 29 -0 ogg -0 ttf \
  -F "$WORK/game.apk" || fail "aapt refuses the manifest or the resources"

badging=$("$AAPT" dump badging "$WORK/game.apk")
expect() { grep -qF -- "$1" <<<"$badging" || fail "the package lacks: $1"; }
expect "package: name='org.wyrmpath'"
expect "launchable-activity: name='org.wyrmpath.host.WyrmActivity'"
expect "sdkVersion:'26'"
expect "uses-permission: name='android.permission.INTERNET'"
expect "uses-permission: name='android.permission.ACCESS_NETWORK_STATE'"
expect "uses-permission: name='android.permission.VIBRATE'"
expect "uses-gl-es: '0x30000'"
expect "uses-feature: name='android.hardware.screen.portrait'"
listing=$("$AAPT" list -v "$WORK/game.apk")
for f in assets/config/game.json assets/levels/level_001.json assets/sounds/BG.ogg \
         assets/fonts/WyrmpathSans-Regular.ttf assets/fonts/LICENSE.txt; do
  grep -qF "$f" <<<"$listing" || fail "the package lacks $f"
done
grep -E 'Stored .* assets/sounds/BG.ogg' <<<"$listing" >/dev/null || fail "the music is compressed in the package"

# The game reads its assets out of the package, as the activity hands them over.
"$GAME" --headless --assets "$WORK/game.apk/assets" --data-dir "$WORK/data" --level 1 --autoplay \
  --until Win --seconds 60 --now 2026-03-02T10:00:00 --dump "$WORK/dump.json" >/dev/null 2>"$WORK/err.txt" \
  || fail "the game did not win level 1 from the package: $(tail -1 "$WORK/err.txt")"
grep -q '"gameState": "Win"' "$WORK/dump.json" || fail "the run from the package did not end in Win"
echo "android check: the Java compiles, the package builds and the game plays from it"
