#!/usr/bin/env bash
# Drives the real program on a virtual X screen as a person would, twice, and reads each written file with ofxdump.
# 1. Two statements chosen together in the open dialog that the window offers by itself (their names typed); a column
#    role changed (the check number column set to "Do not use"), which scans both again; an account number and the
#    Bank ID typed; Return presses Convert and the save dialog takes the output name. Both statements' transactions
#    must be in the file. The statements are UTF-8 without a byte-order mark while "Western (ANSI)" is the input
#    encoding, as a user who never looked at the box has it: their accented payees must come out unharmed.
# 2. A statement with Polish payees converted under the output encoding "Western (ANSI)": Convert asks, the user
#    chooses to write UTF8, and the payees must be whole in the file.
# The settings live in a temporary folder with the first start recorded (no install report), the window at the
# design's size and "Open after save" unticked, so nothing else is started.
#   scripts/xvfb-convert.sh [output.OFX]    (default: build/xvfb-convert.OFX; the second run writes ...-polish.OFX)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$here/build/xvfb-convert.OFX}")"
polish_out="${out%.*}-polish.OFX"
mkdir -p "$(dirname "$out")"
rm -f "$out" "$polish_out"

for tool in Xvfb xdotool ofxdump; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool ofx)" >&2; exit 2; }
done
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORLIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --target quorlin

tmp="$(mktemp -d)"
xvfb_pid=""
app_pid=""
stop_app() {
    # The program goes before its X server, which it would otherwise outlive for a moment and abort.
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        app_pid=""
    fi
}
cleanup() {
    stop_app
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/Downloads" "$tmp/work"
printf 'XDG_DOWNLOAD_DIR="%s"\n' "$tmp/Downloads" >"$tmp/user-dirs.dirs"
first="$tmp/work/first.csv"
second="$tmp/work/second.csv"
printf '%s\n' 'Date,Description,Amount,Check' \
    '01/05/2025,Coffee shop Łódź,-4.50,' \
    '01/06/2025,Salary Müller,1500.00,' \
    '01/07/2025,Books,-20.00,101' >"$first"
printf '%s\n' 'Date,Description,Amount,Check' \
    '02/05/2025,Bakery Kraków,-2.10,102' \
    '02/06/2025,Rent,-750.00,' >"$second"
polish="$tmp/work/polish.csv"
printf '%s\n' 'Date,Description,Amount' \
    '03/02/2025,Spółka Łódź,-12.30' \
    '03/03/2025,Gęślą jaźń,-8.00' >"$polish"

# Xvfb picks a free display and tells its number once it accepts clients.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&3 || { echo "Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
exec 3<&-
export DISPLAY=":$display"

# Starts the program on fresh settings with the output encoding given.
start_app() {
    local config="$tmp/config-$1"
    mkdir -p "$config/Zantrel"
    cp "$tmp/user-dirs.dirs" "$config/"
    printf '[main]\ninstalled=45000\nOpenAfterSave=0\nencoding=Western (ANSI)\noutputencoding=%s\n' "$2" \
        >"$config/Zantrel/Quorlin.ini"
    printf 'DefaultBankID=021000021\nformleft=100\nformtop=100\nformwidth=812\nformheight=604\n' \
        >>"$config/Zantrel/Quorlin.ini"
    XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$tmp" QUORLIN_INSTALL_REPORT_URL="" QT_QPA_PLATFORM=xcb \
        "$here/build/release/app/quorlin" >"$tmp/quorlin.log" 2>&1 &
    app_pid=$!
}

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

# Types into a file dialog's name field (which has the focus when the dialog opens) and confirms it; several files
# are typed as quoted names.
answer_dialog() {
    local id
    id="$(wait_window "$1")"
    sleep 0.5
    xdotool windowfocus --sync "$id"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$2"
    xdotool key Return
}

# Clicks at a place of the window, as laid out at the design's size (812 by 604).
click_at() {
    xdotool mousemove --window "$main" "$1" "$2" click 1
    sleep 0.3
}

# Clicks into an edit of the window and types over its text.
type_into() {
    click_at "$1" "$2"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$3"
}

wait_written() {
    for _ in $(seq 50); do
        [ -s "$1" ] && break
        sleep 0.2
    done
    [ -s "$1" ] || { echo "no file was written" >&2; cat "$tmp/quorlin.log" >&2; exit 1; }
    sleep 0.5
}

# ofxdump reads the file without errors and finds the transactions expected.
check_ofxdump() {
    ofxdump "$1" >"$tmp/ofxdump.out" 2>"$tmp/ofxdump.err" || true
    local errors count
    errors="$(grep -c 'LibOFX ERROR' "$tmp/ofxdump.err" || true)"
    count="$(grep -c '^ofx_proc_transaction():' "$tmp/ofxdump.out" || true)"
    echo "wrote $1: $count transactions, $errors LibOFX errors"
    if [ "$errors" != 0 ] || [ "$count" != "$2" ]; then
        grep 'LibOFX ERROR' "$tmp/ofxdump.err" >&2 || true
        exit 1
    fi
    if [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" != efbbbf ] || grep -q $'\r' "$1"; then
        echo "expected UTF-8 with its byte-order mark and LF line ends" >&2
        exit 1
    fi
}

# ---- 1. two statements, a column role changed, both written
start_app two UTF8
answer_dialog 'Please select a bank file to convert' "\"$first\" \"$second\""
main="$(wait_window '^Quorlin \(')"
sleep 1
xdotool windowfocus --sync "$main"
click_at 178 418 # the "Doc/Check #" role: its list drops down
xdotool key Home Return
sleep 1
type_into 670 149 '9001'      # the first account row's number (its label names its file on a second line)
type_into 720 404 '026009593' # Bank ID
xdotool key Return            # Convert is the window's default button
answer_dialog 'Please select folder and filename to save' "$out"
wait_written "$out"
check_ofxdump "$out" 5
grep -q '<NAME>Coffee shop Łódź' "$out" && grep -q '<NAME>Salary Müller' "$out" && grep -q '<NAME>Bakery Kraków' "$out" ||
    { echo "the payees of both statements, with their letters, are not all in the file" >&2; exit 1; }
! grep -q '<CHECKNUM>' "$out" || { echo "the check column set to \"Do not use\" still gave check numbers" >&2; exit 1; }
grep -q '<ACCTID>9001' "$out" && grep -q '<BANKID>026009593' "$out" ||
    { echo "the typed account number or bank ID is not in the file" >&2; exit 1; }
grep -q '^DefaultAccountNumber0=9001' "$tmp/config-two/Zantrel/Quorlin.ini" ||
    { echo "the typed account number was not stored as the default" >&2; exit 1; }
stop_app

# ---- 2. Polish payees under "Western (ANSI)": written as UTF8 when the user says so
start_app polish 'Western (ANSI)'
answer_dialog 'Please select a bank file to convert' "$polish"
main="$(wait_window '^Quorlin \(')"
sleep 1
xdotool windowfocus --sync "$main"
xdotool key Return # Convert
question="$(wait_window '^Quorlin$')"
xdotool windowfocus --sync "$question"
xdotool key Return # "Write UTF8", the question's default answer
answer_dialog 'Please select folder and filename to save' "$polish_out"
wait_written "$polish_out"
check_ofxdump "$polish_out" 2
grep -q '<NAME>Spółka Łódź' "$polish_out" && grep -q '<NAME>Gęślą jaźń' "$polish_out" ||
    { echo "the Polish payees lost their letters" >&2; exit 1; }
echo ok
