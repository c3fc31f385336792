#!/usr/bin/env bash
# End-to-end tests of the desktop client: the real client and the real
# simulator under a private X server, driven with xdotool.
#   e2e.sh CASE    CASE: record | login | picture | typing | ctrl-alt-del | right-lost |
#                        server-lost | refused | alt-keys | hidden-cursor |
#                        logout | demo | demo-taken | wait | add-user |
#                        own-password | bad-mask | firmware | log | device-book |
#                        paste | fit | fit-1080 | full-screen | reconnect
# Environment: VANTELSOR, VANTELSOR_SIM, VANTELSORCTL, GRAB_PROBE (program paths).
here=$(dirname "$0")
# shellcheck source=e2e_lib.sh
. "$here/e2e_lib.sh"

ADDRESS=$(e2e_address)
TITLE='^IP KVM控制软件 当前登录用户:admin$'

# Logs in as admin through the dialog; sets FRAME to the main window.
log_in() {
  start_client
  login_via_dialog "$ADDRESS" admin admin123
  FRAME=$(wait_window "$TITLE" 30) || fail "no main window; client: $(cat "$E2E_TMP/client.log")"
}

# Waits up to 6 s for the target to hold exactly TEXT.
expect_typed() {
  local want=$1 text
  for _ in $(seq 60); do
    text=$(typed_text)
    [ "$text" = "$want" ] && return 0
    sleep 0.1
  done
  fail "the target typed '$text', not '$want'"
}

# "退出(&X)" (below the separator), Yes to the question, and the client ends.
exit_via_menu() {
  menu_item_at $MENU_CONTROL 145
  confirm_and_end 10 "no exit question"
}

# Return to the "信息" box that comes within SECONDS (else fails with WHY), and
# the client ends.
confirm_and_end() {
  local box
  box=$(wait_window '^信息$' "$1") || fail "$2"
  focus_window "$box"
  xdotool key Return
  for _ in $(seq 100); do
    client_running || return 0
    sleep 0.1
  done
  fail "the client kept running"
}

# Clicks into the console's middle, which gives it the keyboard.
click_console() {
  window_geometry "$FRAME"
  xdotool mousemove --window "$FRAME" $((WW / 2)) $((WH / 2))
  sleep 0.2
  xdotool click 1
  sleep 0.5
}

case_login() {
  start_sim "$ADDRESS"
  log_in
  grep -q "A3 login user=admin" "$E2E_TMP/trace" || fail "no login at the device"
}

case_refused() {
  start_sim "$ADDRESS"
  start_client
  login_via_dialog "$ADDRESS" admin wrongpass1
  local box
  box=$(wait_window '^错误$' 20) || fail "no error box after a refused login"
  focus_window "$box"
  xdotool key Return
  wait_window_gone '^错误$' 10 || fail "the error box stayed"
  # The login dialog comes back, and a second attempt works.
  login_via_dialog "$ADDRESS" admin admin123
  wait_window "$TITLE" 30 >/dev/null || fail "no main window after the second attempt"
}

case_picture() {
  # A still picture (fixed clock) of a known size; the device writes the picture it
  # encodes, so the window can be compared with the source.
  start_sim "$ADDRESS" --size 640x480 --clock "12:00:00" --picture-out "$E2E_TMP/source.ppm"
  log_in
  xdotool windowsize --sync "$FRAME" 900 760 || true
  sleep 3
  expect_source_shown 640 480
}

# The window shows the device's source picture 1:1 (W x H), centred on black
# below the menu bar and toolbar.
expect_source_shown() {
  local want="$1x$2" size psnr
  [ -s "$E2E_TMP/source.ppm" ] || fail "the device wrote no source picture"
  cp "$E2E_TMP/source.ppm" "$E2E_TMP/source-now.ppm"
  import -window "$FRAME" "$E2E_TMP/window.png" || fail "no window capture"
  # The picture must not have changed while the window was captured.
  cmp -s "$E2E_TMP/source.ppm" "$E2E_TMP/source-now.ppm" || fail "the source picture changed"
  # Cut off the top, then trim the black margins away.
  convert "$E2E_TMP/window.png" -crop +0+80 +repage -bordercolor black -border 1 \
    -fuzz 3% -trim +repage "$E2E_TMP/picture.png"
  size=$(identify -format '%wx%h' "$E2E_TMP/picture.png")
  [ "$size" = "$want" ] || fail "the console shows a picture of $size, not $want"
  psnr=$(compare -metric PSNR "$E2E_TMP/picture.png" "$E2E_TMP/source-now.ppm" null: 2>&1 || true)
  echo "PSNR of the console against the source picture: $psnr dB"
  awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || p + 0 >= 35) }' ||
    fail "the console does not show the source picture (PSNR $psnr)"
}

