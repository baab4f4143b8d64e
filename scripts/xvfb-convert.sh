#!/usr/bin/env bash
# Drives the real program on a virtual X screen as a person would: the open dialog that the window offers by itself
# takes a statement (its name typed), an account number and the Bank ID are typed, Return presses Convert, the save
# dialog takes the output name; the written file is then read by ofxdump. The statement is UTF-8 without a
# byte-order mark while "Western (ANSI)" is the input encoding, as a user who never looked at the box has it: its
# accented payees must come out unharmed. The settings live in a temporary folder with the first start recorded (no
# install report), the window at the design's size and "Open after save" unticked, so nothing else is started.
#   scripts/xvfb-convert.sh [output.OFX]    (default: build/xvfb-convert.OFX)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$here/build/xvfb-convert.OFX}")"
mkdir -p "$(dirname "$out")"
rm -f "$out"

for tool in Xvfb xdotool ofxdump; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool ofx)" >&2; exit 2; }
done
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORLIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --target quorlin

tmp="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
    # The program goes before its X server, which it would otherwise outlive for a moment and abort.
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/config/Zantrel" "$tmp/Downloads" "$tmp/work"
printf '[main]\ninstalled=45000\nOpenAfterSave=0\nencoding=Western (ANSI)\noutputencoding=UTF8\nDefaultBankID=021000021\n' \
    >"$tmp/config/Zantrel/Quorlin.ini"
printf 'formleft=100\nformtop=100\nformwidth=812\nformheight=604\n' >>"$tmp/config/Zantrel/Quorlin.ini"
printf 'XDG_DOWNLOAD_DIR="%s"\n' "$tmp/Downloads" >"$tmp/config/user-dirs.dirs"
statement="$tmp/work/statement.csv"
printf '%s\n' 'Date,Description,Amount' \
    '01/05/2025,Coffee shop Łódź,-4.50' \
    '01/06/2025,Salary Müller,1500.00' \
    '01/07/2025,Books,-20.00' >"$statement"

# Xvfb picks a free display and tells its number once it accepts clients.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&3 || { echo "Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
exec 3<&-
export DISPLAY=":$display"

XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp" QUORLIN_INSTALL_REPORT_URL="" QT_QPA_PLATFORM=xcb \
    "$here/build/release/app/quorlin" >"$tmp/quorlin.log" 2>&1 &
app_pid=$!

# The id of the first window whose title matches, once it is there.
wait_window() {
    local id=""
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || { echo "quorlin ended early:" >&2; cat "$tmp/quorlin.log" >&2; exit 1; }
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    echo "no window named '$1' appeared" >&2
    exit 1
}

# Types a full path into a file dialog's name field (which has the focus when the dialog opens) and confirms it.
answer_dialog() {
    local id
    id="$(wait_window "$1")"
    sleep 0.5
    xdotool windowfocus --sync "$id"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$2"
    xdotool key Return
}

answer_dialog 'Please select a bank file to convert' "$statement"

main="$(wait_window '^Quorlin \(')"
sleep 1
xdotool windowfocus --sync "$main"
# Clicks into an edit of the window at its place in the design size (812 by 604) and types over its text.
type_into() {
    xdotool mousemove --window "$main" "$1" "$2" click 1
    sleep 0.2
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$3"
}
type_into 692 135 '9001'      # the first account row's number
type_into 736 420 '026009593' # Bank ID
xdotool key Return # Convert is the window's default button

answer_dialog 'Please select folder and filename to save' "$out"

for _ in $(seq 50); do
    [ -s "$out" ] && break
    sleep 0.2
done
[ -s "$out" ] || { echo "no file was written" >&2; cat "$tmp/quorlin.log" >&2; exit 1; }
sleep 0.5

ofxdump "$out" >"$tmp/ofxdump.out" 2>"$tmp/ofxdump.err" || true
errors="$(grep -c 'LibOFX ERROR' "$tmp/ofxdump.err" || true)"
count="$(grep -c '^ofx_proc_transaction():' "$tmp/ofxdump.out" || true)"
echo "wrote $out: $count transactions, $errors LibOFX errors"
if [ "$errors" != 0 ] || [ "$count" != 3 ]; then
    grep 'LibOFX ERROR' "$tmp/ofxdump.err" >&2 || true
    exit 1
fi
if [ "$(head -c 3 "$out" | od -An -tx1 | tr -d ' ')" != efbbbf ] || grep -q $'\r' "$out"; then
    echo "expected UTF-8 with its byte-order mark and LF line ends" >&2
    exit 1
fi
grep -q '<NAME>Coffee shop Łódź' "$out" && grep -q '<NAME>Salary Müller' "$out" ||
    { echo "the payees lost their letters" >&2; exit 1; }
grep -q '<ACCTID>9001' "$out" && grep -q '<BANKID>026009593' "$out" ||
    { echo "the typed account number or bank ID is not in the file" >&2; exit 1; }
grep -q '^DefaultAccountNumber0=9001' "$tmp/config/Zantrel/Quorlin.ini" ||
    { echo "the typed account number was not stored as the default" >&2; exit 1; }
echo ok
