# Sourced by the end-to-end scripts: a private X display and a private home.
#
# Xvfb picks a free display number itself (-displayfd) so that scripts that
# ctest runs side by side never share or fight over one display; a script
# that guessed a number from the lock files could lose the race and go on
# using another script's display, which then vanished under it.
#
# Needs WORK (a fresh temp folder) and sets XVFB_PID, DISPLAY, HOME and the
# XDG folders. The caller's cleanup kills XVFB_PID.

start_private_x() {
  local fifo="$WORK/xvfb.displayfd" num=""
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$fifo" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  # The fifo's read end blocks until Xvfb opened it; Xvfb writes the number
  # once it listens. A dead Xvfb closes it, which ends the read empty.
  read -r -t 30 num <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$num" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
    cat "$WORK/xvfb.log"
    echo "FAIL: Xvfb did not start"
    exit 1
  fi
  export DISPLAY=":$num"
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}

private_home() {
  export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" XDG_CONFIG_HOME="$WORK/home/.config"
  export XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=xcb
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}