# Fitted to a window smaller than the 1280 x 1024 target: the picture is the
# source scaled the same way, and a pointer put on a point of it lands the
# target's pointer on the target pixel under that point.
case_fit() {
  printf '[LOCAL_CURSOR]\nVIEW_MODE=1\n' >"$E2E_TMP/config.ini"
  start_sim "$ADDRESS" --clock "12:00:00" --picture-out "$E2E_TMP/source.ppm"
  log_in
  xdotool windowsize --sync "$FRAME" 900 700 || true
  sleep 3
  expect_fitted 1280 1024 700
}

# A 1920 x 1080 target: 1:1 in a window that holds it whole, then fitted (查看 >
# 适应窗口) to a small window, both against the device's source picture, and
# the pointer through the fitted scale.
case_fit_1080() {
  start_sim "$ADDRESS" --size 1920x1080 --clock "12:00:00" --picture-out "$E2E_TMP/source.ppm"
  log_in
  xdotool windowmove --sync "$FRAME" 0 0 || true
  xdotool windowsize --sync "$FRAME" 1960 1200 || true
  sleep 3
  expect_source_shown 1920 1080
  menu_key $MENU_VIEW f
  xdotool windowsize --sync "$FRAME" 800 560 || true
  sleep 3
  expect_fitted 1920 1080 560
}

# The window (HEIGHT rows of it searched) shows the W x H source fitted: the
# source scaled the same way, and a pointed point lands on its target pixel.
expect_fitted() {
  local sw=$1 sh=$2 rows=$3
  cp "$E2E_TMP/source.ppm" "$E2E_TMP/source-now.ppm"
  import -window "$FRAME" "$E2E_TMP/window.png" || fail "no window capture"
  cmp -s "$E2E_TMP/source.ppm" "$E2E_TMP/source-now.ppm" || fail "the source picture changed"
  # The console starts at the first row whose left edge is black (a bar beside
  # the picture); the fitted picture is what is left between the bars.
  local top box w h x y psnr
  convert "$E2E_TMP/window.png" -crop "1x$rows+0+0" txt:"$E2E_TMP/edge.txt"
  top=$(awk -F'[,:]' '/#000000/ { print $2; exit }' "$E2E_TMP/edge.txt")
  [ -n "$top" ] || fail "no black bar beside the picture"
  box=$(convert "$E2E_TMP/window.png" -crop "+0+$top" +repage -bordercolor black -border 1 \
    -fuzz 3% -format '%@' info:)
  w=${box%%x*}; h=${box#*x}; h=${h%%+*}
  x=$(echo "$box" | cut -d+ -f2); y=$(echo "$box" | cut -d+ -f3)
  x=$((x - 1)); y=$((y - 1 + top))
  echo "the fitted picture: ${w}x${h} at $x,$y"
  [ "$w" -lt "$sw" ] && [ "$h" -lt "$sh" ] || fail "the picture is not scaled down: ${w}x${h}"
  # Its aspect ratio within a pixel of the source's.
  [ $((w * sh / sw - h)) -le 1 ] && [ $((h - w * sh / sw)) -le 1 ] ||
    fail "the fitted picture ${w}x${h} lost the aspect ratio ${sw}:${sh}"
  convert "$E2E_TMP/window.png" -crop "${w}x${h}+$x+$y" +repage "$E2E_TMP/picture.png"
  # Scaled the way the console scales: bilinear between the nearest source pixels.
  convert "$E2E_TMP/source-now.ppm" -interpolate Bilinear -interpolative-resize "${w}x${h}!" \
    "$E2E_TMP/scaled.png"
  psnr=$(compare -metric PSNR "$E2E_TMP/picture.png" "$E2E_TMP/scaled.png" null: 2>&1 || true)
  echo "PSNR of the fitted console against the scaled source: $psnr dB"
  awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || p + 0 >= 35) }' ||
    fail "the console does not show the scaled source picture (PSNR $psnr)"

  # A click gives the console the pointer; then a point a quarter across and a
  # third down the picture.
  click_console
  local px=$((w / 4)) py=$((h / 3)) tx ty at
  xdotool mousemove --window "$FRAME" $((x + px)) $((y + py))
  tx=$((px * sw / w)); ty=$((py * sh / h))
  for _ in $(seq 50); do
    at=$(grep -o -- '-> ([0-9]*, [0-9]*)' "$E2E_TMP/trace" | tail -1 | tr -d '>(),-')
    set -- $at
    if [ -n "$at" ] && [ $(($1 - tx)) -le 2 ] && [ $((tx - $1)) -le 2 ] &&
      [ $(($2 - ty)) -le 2 ] && [ $((ty - $2)) -le 2 ]; then
      return 0
    fi
    sleep 0.1
  done
  fail "the target's pointer is at ${at:-nowhere}, not near $tx $ty"
}

