# Shared by the scripts (sourced, not run): how many jobs this machine takes, and installing
# Debian packages safely beside other installs.

# The cores this process may use (nproc follows the affinity mask: taskset, a container's cpuset).
machine_jobs() {
  nproc 2>/dev/null || echo 1
}

# Builds and ctest follow the machine unless the caller chose.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(machine_jobs)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(machine_jobs)}"

# The packages of "$@" that are not installed, one per line.
missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# apt-get "$@" as root (directly or through sudo), waiting up to 15 minutes for another install's
# lock instead of failing at once. With --quiet-failure first, a failure prints nothing.
_apt() {
  local sudo_cmd=() out status tries=0 quiet=0
  [ "${1:-}" = --quiet-failure ] && { quiet=1; shift; }
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "install: need root or sudo to install packages" >&2; return 1; }
    sudo_cmd=(sudo)
  fi
  while :; do
    status=0
    out=$(DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 \
      -o Acquire::Retries=3 "$@" 2>&1) || status=$?
    [ "$status" -eq 0 ] && return 0
    if grep -q -i "could not get lock\|unable to lock" <<<"$out" && [ "$tries" -lt 180 ]; then
      tries=$((tries + 1))
      [ "$tries" -eq 1 ] && echo "install: another install holds the package lock; waiting" >&2
      sleep 5
      continue
    fi
    [ "$quiet" -eq 1 ] || printf '%s\n' "$out" >&2
    return "$status"
  done
}

# Installs the packages of "$@" that are missing (quiet when none is). The machine's package lists
# are used as they are; when they do not serve a package (none yet, or an old list naming a
# version no longer served), they are updated once and the install tried again.
install_packages() {
  local who=$1; shift
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$who: installing ${missing[*]}"
  if ! _apt --quiet-failure install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "$who: updating the package lists"
    _apt update -qq
    _apt install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
