#!/usr/bin/env bash
# The GNU parallel path of docs/cluster.md across machines, with its transfers done for real:
# an OpenSSH server of the test's own on 127.0.0.1 stands for a second machine. Its host key,
# the client's key, authorized_keys, known_hosts and both configurations live in the scratch
# folder; nothing under /etc/ssh or ~/.ssh is read or written. The four parts of one
# enumeration run through `parallel --sshlogin` with --basefile, --return and --cleanup in a
# work folder on the "remote" side apart from the local one, so that every file has to cross
# over ssh and rsync. The part listings that come back must merge into byte for byte the
# listing of the undivided run, and the remote side must be left without the copies.
#
#   ssh_test.sh KORVALLO_CLI REPOSITORY SCRATCH
#
# Exit code 77 (a skip for ctest) only when sshd, ssh, ssh-keygen, rsync or GNU parallel is
# missing. Run as root, the test makes sshd's privilege separation folder /run/sshd when
# there is none, and removes it again afterwards.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
# sshd re-executes itself for every connection and refuses to start by a relative path; it
# lives in sbin, which is not on every user's PATH.
sshd=$(PATH=$PATH:/usr/sbin:/sbin command -v sshd) ||
  skip "sshd is not installed (scripts/install-deps installs the Debian package openssh-server)"
for tool in ssh ssh-keygen; do
  command -v "$tool" >/dev/null ||
    skip "$tool is not installed (scripts/install-deps installs the Debian package openssh-client)"
done
command -v rsync >/dev/null ||
  skip "rsync is not installed (scripts/install-deps installs the Debian package rsync)"
command -v parallel >/dev/null ||
  skip "GNU parallel is not installed (scripts/install-deps installs the Debian package parallel)"

keys=$work/ssh
local_dir=$work/local
# No space in its name: parallel 20221122 does not quote the folder in the mkdir it sends
# ahead of --basefile, so the remote shell would make two folders out of it, one of them in
# the home folder. A scratch path with a space gets a remote folder under /tmp instead.
remote_dir=$work/remote
if [[ $remote_dir == *[[:space:]]* ]]; then
  remote_dir=$(mktemp -u /tmp/korvallo-ssh-remote.XXXXXX)
fi

# Whether PID is a live (not zombie) sshd. The name check keeps a stale pid file from naming
# a process that has since taken over the number.
alive() {
  local pid=$1 stat
  [ -n "$pid" ] || return 1
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = sshd ] || return 1
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}
# Stops the sshd of PID and the connections it still serves (a run stopped half-way), by
# their pids: SIGTERM, then SIGKILL for what has not gone in 10 s.
stop_sshd() {
  local pid=$1 children
  alive "$pid" || return 0
  children=$(pgrep -P "$pid" || true)
  # shellcheck disable=SC2086
  kill -TERM $children "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    alive "$pid" || break
    sleep 0.1
  done
  alive "$pid" && kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
}

# A server left by an earlier run that was killed goes before its pid file does.
[ -f "$keys/sshd.pid" ] && stop_sshd "$(cat "$keys/sshd.pid")"
rm -rf "$work"
mkdir -p "$keys" "$local_dir" "$work/bin"