# Whether another X client can grab the keyboard now: "grabbed" or "refused".
grab_probe() {
  "$GRAB_PROBE" || true
}

# Waits up to 5 s for another client's keyboard grab to give WANT.
expect_probe() {
  local want=$1 got
  for _ in $(seq 50); do
    got=$(grab_probe)
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  fail "another client's keyboard grab: $got, not $want"
}

# Waits up to 5 s for $FRAME to be WxH, or WxH+X+Y; sets WW WH WX WY.
wait_frame_geometry() {
  local want=$1
  for _ in $(seq 50); do
    window_geometry "$FRAME"
    case "$want" in
      *+*) [ "${WW}x${WH}+$WX+$WY" = "$want" ] && return 0 ;;
      *) [ "${WW}x${WH}" = "$want" ] && return 0 ;;
    esac
    sleep 0.1
  done
  return 1
}

case_full_screen() {
  start_window_manager
  start_sim "$ADDRESS"
  log_in
  click_console
  expect_probe grabbed
  xdotool key ctrl+alt+shift+f
  local screen_w screen_h
  read -r screen_w screen_h < <(xdotool getdisplaygeometry)
  wait_frame_geometry "${screen_w}x${screen_h}+0+0" ||
    fail "full screen is ${WW}x${WH}+$WX+$WY, not the screen's ${screen_w}x${screen_h}"
  # Full screen holds the keyboard: no other client can take it.
  expect_probe refused
  # A desktop's own combination goes to the target.
  xdotool key alt+Tab
  for _ in $(seq 50); do
    grep -q "key 0x12 down" "$E2E_TMP/trace" && grep -q "key 0x09 down" "$E2E_TMP/trace" && break
    sleep 0.1
  done
  grep -q "key 0x12 down" "$E2E_TMP/trace" || fail "Alt of Alt+Tab did not reach the target"
  grep -q "key 0x09 down" "$E2E_TMP/trace" || fail "Tab of Alt+Tab did not reach the target"
  # Ctrl+Alt+Shift+G gives the keyboard back while full screen stays.
  xdotool key ctrl+alt+shift+g
  expect_probe grabbed
  window_geometry "$FRAME"
  [ "$WW" = "$screen_w" ] || fail "Ctrl+Alt+Shift+G left full screen"
  # And Ctrl+Alt+Shift+F leaves full screen for the window as it was.
  xdotool key ctrl+alt+shift+g
  expect_probe refused
  xdotool key ctrl+alt+shift+f
  expect_probe grabbed
  wait_frame_geometry "800x600" || fail "the window came back ${WW}x${WH}, not 800x600"
  # None of the window's keys reached the target.
  if grep -q "key 0x46 \|key 0x47 " "$E2E_TMP/trace"; then
    fail "a window key reached the target: $(grep 'key 0x4[67] ' "$E2E_TMP/trace")"
  fi
}

case_typing() {
  start_sim "$ADDRESS"
  log_in
  click_console
  xdotool type --delay 80 "Hello 123"
  expect_typed "Hello 123"
}

case_alt_keys() {
  start_sim "$ADDRESS"
  log_in
  click_console
  # Alt alone, an Alt chord and F10 go to the target; none may open the local
  # menu bar, or the text typed next would go to the menus instead.
  xdotool key alt
  xdotool key alt+c
  xdotool key F10
  sleep 0.3
  xdotool type --delay 80 "ok"
  expect_typed "ok"
  grep -q "key 0x12 down" "$E2E_TMP/trace" || fail "Alt did not reach the target"
  grep -q "key 0x79 down" "$E2E_TMP/trace" || fail "F10 did not reach the target"
}

# Where the pointer is: sets PX PY.
pointer_at() {
  eval "$(xdotool getmouselocation --shell | sed -n 's/^X=/PX=/p; s/^Y=/PY=/p')"
}

