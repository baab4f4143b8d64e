#!/usr/bin/env bash
# Starts the real program on a virtual X screen and saves pictures of it: the open dialog that the window offers
# by itself when first idle, then the window alone after that dialog is cancelled.
#   scripts/screenshot.sh [output.png]    (default: build/screenshot.png; the dialog goes to ...-dialog.png)
# The settings live in a temporary folder with the first start already recorded, so no install report goes out.
#   SCREEN=1280x900 (the virtual screen, default 1024x768), QT_SCALE_FACTOR=2 (passed on to the program),
#   LEAST=1 (the window stored as 1 by 1 pixels, so it opens at its least size), SIZE=812x604 (the window's size), STATEMENTS="a.csv b.csv" (typed into
#   the open dialog instead of cancelling it, so the window shows them).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$here/build/screenshot.png}")"
dialog_out="${out%.png}-dialog.png"
mkdir -p "$(dirname "$out")"

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORLIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --target quorlin

tmp="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/config/Zantrel" "$tmp/Downloads"
printf '[main]\ninstalled=45000\n' >"$tmp/config/Zantrel/Quorlin.ini"
if [ -n "${LEAST:-}" ]; then
    printf 'formleft=0\nformtop=0\nformwidth=1\nformheight=1\n' >>"$tmp/config/Zantrel/Quorlin.ini"
elif [ -n "${SIZE:-}" ]; then
    printf 'formleft=0\nformtop=0\nformwidth=%s\nformheight=%s\n' "${SIZE%x*}" "${SIZE#*x}" >>"$tmp/config/Zantrel/Quorlin.ini"
fi
printf 'XDG_DOWNLOAD_DIR="%s"\n' "$tmp/Downloads" >"$tmp/config/user-dirs.dirs"

# Xvfb picks a free display and tells its number once it accepts clients.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 "${SCREEN:-1024x768}x24" -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&3 || { echo "Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
exec 3<&-
export DISPLAY=":$display"

XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp" QUORLIN_INSTALL_REPORT_URL="" QT_QPA_PLATFORM=xcb \
    "$here/build/release/app/quorlin" >"$tmp/quorlin.log" 2>&1 &
app_pid=$!

# Wait for the window (its caption begins with the product's name), then for the first-idle dialog.
for _ in $(seq 50); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        echo "quorlin ended early:" >&2
        cat "$tmp/quorlin.log" >&2
        exit 1
    fi
    if command -v xdotool >/dev/null && xdotool search --name '^Quorlin \(' >/dev/null 2>&1; then
        break
    fi
    sleep 0.2
done
sleep 2
import -window root "$dialog_out"

if command -v xdotool >/dev/null; then
    if [ -n "${STATEMENTS:-}" ]; then
        # the dialog's name field takes several files as quoted names
        names=""
        for f in $STATEMENTS; do names+="\"$(realpath "$f")\" "; done
        xdotool key --clearmodifiers ctrl+a
        xdotool type --delay 10 "$names"
        xdotool key Return
        sleep 3
    else
        xdotool key Escape
        sleep 1
    fi
fi
import -window root "$out"
echo "saved $out and $dialog_out"
