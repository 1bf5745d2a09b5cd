# Debian packages of both trees, a deb-src entry for Debian's source packages,
# and the zh_CN.UTF-8 locale that gives Wine its Chinese code page 936.
set -euo pipefail
source "$(dirname "$0")/common.sh"
list=$(dirname "$0")/packages.txt

src=/etc/apt/sources.list.d/zq-deb-src.sources
if [ ! -f "$src" ]; then
  uris=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$uris" ] || uris=$(awk '$1=="deb"{print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  [ -n "$uris" ] || uris=http://deb.debian.org/debian
  cat >"$src" <<SRC
Types: deb-src
URIs: $uris
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  $(grep -v '^\s*#' "$list" | grep -v '^\s*$')

if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; then
  sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen
fi