case_hidden_cursor() {
  start_sim "$ADDRESS"
  log_in
  xdotool windowmove --sync "$FRAME" 100 100 || true
  window_geometry "$FRAME"
  # "设置(&S)" > "光标(&C)", then the hidden mode.
  menu_item $MENU_SETTINGS 6
  local dialog
  dialog=$(wait_window '^光标设置$' 10) || fail "no cursor dialog"
  focus_window "$dialog"
  xdotool key Down
  xdotool key Return
  wait_window_gone '^光标设置$' 10 || fail "the cursor dialog stayed"
  sleep 0.5
  # Confined: the pointer cannot leave the console.
  xdotool mousemove 5 5
  sleep 0.3
  pointer_at
  [ "$PX" -ge "$WX" ] && [ "$PY" -ge "$WY" ] || fail "the pointer left the console: $PX,$PY"
  # Ctrl+Alt+Down frees it.
  focus_window "$FRAME"
  xdotool key ctrl+alt+Down
  sleep 0.5
  xdotool mousemove 5 5
  sleep 0.3
  pointer_at
  [ "$PX" -eq 5 ] && [ "$PY" -eq 5 ] || fail "Ctrl+Alt+Down did not free the pointer: $PX,$PY"
}

case_logout() {
  start_sim "$ADDRESS"
  log_in
  local first=$CLIENT_PID
  menu_item_at $MENU_CONTROL 123  # "注销(&L)", below the separator
  local box
  box=$(wait_window '^信息$' 10) || fail "no logout question"
  focus_window "$box"
  xdotool key Return
  # The old instance ends; a new one with the same command line asks for a login.
  for _ in $(seq 100); do
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$first" 2>/dev/null && fail "the old instance kept running"
  wait_window '^登录$' 20 >/dev/null || fail "the new instance shows no login dialog"
  # The new instance is not our child: end it by its window's process id.
  local dialog pid
  dialog=$(wait_window '^登录$' 5)
  pid=$(xdotool getwindowpid "$dialog" 2>/dev/null || true)
  [ -n "$pid" ] && E2E_PIDS+=("$pid")
  login_via_dialog "$ADDRESS" admin admin123
  wait_window "$TITLE" 30 >/dev/null || fail "the new instance could not log in"
}

# Starts the client with its built-in device and logs in with what the login
# dialog was filled in with.
demo_log_in() {
  "$VANTELSOR" --demo --settings "$E2E_TMP/config.ini" >"$E2E_TMP/client.log" 2>&1 &
  CLIENT_PID=$!
  E2E_PIDS+=("$CLIENT_PID")
  local dialog
  dialog=$(wait_window '^登录$' 30) || fail "no login dialog"
  focus_window "$dialog"
  # Everything is filled in for the built-in device: OK logs in.
  xdotool key Return
  wait_window "$TITLE" 30 >/dev/null || fail "the demo did not log in: $(cat "$E2E_TMP/client.log")"
}

case_demo() {
  demo_log_in
}

case_demo_taken() {
  # The demo's first addresses are taken: 127.0.0.77 wholly, 127.0.0.78 on its video
  # port only (its control port is free). The demo's device goes to the next address.
  start_sim 127.0.0.77
  "$VANTELSOR_SIM" --listen 127.0.0.78 --port 0 --trace "$E2E_TMP/trace2" >"$E2E_TMP/sim2.log" 2>&1 &
  E2E_PIDS+=("$!")
  for _ in $(seq 100); do
    grep -q listening "$E2E_TMP/sim2.log" 2>/dev/null && break
    sleep 0.05
  done
  grep -q listening "$E2E_TMP/sim2.log" || fail "the second simulator did not start: $(cat "$E2E_TMP/sim2.log")"
  demo_log_in
  ! grep -q "A3 login" "$E2E_TMP/trace" "$E2E_TMP/trace2" || fail "the demo logged in to a device not its own"
}

case_wait() {
  # The device answers the operation-right request 3 s late. The window waits
  # without freezing, but what is typed meanwhile is not handled: nothing of it
  # reaches the target, then or later.
  start_sim "$ADDRESS" --delay 0xA9:3000
  log_in
  click_console
  menu_item $MENU_CONTROL 1  # "获取操作权(&T)"
  sleep 0.5
  xdotool type --delay 50 "ab"
  # The answer comes 3 s after the request, long after "ab" was typed: whatever the
  # client sent meanwhile has reached the device by the time the box shows.
  local box
  box=$(wait_window '^信息$' 10) || fail "no answer to the operation-right request"
  [ -z "$(typed_text)" ] || fail "typed during the wait, the target got '$(typed_text)'"
  focus_window "$box"
  xdotool key Return
  wait_window_gone '^信息$' 10 || fail "the answer box stayed"
  click_console
  xdotool type --delay 80 "cd"
  expect_typed "cd"
}

