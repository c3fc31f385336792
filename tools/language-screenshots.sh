#!/usr/bin/env bash
# Makes the same screenshots in Chinese and in English under a private X server:
# the login dialog, the main window, each of its menus open, the network and
# user dialogs, a paste as keystrokes under way, and the notice over the last
# picture while the client reconnects to a device that went away.
#   tools/language-screenshots.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/asan, OUT_DIR to docs/screenshots (zh/ and en/ in it).
# Needs Xvfb, xdotool, ImageMagick's import and the fonts-noto-cjk fonts.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/asan}
out=${2:-$root/docs/screenshots}
# shellcheck source=../tests/e2e/e2e_lib.sh
. "$root/tests/e2e/e2e_lib.sh"
use_build "$build"

ADDRESS=127.0.0.$((80 + RANDOM % 40))

shot() {  # window id, file
  sleep 0.7
  import -window "$1" "$2" || fail "capture of $2"
  echo "wrote $2"
}

# Opens the menu bar's INDEX-th menu (0 is the first): a click on the first,
# then Right, so no position depends on the width of the menus' titles.
open_menu() {
  xdotool mousemove --window "$FRAME" 30 10 click 1
  sleep 0.5
  local i
  for ((i = 0; i < $1; i++)); do xdotool key Right; done
  sleep 0.5
}

close_menu() {
  xdotool key Escape Escape Escape
  sleep 0.3
}

# LANG, then the titles of the login dialog, the main window, the network and
# the user dialogs and the paste progress in that language.
language_shots() {
  local lang=$1 login=$2 title=$3 network=$4 users=$5 paste=$6 dir=$out/$1 dialog window i
  mkdir -p "$dir"
  start_client --lang "$lang" --reconnect
  dialog=$(wait_window "^$login\$" 30) || fail "no $lang login dialog"
  focus_window "$dialog"
  xdotool key --clearmodifiers End shift+Home
  xdotool type --delay 20 admin
  xdotool key Tab End shift+Home
  xdotool type --delay 20 admin123
  xdotool key Tab End shift+Home
  xdotool type --delay 20 "$ADDRESS"
  shot "$dialog" "$dir/login-dialog.png"
  xdotool key Return
  FRAME=$(wait_window "^$title\$" 30) || fail "no $lang main window"
  xdotool windowsize --sync "$FRAME" 1100 900 || true
  xdotool windowmove --sync "$FRAME" 0 0 || true
  sleep 3
  shot "$FRAME" "$dir/main-window.png"

  # Each menu open over the window: the screen's corner, with the window at 0,0.
  local menus=(control settings view keyboard help)
  for i in 0 1 2 3 4; do
    open_menu "$i"
    # The Help menu with its Language submenu open (its first item).
    if [ "$i" = 4 ]; then
      xdotool key Right
      sleep 0.5
    fi
    import -window root -crop 620x560+0+0 +repage "$dir/${menus[$i]}-menu.png" ||
      fail "capture of the ${menus[$i]} menu"
    echo "wrote $dir/${menus[$i]}-menu.png"
    close_menu
  done

  # The Settings menu's mnemonics are the same in both languages: N and U.
  open_menu 1
  xdotool key n
  window=$(wait_window "^$network\$" 10) || fail "no $lang network dialog"
  shot "$window" "$dir/network-dialog.png"
  focus_window "$window"
  xdotool key Escape
  wait_window_gone "^$network\$" 10 || true
  open_menu 1
  xdotool key u
  window=$(wait_window "^$users\$" 10) || fail "no $lang user dialog"
  shot "$window" "$dir/users-dialog.png"
  focus_window "$window"
  xdotool key Escape
  wait_window_gone "^$users\$" 10 || true

  # A paste of a long text, slowed down so that its progress window shows.
  printf '[KEYBOARD]\nKEY_DELAY=40\n' >>"$E2E_TMP/config.ini"
  python3 -c 'print("The quick brown fox jumps over the lazy dog. " * 8, end="")' |
    xclip -selection clipboard
  open_menu 3
  xdotool key p
  window=$(wait_window "^$paste\$" 10) || fail "no $lang paste progress"
  sleep 2
  shot "$window" "$dir/paste-progress.png"
  focus_window "$window"
  xdotool key Escape
  wait_window_gone "^$paste\$" 10 || true

  # The device goes away: the notice over the last picture, then it comes back.
  stop_sim
  sleep 2
  shot "$FRAME" "$dir/reconnecting.png"
  start_sim "$ADDRESS"
  sleep 3

  kill -KILL "$CLIENT_PID" 2>/dev/null
  for _ in $(seq 50); do client_running || break; sleep 0.1; done
}

start_x 1400x1100
start_sim "$ADDRESS"
language_shots zh 登录 'IP KVM控制软件 当前登录用户:admin' 前端设备网络设置 用户设置 粘贴为按键
language_shots en 'Log In' 'IP KVM Console - logged in as:admin' 'Device Network' Users \
  'Paste as Keystrokes'
echo "done"
