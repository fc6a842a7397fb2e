#!/usr/bin/env bash
# Installs what is missing, builds the program and the demo site, serves the site on 127.0.0.1 and starts
# the program against it. Without a display it runs on a virtual one (Xvfb).
# CLT_DEMO_PORT=<port> chooses the site's port; it is kept in the build's settings for later runs.
set -euo pipefail
cd "$(dirname "$0")/.."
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
build/demo/demo_server build/demo/site "$port" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
# The program's start-up network check reads the demo site: wait until it answers.
for _ in $(seq 1 100); do
  kill -0 "$server" 2>/dev/null || { echo "run-demo: the demo server did not start (is port $port taken?)" >&2; exit 1; }
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x800x24" build/澄岚工具箱
else
  build/澄岚工具箱
fi