case_ctrl_alt_del() {
  start_sim "$ADDRESS"
  log_in
  sleep 1
  local before after
  before=$(trace_count E8 1)
  menu_item $MENU_CONTROL 2
  for _ in $(seq 60); do
    after=$(trace_count E8 1)
    [ "$((after - before))" -ge 6 ] && break
    sleep 0.1
  done
  # A later message on the same connection proves the sequence is over: the
  # operation-right request of the first menu item, sent after it.
  local requests
  requests=$(trace_count A9 1)
  menu_item $MENU_CONTROL 1
  wait_trace_count A9 1 $((requests + 1)) || fail "no operation-right request after Ctrl+Alt+Del"
  after=$(trace_count E8 1)
  [ "$((after - before))" -eq 6 ] || fail "Ctrl+Alt+Del sent $((after - before)) messages, not 6"
}

case_right_lost() {
  start_sim "$ADDRESS"
  log_in
  click_console
  "$VANTELSORCTL" --device "$ADDRESS" --user user --password user1234 take-control >/dev/null ||
    fail "the second client could not take the right"
  local box
  box=$(wait_window '^信息$' 20) || fail "no information box after the right was taken"
  wait_trace_count AF 1 1 || fail "no acknowledgement 0xAF from the client"
  focus_window "$box"
  xdotool key Return
  wait_window_gone '^信息$' 10 || fail "the box stayed"
  # Input stops: typing reaches nothing.
  local before
  before=$(trace_count E8 1)
  click_console
  xdotool type --delay 50 "abc"
  # Asking for the right back sends a message after the keys were handled: once
  # the device has it, any key sent would be in the trace before it.
  local requests
  requests=$(trace_count A9 1)
  menu_item $MENU_CONTROL 1
  wait_trace_count A9 1 $((requests + 1)) || fail "no operation-right request after typing"
  [ "$(trace_count E8 1)" -eq "$before" ] || fail "keys were still sent without the right"
}

# The client's standard error holds each message box it showed ("vantelsor: CAPTION: TEXT").
expect_box_logged() {
  local line=$1
  for _ in $(seq 50); do
    grep -qF "vantelsor: $line" "$E2E_TMP/client.log" && return 0
    sleep 0.1
  done
  fail "the client showed no box '$line'"
}

# Answers the error box that shows with Return.
dismiss_error_box() {
  local box
  box=$(wait_window '^错误$' 10) || fail "no error box"
  focus_window "$box"
  xdotool key Return
  wait_window_gone '^错误$' 10 || fail "the error box stayed"
}

case_add_user() {
  # An administrator adds an account through the menu and the dialogs; the new
  # user can then log in on their own.
  start_sim "$ADDRESS"
  log_in
  menu_item $MENU_SETTINGS 3  # "用户(&U)"
  local users add
  users=$(wait_window '^用户设置$' 10) || fail "no user dialog"
  add=$(open_add_user "$users")
  xdotool type --delay 20 operator1
  xdotool key Tab
  xdotool type --delay 20 secret12
  xdotool key Tab
  xdotool type --delay 20 secret12
  xdotool key Return
  wait_window_gone '^添加用户$' 10 || fail "the add-user dialog stayed"
  grep -q "A7 user write add operator1 -> 0x00" "$E2E_TMP/trace" || fail "the device added no account"
  focus_window "$users"
  xdotool key Escape
  wait_window_gone '^用户设置$' 10 || fail "the user dialog stayed"
  "$VANTELSORCTL" --device "$ADDRESS" --user operator1 --password secret12 login >/dev/null ||
    fail "the new account cannot log in"
}

