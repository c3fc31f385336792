#!/usr/bin/env bash
# Makes the screenshots of the desktop client under a private X server:
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/asan, OUT_DIR to docs/screenshots. Needs Xvfb,
# xdotool, ImageMagick's import and the fonts-noto-cjk fonts.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/asan}
out=${2:-$root/docs/screenshots}
# shellcheck source=../tests/e2e/e2e_lib.sh
. "$root/tests/e2e/e2e_lib.sh"
use_build "$build"
mkdir -p "$out"

ADDRESS=127.0.0.$((80 + RANDOM % 40))
HUNG=127.0.0.$((130 + RANDOM % 40))
TITLE='^IP KVM控制软件 当前登录用户:admin$'

shot() {  # window id, file name
  sleep 0.7
  import -window "$1" "$out/$2" || fail "capture of $2"
  echo "wrote $out/$2"
}

# Wide enough for a 1920 x 1080 picture in the main window (the last shot).
start_x 1960x1220

# The connecting dialog needs a connect that hangs: a listener whose queue is
# full takes no new connection, so the client's connect waits.
python3 - "$HUNG" >"$E2E_TMP/hung.log" 2>&1 <<'PY' &
import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind((sys.argv[1], 5552)); s.listen(0)
held = []
for _ in range(4):
    c = socket.socket(); c.setblocking(False)
    try: c.connect((sys.argv[1], 5552))
    except BlockingIOError: pass
    held.append(c)
print("ready", flush=True)
time.sleep(60)
PY
E2E_PIDS+=($!)
sleep 1
start_client
dialog=$(wait_window '^登录$' 30) || fail "no login dialog"
login_via_dialog "$HUNG" admin admin123
connecting=$(wait_window '^连接中$' 15) || fail "no connecting dialog"
shot "$connecting" connecting-dialog.png
focus_window "$connecting"
xdotool key Escape
wait_window_gone '^连接中$' 15 || fail "cancel did not close the connecting dialog"
for _ in $(seq 50); do client_running || break; sleep 0.1; done

# The device book with a few devices, opened from the login dialog, its second
# row selected; then the item dialog of that row (编辑设备, Tab Tab from the
# table). Closing the three windows ends that client.
printf '%s\n' '[DEVICE]' 'DEVICE_NUM=4' \
  'IP1=192.168.0.20' 'NOTE1=一号机房 A01' 'USER1=admin' \
  'IP2=192.168.0.21' 'NOTE2=一号机房 A02' 'USER2=operator1' \
  'IP3=10.10.3.7' 'NOTE3=测试实验室' 'USER3=tester' \
  'IP4=172.16.0.100' 'NOTE4=分公司前台' 'USER4=admin' >"$E2E_TMP/config.ini"
start_client
dialog=$(wait_window '^登录$' 30) || fail "no login dialog"
open_device_list "$dialog"
book=$(wait_window '^设备列表$' 10) || fail "no device list"
focus_window "$book"
xdotool key Down
shot "$book" device-list-dialog.png
xdotool key Tab Tab space
item=$(wait_window '^设备项$' 10) || fail "no device item dialog"
shot "$item" device-item-dialog.png
for title in 设备项 设备列表 登录; do
  focus_window "$(wait_window "^$title\$" 10)"
  xdotool key Escape
  wait_window_gone "^$title\$" 10 || fail "$title stayed open"
done
for _ in $(seq 50); do client_running || break; sleep 0.1; done

# Acknowledgements of firmware chunks come late, so the upgrade can be shot mid-run.
start_sim "$ADDRESS" --delay 0xB4:1500
start_client
dialog=$(wait_window '^登录$' 30) || fail "no login dialog"
focus_window "$dialog"
xdotool type --delay 20 admin
xdotool key Tab
xdotool type --delay 20 admin123
xdotool key Tab End shift+Home
xdotool type --delay 20 "$ADDRESS"
shot "$dialog" login-dialog.png
xdotool key Return
FRAME=$(wait_window "$TITLE" 30) || fail "no main window"
xdotool windowsize --sync "$FRAME" 1330 1100 || true
xdotool windowmove --sync "$FRAME" 0 0 || true
sleep 3
shot "$FRAME" main-window.png

# Smaller than the picture: scroll bars; 20 lines right and 15 down by the
# bars' arrows, 10 pixels each.
xdotool windowsize --sync "$FRAME" 900 700 || true
sleep 1.5
window_geometry "$FRAME"
xdotool mousemove --window "$FRAME" $((WW - 22)) $((WH - 6)) click --repeat 20 --delay 40 1
sleep 0.3
xdotool mousemove --window "$FRAME" $((WW - 6)) $((WH - 22)) click --repeat 15 --delay 40 1
sleep 1.5
shot "$FRAME" scrolled-console.png

