#!/usr/bin/env bash
# Runs the built game on a player's machine as it may be, one case at a time,
# and checks what it does: a setup sheet that lost a cell, an unusable
# XDG_DATA_HOME, a hang-up, no display, an address-space limit and a
# minimised window. Each case prints its outcome, wall time and peak memory
# (VmHWM). Run it under tests/support/x11-session.sh (the minimised window
# needs an X server):
#   tests/support/x11-session.sh --screen 1366x768 tests/support/player-machine-run.sh [build/dev/bin]
set -uo pipefail

bin=$(realpath "${1:-build/dev/bin}")
game=${GAME:-$bin/BramblecoatWars} # another build of the program may be named
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Long enough for logos, intro and menu on a software renderer.
settle=8
address_limit_kb=$((1536 * 1024))
failures=0

say() { printf '%-28s %s\n' "$1" "$2"; }
fail() { say "$1" "FAILED: $2"; failures=$((failures + 1)); }

# A data root of hard links, its setup sheet copied so it can be changed.
data_root() {
  cp -al "$bin" "$work/root"
  rm "$work/root/nq/setup_sheet.csv"
  cp "$bin/nq/setup_sheet.csv" "$work/root/nq/setup_sheet.csv"
}

# start <user folder> [env...]: the game in the background, windowed; sets pid and started.
start() {
  local user=$1; shift
  mkdir -p "$user/Brenik/BramblecoatWars"
  [ -f "$user/Brenik/BramblecoatWars/profiles.xml" ] ||
    echo '<Profiles currentProfile="Ann"><Profile name="Ann"><fs v="false"/></Profile></Profiles>' \
      > "$user/Brenik/BramblecoatWars/profiles.xml"
  started=$(date +%s.%N)
  env "$@" XDG_DATA_HOME="$user" SDL_AUDIODRIVER=dummy "$game" --data_path "$work/root" \
    > "$work/out.txt" 2> "$work/err.txt" &
  pid=$!
}

peak=0
# Waits up to $1 seconds for the game to end, tracking its peak memory; sets status.
await_end() {
  local deadline=$(( $(date +%s) + $1 ))
  while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do
    local hwm
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    [ "${hwm:-0}" -gt "$peak" ] && peak=$hwm
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"; wait "$pid" 2>/dev/null; status=killed; return
  fi
  wait "$pid"; status=$?
}
took() { echo "$(echo "$(date +%s.%N) - $started" | bc | cut -c1-5) s, peak $((peak / 1024)) MB"; }
log_of() { cat "$1/Brenik/BramblecoatWars/log.html" 2>/dev/null; }

data_root

# 1. A setup sheet whose last row lost a cell: the third episode's records stay.
user=$work/u1; mkdir -p "$user/Brenik/BramblecoatWars"
{
  echo -n '<Profiles currentProfile="Ann"><Profile name="Ann"><fs v="false"/><levels>'
  for n in 0 1 2 3 4 5; do echo -n "<level n=\"$n\" episode=\"2\" mode=\"1\" stars=\"3\"/>"; done
  echo '</levels></Profile></Profiles>'
} > "$user/Brenik/BramblecoatWars/profiles.xml"
sed -i 's/^2;6;3;28;0$/2;6;3;28/' "$work/root/nq/setup_sheet.csv"
peak=0; start "$user"; sleep "$settle"; kill -TERM "$pid"; await_end 10
kept=$(grep -o 'episode="2"' "$user/Brenik/BramblecoatWars/profiles.xml" | wc -l)
if [ "$status" = 0 ] && [ "$kept" = 6 ]; then say "1 records kept" "6 of 6 records of episode 2 kept; $(took)"
else fail "1 records kept" "exit $status, $kept of 6 records"; fi
cp "$bin/nq/setup_sheet.csv" "$work/root/nq/setup_sheet.csv.new" && mv "$work/root/nq/setup_sheet.csv.new" "$work/root/nq/setup_sheet.csv"