case_own_password() {
  # An ordinary user changes their own password through the menu.
  start_sim "$ADDRESS"
  start_client
  login_via_dialog "$ADDRESS" user user1234
  FRAME=$(wait_window '^IP KVM控制软件 当前登录用户:user$' 30) || fail "no main window"
  menu_item $MENU_SETTINGS 3  # "用户(&U)": the own account
  local edit
  edit=$(wait_window '^编辑用户$' 10) || fail "no own-account dialog"
  focus_window "$edit"
  # The name is preset; then the old password, the new one and its confirmation.
  xdotool key Tab
  xdotool type --delay 20 wrongpass
  xdotool key Tab
  xdotool type --delay 20 newpass12
  xdotool key Tab
  xdotool type --delay 20 newpass12
  xdotool key Return
  dismiss_error_box
  expect_box_logged "错误: 旧密码输入错误！"
  # The dialog closed with the refusal; the second attempt has the right password.
  menu_item $MENU_SETTINGS 3
  edit=$(wait_window '^编辑用户$' 10) || fail "no own-account dialog the second time"
  focus_window "$edit"
  xdotool key Tab
  xdotool type --delay 20 user1234
  xdotool key Tab
  xdotool type --delay 20 newpass12
  xdotool key Tab
  xdotool type --delay 20 newpass12
  xdotool key Return
  wait_window_gone '^编辑用户$' 10 || fail "the own-account dialog stayed"
  # Exit and log in with the new password.
  exit_via_menu
  "$VANTELSORCTL" --device "$ADDRESS" --user user --password newpass12 login >/dev/null ||
    fail "the new password does not log in"
}

case_bad_mask() {
  # The network dialog refuses a mask with a gap, with its message, and writes nothing.
  start_sim "$ADDRESS"
  log_in
  menu_item $MENU_SETTINGS 2  # "网络(&N)"
  local dialog
  dialog=$(wait_window '^前端设备网络设置$' 10) || fail "no network dialog"
  focus_window "$dialog"
  # The MAC box has the focus first; Tab, Tab: the mask's first field, selected.
  xdotool key Tab Tab
  xdotool type --delay 40 "255.0.255.0"
  xdotool key Return  # "应用" is the default button
  dismiss_error_box
  expect_box_logged "错误: 非法的子网掩码！"
  grep -q "A6 network settings write" "$E2E_TMP/trace" && fail "the device got a write"
  focus_window "$dialog"
  xdotool key Escape
  wait_window_gone '^前端设备网络设置$' 10 || fail "the network dialog stayed"
}

# True when the progress bar of the firmware window WINDOW is full: the column
# 22 pixels from the window's right edge crosses the bar, and only a full bar
# reaches it (in the highlight colour of Qt's default palette).
firmware_bar_full() {
  import -window "$1" "$E2E_TMP/firmware.png" 2>/dev/null || return 1
  local width
  width=$(identify -format %w "$E2E_TMP/firmware.png")
  convert "$E2E_TMP/firmware.png" -crop "1x2000+$((width - 22))+0" txt:- | grep -q "#308CC6"
}

case_firmware() {
  # Each chunk is acknowledged two seconds late, so the full bar stays long
  # enough to be seen however busy the machine is.
  start_sim "$ADDRESS" --delay 0xB4:2000 --state "$E2E_TMP/state"
  log_in
  make_firmware "$E2E_TMP/update.bin" 10000
  menu_key $MENU_SETTINGS p  # "固件升级(&P)"
  local firmware full=0
  firmware=$(wait_window '^固件升级$' 10) || fail "no firmware dialog"
  start_firmware_upgrade "$firmware" "$E2E_TMP/update.bin"
  sleep 0.3
  firmware_bar_full "$firmware" && fail "the bar was full before the first acknowledgement"
  for _ in $(seq 120); do
    if firmware_bar_full "$firmware"; then
      full=1
      break
    fi
    sleep 0.1
  done
  [ "$full" -eq 1 ] || fail "the progress bar never reached 100 %"
  wait_window '^信息$' 20 >/dev/null || fail "no result box"
  expect_box_logged "信息: 固件升级成功！"
  cmp -s "$E2E_TMP/update.bin" "$E2E_TMP/state.firmware" || fail "the device does not hold the image"
}

case_record() {
  # 查看 > 开始录像 records into the file typed in its dialog; 停止录像 closes it,
  # and FFmpeg reads and decodes every frame of it.
  start_sim "$ADDRESS"
  log_in
  local dialog file="$E2E_TMP/e2e-recording.mkv" packets errors
  menu_key $MENU_VIEW r  # "开始录像(&R)..."
  dialog=$(wait_window '^保存录像$' 10) || fail "no recording file dialog"
  focus_window "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 20 "$file"
  xdotool key Return
  wait_window_gone '^保存录像$' 10 || fail "the file dialog stays open"
  sleep 4
  menu_key $MENU_VIEW r  # "停止录像(&R)"
  sleep 1
  [ -s "$file" ] || fail "no recording at $file: $(ls -l "$E2E_TMP")"
  packets=$(ffprobe -v error -select_streams v:0 -count_packets \
    -show_entries stream=nb_read_packets -of csv=p=0 "$file")
  [ "${packets:-0}" -ge 30 ] || fail "the recording holds ${packets:-no} frames, not 4 s of them"
  errors=$(ffmpeg -nostdin -v error -i "$file" -f null - 2>&1)
  [ -z "$errors" ] || fail "the recording does not decode: $errors"
}