# The Settings menu: 设备信息, 网络, 用户, 视频, 休眠时间, 光标.
# Opens the Settings menu's ITEM-th dialog, titled TITLE, and shoots it as FILE.
settings_dialog() {
  local item=$1 title=$2 file=$3 window
  menu_item $MENU_SETTINGS "$item"
  window=$(wait_window "^$title\$" 10) || fail "no dialog $title"
  shot "$window" "$file"
  DIALOG=$window
}
close_dialog() {  # title
  focus_window "$DIALOG"
  xdotool key Escape
  wait_window_gone "^$1\$" 10 || true
}

# The open menu is a window of its own: the screen's corner, with the window at 0,0.
xdotool mousemove --window "$FRAME" "$MENU_SETTINGS" 10 click 1
sleep 0.7
import -window root -crop 360x300+0+0 +repage "$out/settings-menu.png" || fail "capture of the menu"
echo "wrote $out/settings-menu.png"
xdotool key Escape
sleep 0.3

# The View menu with "总在最前(&T)" switched on: its check box in the column.
# The item is found from the menu's end (开始录像, 截图 and 工具栏 come after it),
# whatever lies above it; the arrow keys go through the open menu, so nothing
# reaches the console but the Return's release.
toggle_topmost() {
  xdotool mousemove --window "$FRAME" "$MENU_VIEW" 10 click 1
  sleep 0.5
  xdotool key Up Up Up Up Return
  sleep 0.5
  FRAME=$(wait_window "$TITLE" 10) || fail "no main window after always-on-top"
}
toggle_topmost
xdotool mousemove --window "$FRAME" "$MENU_VIEW" 10 click 1
sleep 0.5
# The pointer on the first item shows the framed highlight.
xdotool mousemove --window "$FRAME" $((MENU_VIEW + 60)) 34
sleep 0.7
import -window root -crop 420x340+0+0 +repage "$out/view-menu.png" || fail "capture of the View menu"
echo "wrote $out/view-menu.png"
xdotool key Escape
sleep 0.3
toggle_topmost  # off again

# The View menu's capture items: 截图 with its submenu open (Up Up from the end,
# Right opens it).
xdotool mousemove --window "$FRAME" "$MENU_VIEW" 10 click 1
sleep 0.5
xdotool key Up Up Right
sleep 0.7
import -window root -crop 620x340+0+0 +repage "$out/view-menu-screenshot.png" ||
  fail "capture of the screenshot submenu"
echo "wrote $out/view-menu-screenshot.png"
xdotool key Escape Escape
sleep 0.3
# 开始录像 asks for its file; while it records, the item reads 停止录像.
menu_key $MENU_VIEW r
recording=$(wait_window '^保存录像$' 10) || fail "no recording file dialog"
shot "$recording" recording-file-dialog.png
focus_window "$recording"
xdotool key ctrl+a
xdotool type --delay 20 "$E2E_TMP/screenshots.mkv"
xdotool key Return
wait_window_gone '^保存录像$' 10 || fail "the recording file dialog stays open"
sleep 1
xdotool mousemove --window "$FRAME" "$MENU_VIEW" 10 click 1
sleep 0.5
xdotool key Up
sleep 0.5
import -window root -crop 420x340+0+0 +repage "$out/view-menu-recording.png" ||
  fail "capture of the View menu while recording"
echo "wrote $out/view-menu-recording.png"
xdotool key Escape
sleep 0.3
menu_key $MENU_VIEW r  # 停止录像
sleep 1
[ -s "$E2E_TMP/screenshots.mkv" ] || fail "no recording from the menu"

settings_dialog 1 设备信息设置 device-info-dialog.png
close_dialog 设备信息设置
settings_dialog 2 前端设备网络设置 network-dialog.png
close_dialog 前端设备网络设置

settings_dialog 3 用户设置 users-dialog.png
users=$DIALOG
add=$(open_add_user "$users")
xdotool type --delay 20 operator1
xdotool key Tab
xdotool type --delay 20 secret12
shot "$add" add-user-dialog.png
xdotool key Escape
wait_window_gone '^添加用户$' 10 || true
# The second row (user): another's account, edited without its old password.
focus_window "$users"
xdotool key shift+Tab Down Down Tab Tab space
edit=$(wait_window '^编辑用户$' 10) || fail "no edit-user dialog"
shot "$edit" edit-user-dialog.png
focus_window "$edit"
xdotool key Escape
wait_window_gone '^编辑用户$' 10 || true
close_dialog 用户设置

settings_dialog 4 视频设置 video-dialog.png
close_dialog 视频设置
settings_dialog 5 休眠时间 sleep-dialog.png
close_dialog 休眠时间

# The firmware upgrade, shot while the second chunk is unacknowledged.
make_firmware "$E2E_TMP/update.bin" 10000
menu_key $MENU_SETTINGS p
firmware=$(wait_window '^固件升级$' 10) || fail "no firmware dialog"
start_firmware_upgrade "$firmware" "$E2E_TMP/update.bin"
# The first chunk is acknowledged after 1.5 s, the second after 3 s: 40 % between.
sleep 1.5
shot "$firmware" firmware-dialog.png
box=$(wait_window '^信息$' 10) || fail "no firmware result"
focus_window "$box"
xdotool key Return
wait_window_gone '^信息$' 10 || true
focus_window "$firmware"
xdotool key Escape
wait_window_gone '^固件升级$' 10 || true