sshd_pid=""
made_privsep=""
cleanup() {
  stop_sshd "$sshd_pid"
  [ "$remote_dir" = "$work/remote" ] || rm -rf "$remote_dir"
  [ -n "$made_privsep" ] && rmdir /run/sshd 2>/dev/null
  return 0
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# sshd run by root separates privileges into a chroot of /run/sshd, which only the system's
# own ssh service makes (at boot).
if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then
  mkdir -m 0755 /run/sshd
  made_privsep=yes
fi

user=$(id -un)
ssh-keygen -q -t ed25519 -N "" -C korvallo-test-host -f "$keys/host_key"
ssh-keygen -q -t ed25519 -N "" -C korvallo-test-client -f "$keys/client_key"
cp "$keys/client_key.pub" "$keys/authorized_keys"

# A TCP port on 127.0.0.1 that nothing listens on, from FIRST upwards.
free_port() {
  local port=$1
  while [ "$port" -lt 65000 ]; do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || {
      echo "$port"
      return
    }
    port=$((port + 1))
  done
  fail "no free port on 127.0.0.1"
}
port=$(free_port 42022)

# The folder of the built korvallo-cli goes first on the remote PATH: on a real machine
# korvallo-cli is installed there, and the command of docs/cluster.md names it alone.
cat >"$keys/sshd_config" <<EOF
Port $port
ListenAddress 127.0.0.1
HostKey "$keys/host_key"
PidFile "$keys/sshd.pid"
AuthorizedKeysFile "$keys/authorized_keys"
AuthenticationMethods publickey
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PermitRootLogin prohibit-password
AllowUsers $user
# The scratch folder lies in a build tree whose owners and modes are not sshd's business.
StrictModes no
SetEnv "PATH=$(dirname "$cli"):/usr/local/bin:/usr/bin:/bin"
LogLevel VERBOSE
EOF
cat >"$keys/ssh_config" <<EOF
Host korvallo-test
  HostName 127.0.0.1
  Port $port
  User $user
  IdentityFile "$keys/client_key"
  IdentitiesOnly yes
  IdentityAgent none
  UserKnownHostsFile "$keys/known_hosts"
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  UpdateHostKeys no
  BatchMode yes
  ConnectTimeout 30
  LogLevel ERROR
EOF
# The host key is known before the first login: a server with another key is refused.
echo "[127.0.0.1]:$port $(cut -d " " -f 1,2 "$keys/host_key.pub")" >"$keys/known_hosts"
# parallel hands its --ssh command to a shell and to rsync -e, so it gets a name on PATH
# rather than a path to quote twice.
printf '#!/bin/sh\nexec ssh -F %q "$@"\n' "$keys/ssh_config" >"$work/bin/korvallo-ssh"
chmod +x "$work/bin/korvallo-ssh"
export PATH=$work/bin:$PATH

show_sshd_log() {
  echo "--- sshd log" >&2
  tail -n 30 "$keys/sshd.log" >&2 || true
}
"$sshd" -t -f "$keys/sshd_config" 2>"$keys/sshd-check.err" ||
  fail "sshd refuses the configuration: $(cat "$keys/sshd-check.err")"
# -D keeps sshd a child of the test, so that $! is its pid; -E writes its log here.
"$sshd" -D -f "$keys/sshd_config" -E "$keys/sshd.log" </dev/null >/dev/null 2>&1 &
sshd_pid=$!
# sshd writes its pid file once it listens. The bound only keeps a broken server from
# holding the suite; it asserts nothing about speed.
for _ in $(seq 1 300); do
  [ "$(cat "$keys/sshd.pid" 2>/dev/null)" = "$sshd_pid" ] && break
  alive "$sshd_pid" || { show_sshd_log; fail "sshd exited on start"; }
  sleep 0.1
done
[ "$(cat "$keys/sshd.pid" 2>/dev/null)" = "$sshd_pid" ] || { show_sshd_log; fail "sshd did not start listening in 30 s"; }

remote_cli=$(korvallo-ssh korvallo-test 'command -v korvallo-cli' 2>"$keys/login.err") ||
  { show_sshd_log; fail "no login over ssh: $(cat "$keys/login.err")"; }
[ "$remote_cli" = "$cli" ] || fail "korvallo-cli on the remote PATH is '$remote_cli', not $cli"

cd "$local_dir"
cp "$repo/examples/onesided-tetrahexes.set" puzzle.set
cp "$repo/examples/onesided-tetrahexes.pat" puzzle.pat
seed=31
"$cli" all-solutions --set puzzle.set --pattern puzzle.pat --seed "$seed" --jobs 1 \
  --listing single.txt >single.log || fail "the single run failed: $(cat single.log)"
grep -q "^Solutions: 665$" single.log || fail "the single run did not list 665 packings: $(cat single.log)"

# The command of docs/cluster.md, with this test's ssh and remote folder. The parts run in
# the remote folder, which does not exist yet: they can read the set and the pattern only if
# --basefile copied them there, and their listings reach this folder only by --return.
[ ! -e "$remote_dir" ] || fail "the remote folder exists before the run"
timeout 300 parallel -q --joblog parts.log --ssh korvallo-ssh --sshlogin 2/korvallo-test \
  --workdir "$remote_dir" --basefile puzzle.set --basefile puzzle.pat \
  --return part-{}-of-4.txt --cleanup \
  korvallo-cli all-solutions --set puzzle.set --pattern puzzle.pat --seed "$seed" --jobs 1 \
  --part {}/4 --listing part-{}-of-4.txt ::: 1 2 3 4 >parallel.log 2>&1 ||
  { show_sshd_log; fail "parallel over ssh failed: $(cat parallel.log)"; }

# Every part ran through the login, and the server saw the logins (parallel runs a login
# it cannot reach, or `:`, without a word of ssh).
[ "$(awk -F '\t' 'NR > 1 && $2 == "korvallo-test" && $7 == 0' parts.log | wc -l)" -eq 4 ] ||
  fail "not every part ran on korvallo-test with exit code 0: $(cat parts.log)"
grep -q "Accepted publickey for $user from 127.0.0.1" "$keys/sshd.log" ||
  { show_sshd_log; fail "sshd logged no login"; }

for k in 1 2 3 4; do
  [ -f "part-$k-of-4.txt" ] || fail "part $k did not come back"
done
[ -f puzzle.set ] && [ -f puzzle.pat ] || fail "--cleanup removed the local inputs"
left=$(find "$remote_dir" -type f 2>/dev/null || true)
[ -z "$left" ] || fail "--cleanup left files on the remote side: $left"

"$cli" merge part-2-of-4.txt part-4-of-4.txt part-1-of-4.txt part-3-of-4.txt \
  -o merged.txt >merge.log 2>&1 || fail "merge failed: $(cat merge.log)"
cmp single.txt merged.txt || fail "the merged listing differs from the single run's"

echo "ssh: 4 parts run over ssh on 127.0.0.1:$port, returned, cleaned up and merged into the single run's listing"