case_log() {
  # The log lists the login just made; Ctrl+A, Ctrl+C copy its rows.
  start_sim "$ADDRESS"
  log_in
  menu_key $MENU_VIEW l  # "日志(&L)"
  local log rows
  log=$(wait_window '^日志$' 10) || fail "no log dialog"
  focus_window "$log"
  xdotool key Return  # "查询" is the default button
  sleep 1
  # The list has the focus.
  xdotool key ctrl+a ctrl+c
  sleep 0.5
  rows=$(xclip -o -selection clipboard 2>/dev/null || true)
  echo "$rows" | grep -qP "^\d{4}-\d\d-\d\d \d\d:\d\d\t127\.0\.0\.1\tadmin\t登录$" ||
    fail "the log does not list the login: '$rows'"
}

case_device_book() {
  # A device book in the form every earlier run wrote, holding the simulator with
  # user admin: the device is chosen from the login dialog's 设备列表, the
  # password typed, and the login goes through.
  start_sim "$ADDRESS"
  printf '[DEVICE]\nDEVICE_NUM=2\nIP1=192.168.0.99\nNOTE1=elsewhere\nUSER1=nobody\nIP2=%s\nNOTE2=simulator\nUSER2=admin\n' \
    "$ADDRESS" >"$E2E_TMP/config.ini"
  cp "$E2E_TMP/config.ini" "$E2E_TMP/book-before.ini"
  start_client
  local dialog book
  dialog=$(wait_window '^登录$' 30) || fail "no login dialog"
  open_device_list "$dialog"
  book=$(wait_window '^设备列表$' 10) || fail "no device list"
  focus_window "$book"
  # The table has the focus on its first row, none selected: Down selects the
  # second; Enter is 选择.
  xdotool key Down Return
  wait_window_gone '^设备列表$' 10 || fail "the device list stayed"
  # Back in the login dialog the password box has the focus.
  focus_window "$dialog"
  xdotool type --delay 20 admin123
  xdotool key Return
  FRAME=$(wait_window "$TITLE" 30) || fail "no main window; client: $(cat "$E2E_TMP/client.log")"
  grep -q "A3 login user=admin" "$E2E_TMP/trace" || fail "no login at the device"
  # Choosing saved nothing: the book is as it was (the recent lists follow it).
  head -n "$(wc -l <"$E2E_TMP/book-before.ini")" "$E2E_TMP/config.ini" |
    cmp -s - "$E2E_TMP/book-before.ini" || fail "the book changed: $(cat "$E2E_TMP/config.ini")"
}

# 200 characters from the clipboard, typed by 键盘 > 粘贴为按键 on a target with a
# German layout: umlauts, AltGr characters, dead-key accents, the ISO and # keys
# and a line end, found exactly on the target.
case_paste() {
  python3 - "$E2E_TMP/expected.txt" <<'PY' || fail "no text of 200 characters"
import sys
text = ("Grüße aus Köln: <root@srv-01.example.de> | {a} [b] ~c \\d #4 'e' `é` ê à ô ^2 "
        "€ µ ²³ §5 Äpfel & Öl = 100 % ÜBER; x*y/z? (ja!) \"ok\" _ -1.5e3\n"
        "Zweite Zeile: passwort=Qw3rtZ!ä§$%&/()=?ß´ Ende. Dritter Teil: 0123456789 ")
text = (text * 2)[:200]
assert len(text) == 200
open(sys.argv[1], "w", encoding="utf-8").write(text)
PY
  printf '[KEYBOARD]\nTARGET_LAYOUT=de\nKEY_DELAY=10\n' >"$E2E_TMP/config.ini"
  start_sim "$ADDRESS" --layout de
  log_in
  xclip -selection clipboard <"$E2E_TMP/expected.txt"
  # The 键盘 menu is right of 查看: open 查看, move right, take 粘贴为按键 (P).
  xdotool mousemove --window "$FRAME" "$MENU_VIEW" 10 click 1
  sleep 0.5
  xdotool key Right
  sleep 0.3
  xdotool key p
  for _ in $(seq 300); do
    typed_text_exact "$E2E_TMP/typed.txt"
    cmp -s "$E2E_TMP/typed.txt" "$E2E_TMP/expected.txt" && return 0
    sleep 0.1
  done
  fail "the target typed '$(cat "$E2E_TMP/typed.txt")', not '$(cat "$E2E_TMP/expected.txt")'"
}