# The log, read with 查询 (the default button).
menu_key $MENU_VIEW l
log=$(wait_window '^日志$' 10) || fail "no log dialog"
focus_window "$log"
xdotool key Return
sleep 0.5
shot "$log" log-dialog.png
xdotool key Escape
wait_window_gone '^日志$' 10 || true

menu_item $MENU_SETTINGS 6
cursor=$(wait_window '^光标设置$' 10) || fail "no cursor dialog"
shot "$cursor" cursor-dialog.png
focus_window "$cursor"
xdotool key Escape
wait_window_gone '^光标设置$' 10 || true

menu_item $MENU_HELP 2  # after the Language submenu
about=$(wait_window '^关于$' 10) || fail "no about box"
shot "$about" about-box.png
# The pointer over the link: red, underlined, the target as tooltip (a window
# of its own, so the screen around the box is taken).
xdotool mousemove --window "$about" 120 88
sleep 1.5
window_geometry "$about"
import -window root -crop $((WW + 120))x$((WH + 40))+"$WX"+"$WY" +repage \
  "$out/about-box-link-hover.png" || fail "capture of the link's tooltip"
echo "wrote $out/about-box-link-hover.png"
focus_window "$about"
xdotool key Return
wait_window_gone '^关于$' 10 || true

# A question box (the reboot warning), with Qt's button texts in Chinese;
# Escape answers No.
menu_item $MENU_CONTROL 4
warning=$(wait_window '^警告$' 10) || fail "no reboot question"
shot "$warning" reboot-question.png
focus_window "$warning"
xdotool key Escape
wait_window_gone '^警告$' 10 || true

# Fitted to a small window: 查看 > 适应窗口 (F), the whole 1280 x 1024 screen in it.
menu_key $MENU_VIEW f
xdotool windowsize --sync "$FRAME" 700 560 || true
sleep 2
shot "$FRAME" fit-window.png
# Full screen (Ctrl+Alt+Shift+F), still fitted: the whole screen, no menus. A
# window manager is what makes a window full screen.
start_window_manager
# The manager takes the window over (unmapped, reparented, mapped again): it takes
# the focus once that is done.
for _ in $(seq 50); do
  xdotool windowfocus "$FRAME" 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
xdotool key ctrl+alt+shift+f
sleep 2
import -window root "$out/full-screen.png" || fail "capture of full screen"
echo "wrote $out/full-screen.png"
xdotool key ctrl+alt+shift+f
sleep 1
menu_key $MENU_VIEW o  # back to 1:1 for the next start
# The statistics overlay (查看 > 统计信息, or Ctrl+Alt+Shift+S) over a 1920 x 1080
# picture: a second device of that size, and a client whose window shows it whole.
kill "$CLIENT_PID" 2>/dev/null || true
wait "$CLIENT_PID" 2>/dev/null || true
BIG=127.0.0.$((170 + RANDOM % 40))
start_sim "$BIG" --size 1920x1080
start_client
login_via_dialog "$BIG" admin admin123
FRAME=$(wait_window "$TITLE" 30) || fail "no main window for the 1920 x 1080 device"
xdotool windowmove --sync "$FRAME" 0 0 || true
xdotool windowsize --sync "$FRAME" 1940 1200 || true
focus_window "$FRAME"
xdotool key ctrl+alt+shift+s
# A few refreshes, so the rates and percentiles have seconds behind them.
sleep 4
shot "$FRAME" statistics-overlay.png
# The same 1920 x 1080 screen fitted to a small window (查看 > 适应窗口): the
# whole wide picture between black bars, the overlay off again.
xdotool key ctrl+alt+shift+s
menu_key $MENU_VIEW f
xdotool windowsize --sync "$FRAME" 760 520 || true
sleep 2
shot "$FRAME" fit-window-1080.png
menu_key $MENU_VIEW o  # back to 1:1 for the next start
# 1:1 on a high-density screen (QT_SCALE_FACTOR=2): the window's texts drawn at
# twice the size, the 800 x 600 picture one target pixel on one screen pixel.
kill "$CLIENT_PID" 2>/dev/null || true
wait "$CLIENT_PID" 2>/dev/null || true
DENSE=127.0.0.$((210 + RANDOM % 40))
start_sim "$DENSE" --size 800x600
export QT_SCALE_FACTOR=2
start_client
unset QT_SCALE_FACTOR
login_via_dialog "$DENSE" admin admin123
FRAME=$(wait_window "$TITLE" 30) || fail "no main window at a device-pixel ratio of 2"
xdotool windowmove --sync "$FRAME" 0 0 || true
xdotool windowsize --sync "$FRAME" 1000 860 || true
sleep 3
shot "$FRAME" one-to-one-ratio-2.png
echo "done"
