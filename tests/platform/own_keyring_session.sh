#!/usr/bin/env bash
# Runs a command on a D-Bus session of its own with a gnome-keyring of its own, in throw-away
# homes, so that a test may lock the keyring, end its daemon or go without one while the other
# tests keep the shared session's keyring.
#   own_keyring_session.sh login <command...>  a login keyring, the default collection, unlocked
#                                              with $VELMORA_OWN_KEYRING_PASSWORD
#   own_keyring_session.sh none <command...>   a Secret Service that has no keyring at all, so
#                                              no default collection
set -euo pipefail
mode=$1
shift

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{config,data,runtime,home}
chmod 700 "$sandbox/runtime"
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data"
export XDG_RUNTIME_DIR="$sandbox/runtime"
# Without a display the keyring's prompts fail at once instead of waiting for someone to answer.
unset DISPLAY WAYLAND_DISPLAY

dbus-run-session -- bash -c '
  set -euo pipefail
  case "$0" in
    login) printf "%s" "$VELMORA_OWN_KEYRING_PASSWORD" |
             gnome-keyring-daemon --unlock --components=secrets >/dev/null ;;
    none) gnome-keyring-daemon --start --components=secrets >/dev/null ;;
    *) echo "unknown keyring mode: $0" >&2; exit 2 ;;
  esac
  exec "$@"
' "$mode" "$@"