case_server_lost() {
  start_sim "$ADDRESS"
  log_in
  stop_sim
  # The heartbeat notices within its period and verdict time (90 s + 20 s).
  confirm_and_end 130 "no box after the device went away"
}

# Reconnecting: the device stops and starts again on the same address, and the
# same client logs in again, shows the picture, types, and keeps its settings.
case_reconnect() {
  local sim_options=(--size 640x480 --clock "12:00:00" --picture-out "$E2E_TMP/source.ppm")
  start_sim "$ADDRESS" "${sim_options[@]}"
  start_client --reconnect
  login_via_dialog "$ADDRESS" admin admin123
  FRAME=$(wait_window "$TITLE" 30) || fail "no main window; client: $(cat "$E2E_TMP/client.log")"
  xdotool windowsize --sync "$FRAME" 900 760 || true
  click_console
  xdotool type a
  expect_typed a
  stop_sim
  # Attempts fail while the device is away (1 + 2 s of waits); the client stays.
  sleep 4
  client_running || fail "the client ended when the device went away"
  wait_window '^错误$|^信息$' 1 >/dev/null && fail "a message box came up while reconnecting"
  start_sim "$ADDRESS" "${sim_options[@]}"
  local n
  for n in $(seq 400); do
    [ "$(grep -c 'A5 start' "$E2E_TMP/trace")" -ge 2 ] && break
    sleep 0.1
  done
  [ "$(grep -c 'A3 login user=admin' "$E2E_TMP/trace")" -ge 2 ] || fail "no second login"
  [ "$(grep -c 'A5 start' "$E2E_TMP/trace")" -ge 2 ] || fail "the stream was not asked for again"
  sleep 3
  expect_source_shown 640 480
  click_console
  xdotool type b
  expect_typed ab
  [ "$(pgrep -c -f -- "--settings $E2E_TMP/config.ini")" -eq 1 ] ||
    fail "another client instance runs: $(pgrep -a -f -- "--settings $E2E_TMP/config.ini")"
  exit_via_menu
  grep -q '^WIDTH=900$' "$E2E_TMP/config.ini" || fail "the placement was not saved: $(cat "$E2E_TMP/config.ini")"
  grep -q '^1=admin$' "$E2E_TMP/config.ini" || fail "the recent user was lost: $(cat "$E2E_TMP/config.ini")"
  grep -q "^1=$ADDRESS$" "$E2E_TMP/config.ini" || fail "the recent address was lost: $(cat "$E2E_TMP/config.ini")"
}

# A 1920 x 1080 picture 1:1 needs a screen wider and taller than the default.
case "${1:-}" in
  fit-1080) start_x 2000x1250 ;;
  *) start_x ;;
esac
case "${1:-}" in
  record) case_record ;;
  login) case_login ;;
  refused) case_refused ;;
  picture) case_picture ;;
  typing) case_typing ;;
  ctrl-alt-del) case_ctrl_alt_del ;;
  right-lost) case_right_lost ;;
  server-lost) case_server_lost ;;
  alt-keys) case_alt_keys ;;
  hidden-cursor) case_hidden_cursor ;;
  logout) case_logout ;;
  demo) case_demo ;;
  demo-taken) case_demo_taken ;;
  wait) case_wait ;;
  add-user) case_add_user ;;
  own-password) case_own_password ;;
  bad-mask) case_bad_mask ;;
  firmware) case_firmware ;;
  log) case_log ;;
  device-book) case_device_book ;;
  paste) case_paste ;;
  fit) case_fit ;;
  full-screen) case_full_screen ;;
  reconnect) case_reconnect ;;
  fit-1080) case_fit_1080 ;;
  *) echo "usage: e2e.sh CASE (see the head of this file)" >&2; exit 2 ;;
esac
# Whatever the case, no program may have tripped a sanitizer (the reports and the
# logs are printed on the way out).
if sanitizer_reports ||
  grep -q "ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:" "$E2E_TMP/client.log" 2>/dev/null; then
  fail "a program reported a sanitizer error"
fi
echo "PASS: $1"
