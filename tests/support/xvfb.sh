# Sourced by the window tests and the tests' xvfb-run: start_xvfb FOLDER [SERVER_ARGS] starts a
# virtual X server of the test's own on the display number the server picks itself
# (-displayfd, so tests running at the same time never race for one), and sets DISPLAY and xvfb
# (its process id). Its log and display number are kept in FOLDER.
start_xvfb() {
  rm -f "$1/xvfb.display"
  # shellcheck disable=SC2086
  Xvfb -displayfd 3 ${2:--screen 0 800x600x24} -nolisten tcp 3>"$1/xvfb.display" \
    >"$1/xvfb.log" 2>&1 &
  xvfb=$!
  tries=0
  until [ -s "$1/xvfb.display" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 400 ] || ! kill -0 $xvfb 2>/dev/null; then
      echo "FAIL: Xvfb did not start: $(cat "$1/xvfb.log")"
      kill $xvfb 2>/dev/null
      return 1
    fi
    sleep 0.05
  done
  DISPLAY=":$(head -n 1 "$1/xvfb.display")"
  export DISPLAY
}
