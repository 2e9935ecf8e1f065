#!/bin/sh
# Runs a command with a Secret Service of its own: a D-Bus session and an
# unlocked gnome-keyring-daemon whose keyrings live in a temporary home, so
# that the user's own keyring is never touched.
#   with_secret_service.sh COMMAND [ARGUMENTS...]
set -eu
if [ -z "${PALVEX_IN_SESSION:-}" ]; then
    if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
        echo "dbus-run-session or gnome-keyring-daemon missing: the test skips"
        exec "$@"
    fi
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    mkdir -m 700 "$home/run"
    PALVEX_IN_SESSION=1 HOME="$home" XDG_DATA_HOME="$home/.local/share" \
        XDG_RUNTIME_DIR="$home/run" dbus-run-session -- "$0" "$@"
    exit $?
fi
# The login keyring is made with this password and left unlocked.
printf 'palvex-testi' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
PALVEX_SECRET_SERVICE_TEST=1 "$@"
