#!/usr/bin/env bash
# Installs what is missing, builds the program and the demo site, serves the site on 127.0.0.1 and starts
# the program against it. Without a display it runs on a virtual one (Xvfb).
# CLT_DEMO_PORT=<port> chooses the site's port; it is kept in the build's settings for later runs.
#
#   run-demo.sh                   the site as it is: the program's own version, no update offered
#   run-demo.sh update            the site offers V5.6 and its signed build
#   run-demo.sh update-tampered   the site offers V5.6 and a build the program must refuse; also
#                                 update-truncated, update-unsigned, update-wrongkey
set -euo pipefail
cd "$(dirname "$0")/.."
serve=()
[ $# -le 1 ] || set -- "$*"
case "${1:-}" in
  "") ;;
  update) serve=(--serve /info.txt=/info-newer.txt) ;;
  update-tampered | update-truncated | update-unsigned | update-wrongkey)
    serve=(--serve /info.txt=/info-newer.txt --serve "/update.txt=/$1.txt") ;;
  *)
    echo "run-demo: unknown argument '$1'; use update, update-tampered, update-truncated," \
      "update-unsigned or update-wrongkey" >&2
    exit 1
    ;;
esac
if [ -n "${CLT_DEMO_PORT:-}" ]; then
  if ! [[ "$CLT_DEMO_PORT" =~ ^[0-9]{1,5}$ ]] || [ "$CLT_DEMO_PORT" -lt 1 ] || [ "$CLT_DEMO_PORT" -gt 65535 ]; then
    echo "run-demo: CLT_DEMO_PORT must be a port number from 1 to 65535, not '$CLT_DEMO_PORT'" >&2
    exit 1
  fi
fi
bash scripts/setup.sh
cmake --preset default ${CLT_DEMO_PORT:+"-DCLT_DEMO_PORT=$CLT_DEMO_PORT"}
# Only what the run needs; the tests and benchmarks are built by scripts/test.sh.
cmake --build --preset default -j"$(nproc)" --target chenglan demo_server demo_site
port=$(sed -n 's/^CLT_DEMO_PORT:STRING=//p' build/CMakeCache.txt)
port=${port:-18650}
build/demo/demo_server build/demo/site "$port" ${serve[@]+"${serve[@]}"} &
server=$!
# The server is waited for, so a next run finds its port free.
trap 'kill $server 2>/dev/null && wait $server || true' EXIT
# The program's start-up network check reads the demo site: wait until it answers.
for _ in $(seq 1 100); do
  kill -0 "$server" 2>/dev/null || { echo "run-demo: the demo server did not start (is port $port taken?)" >&2; exit 1; }
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done
# An update installs itself in the program's own folder: the program runs from a copy made afresh for each
# run, so the build's program is never replaced and every run starts from the version just built.
export run_folder="$PWD/build/demo-run"
rm -rf "$run_folder"
mkdir "$run_folder"
cp build/澄岚工具箱 "$run_folder/"
# The program ends an update by starting the build it installed: the site (and the virtual display) stay
# while any program of the run folder runs.
run_program() {
  local status=0
  "$run_folder/澄岚工具箱" || status=$?
  while grep -qF "$run_folder/" < <(readlink /proc/[0-9]*/exe 2>/dev/null); do sleep 1; done
  return "$status"
}
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$(declare -f run_program); run_program"
else
  run_program
fi