# 2. XDG_DATA_HOME naming a file: passed over for $HOME/.local/share.
home=$work/home; mkdir -p "$home/.local/share"; echo x > "$work/a-file"
peak=0
started=$(date +%s.%N)
mkdir -p "$home/.local/share/Brenik/BramblecoatWars"
echo '<Profiles currentProfile="Ann"><Profile name="Ann"><fs v="false"/></Profile></Profiles>' \
  > "$home/.local/share/Brenik/BramblecoatWars/profiles.xml"
env HOME="$home" XDG_DATA_HOME="$work/a-file" SDL_AUDIODRIVER=dummy "$game" --data_path "$work/root" \
  > "$work/out.txt" 2> "$work/err.txt" &
pid=$!; sleep "$settle"; kill -TERM "$pid"; await_end 10
if [ "$status" = 0 ] && log_of "$home/.local/share" | grep -q 'XDG_DATA_HOME .* passed over: not a folder'; then
  say "2 XDG file" "ran in \$HOME/.local/share, said why; $(took)"
else fail "2 XDG file" "exit $status"; fi

# 3. A hang-up: saved, logged, exit code 0.
user=$work/u3; peak=0; start "$user"; sleep "$settle"; kill -HUP "$pid"; await_end 10
if [ "$status" = 0 ] && log_of "$user" | grep -q 'Hang-up (SIGHUP)'; then say "3 SIGHUP" "exit 0, logged; $(took)"
else fail "3 SIGHUP" "exit $status"; fi

# 4. No display and no driver asked for: a line on standard error, exit code 1.
user=$work/u4; peak=0; start "$user" -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER; await_end 5
if [ "$status" = 1 ] && grep -q 'no display to open' "$work/err.txt"; then say "4 no display" "exit 1, told; $(took)"
else fail "4 no display" "exit $status"; fi

# 5. An address-space limit of 1.5 GB: the game starts and runs.
user=$work/u5; peak=0
( ulimit -v "$address_limit_kb"; start "$user"; echo "$pid" > "$work/pid5"; wait "$pid"; echo $? > "$work/status5" ) &
sub=$!; sleep 1; pid=$(cat "$work/pid5")
sleep "$settle"
alive=no; kill -0 "$pid" 2>/dev/null && alive=yes
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0); peak=${hwm:-0}
kill -TERM "$pid" 2>/dev/null; wait "$sub"
if [ "$alive" = yes ] && [ "$(cat "$work/status5")" = 0 ]; then say "5 ulimit -v 1.5 GB" "ran, exit 0; $(took)"
else fail "5 ulimit -v 1.5 GB" "alive $alive, exit $(cat "$work/status5" 2>/dev/null)"; fi

# 6. A minimised window: the main thread near idle, awake again when restored.
if [ -n "${DISPLAY:-}" ]; then
  user=$work/u6; peak=0; start "$user" -u SDL_VIDEODRIVER; sleep "$settle"
  window=$(xdotool search --pid "$pid" 2>/dev/null | tail -1)
  ticks() { awk '{print $14 + $15}' "/proc/$pid/task/$pid/stat"; }
  hz=$(getconf CLK_TCK)
  xdotool windowminimize "$window"; sleep 2
  before=$(ticks); sleep 5; after=$(ticks)
  share=$(( (after - before) * 100 / (5 * hz) ))
  xdotool windowactivate "$window" 2>/dev/null; sleep 1
  before=$(ticks); sleep 2; after=$(ticks)
  awake=$(( (after - before) * 100 / (2 * hz) ))
  kill -TERM "$pid"; await_end 10
  if [ "$share" -lt 5 ] && [ "$status" = 0 ]; then
    say "6 minimised" "main thread ${share}% of a core minimised, ${awake}% restored; $(took)"
  else fail "6 minimised" "main thread ${share}% minimised, exit $status"; fi
else
  say "6 minimised" "skipped: no X display"
fi

exit "$failures"
