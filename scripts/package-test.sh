#!/bin/sh
# The package check: builds the Debian package in build-package from the optimised build,
# asks apt whether it would install it, unpacks it into a scratch root and runs the installed files from there: the
# tools' versions and man pages, `grouper check` and grouping the installed examples with
# the installed plug-in and sample data, the bash completions, a program compiled against
# the installed header that loads the installed plug-in, and the installed Python package,
# which finds the plug-in and the sample data by itself and its native extension.
# Usage: scripts/package-test.sh   (GROUPER_PACKAGE_INSTALL=1 also installs the package
# onto the machine with apt, checks /usr/bin/grouper, and removes it again)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build-package
JOBS=${JOBS:-$(nproc)}

fail() { echo "package-test: $*" >&2; exit 1; }

# The package holds the optimised build: link-time and profile-guided optimisation.
JOBS=$JOBS "$ROOT/scripts/optimised-build.sh" "$BUILD" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
rm -f "$BUILD"/k-7091_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
set -- "$BUILD"/k-7091_*.deb
[ -f "$1" ] || fail "cpack wrote no k-7091_*.deb"
DEB=$1
VERSION=$(sed -n 's/^project(K_7091 VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
echo "package-test: $(basename "$DEB")"

[ "$(dpkg-deb --field "$DEB" Package)" = k-7091 ] || fail "the package is not named k-7091"
[ "$(dpkg-deb --field "$DEB" Version)" = "$VERSION" ] || fail "the package version is not $VERSION"
dpkg-deb --field "$DEB" Depends | grep -q libc6 || fail "the package does not depend on libc6"

ARCH=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
dpkg-deb --contents "$DEB" | awk '{print $NF}' | sed 's|^\./|/|' >"$WORK/contents"
for path in /usr/bin/grouper /usr/bin/grouper-data /usr/lib/"$ARCH"/libK_7091.so \
            /usr/include/K_7091/plugin/PluginExports.h /usr/include/K_7091/plugin/IProcessor.h \
            /usr/include/K_7091/plugin/ExportMacros.h \
            /usr/share/k-7091/data/sample/Lists.csv.enc /usr/share/k-7091/examples/nrd.jsonl \
            /usr/share/k-7091/examples/nrd.csv \
            /usr/share/man/man1/grouper.1.gz /usr/share/man/man1/grouper-data.1.gz \
            /usr/share/bash-completion/completions/grouper \
            /usr/share/bash-completion/completions/grouper-data \
            /usr/lib/python3/dist-packages/k7091/__init__.py \
            /usr/lib/python3/dist-packages/k7091/_installed.py; do
  grep -qx "$path" "$WORK/contents" || fail "the package lacks $path"
done
grep -q '^/usr/lib/python3/dist-packages/k7091/_native\..*\.so$' "$WORK/contents" ||
  fail "the package lacks the Python package's native extension"

# apt must accept the file as it stands: its dependencies resolve on this machine.
if command -v apt-get >/dev/null 2>&1; then
  apt-get install --simulate --yes "$DEB" >"$WORK/apt.log" 2>&1 ||
    { cat "$WORK/apt.log" >&2; fail "apt would not install $DEB"; }
fi

# The unpacked tree, used from where it lies: the host finds the plug-in and the sample
# data relative to its own folder.
R=$WORK/root
dpkg -x "$DEB" "$R"
G=$R/usr/bin/grouper
"$G" --version | grep -qx "grouper $VERSION" || fail "grouper --version does not say $VERSION"
"$R/usr/bin/grouper-data" --version | grep -qx "grouper-data $VERSION" ||
  fail "grouper-data --version does not say $VERSION"
"$G" info | grep -q "Library: *$R/usr/lib/$ARCH/libK_7091.so" ||
  fail "grouper info does not name the installed plug-in"
"$G" check >"$WORK/check.out" || { cat "$WORK/check.out"; fail "grouper check failed"; }
grep -q "$R/usr/share/k-7091/data/sample/" "$WORK/check.out" ||
  fail "grouper check did not use the installed sample data"
"$R/usr/bin/grouper-data" check "$R/usr/share/k-7091/data/sample" >/dev/null ||
  fail "grouper-data check refused the installed sample data"

EXAMPLES=$R/usr/share/k-7091/examples
for example in "$EXAMPLES"/*.jsonl; do
  mode=$(basename "$example" .jsonl)
  "$G" group -q "$example" -o "$WORK/$mode.out.jsonl" || fail "grouping $example failed"
  "$BUILD/bin/grouper" group -q "$example" -o "$WORK/$mode.built.jsonl"
  cmp -s "$WORK/$mode.out.jsonl" "$WORK/$mode.built.jsonl" ||
    fail "the installed grouper groups $example differently from the built one"
  grep -q '"HRG"' "$WORK/$mode.out.jsonl" || fail "$example was grouped without any HRG"
  "$G" group -q --mode "$mode" "$EXAMPLES/$mode.csv" -o "$WORK/$mode.out.csv" 2>"$WORK/$mode.err" ||
    fail "grouping $EXAMPLES/$mode.csv failed"
  [ ! -s "$WORK/$mode.err" ] || { cat "$WORK/$mode.err" >&2; fail "$mode.csv gave warnings"; }
done

for tool in grouper grouper-data; do
  page=$R/usr/share/man/man1/$tool.1.gz
  gzip -dc "$page" | grep -q "^\.TH $(echo "$tool" | tr a-z A-Z) \"1\"" ||
    fail "$page is not a man page of $tool"
  gzip -dc "$page" | grep -q -- "version" || fail "$page does not describe --version"
done

# The completions, driven the way bash drives them.
complete_words() {  # completion file, words of the command line (the last is completed)
  file=$1; shift
  bash -c '
    . /usr/share/bash-completion/bash_completion
    . "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    $(complete -p "$1" | sed "s/.*-F \([^ ]*\) .*/\1/") "$1" "${COMP_WORDS[COMP_CWORD]}" \
      "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' complete "$file" "$@" | sort | tr '\n' ' '
}
if [ -r /usr/share/bash-completion/bash_completion ]; then
  C=$R/usr/share/bash-completion/completions
  [ "$(complete_words "$C/grouper" grouper gr)" = "group " ] || fail "grouper gr<TAB> is not group"
  [ "$(complete_words "$C/grouper" grouper group --mode N)" = "NAC NCC NRD " ] ||
    fail "grouper group --mode N<TAB> is not NAC NCC NRD"
  [ "$(complete_words "$C/grouper" grouper group --output-f)" = "--output-format " ] ||
    fail "grouper group --output-f<TAB> is not --output-format"
  [ "$(complete_words "$C/grouper-data" grouper-data de)" = "decipher " ] ||
    fail "grouper-data de<TAB> is not decipher"
fi

# A host of its own, built against the installed header, loads the installed plug-in.
cat >"$WORK/host.cpp" <<'CPP'
#include <dlfcn.h>
#include <plugin/PluginExports.h>
#include <cstdio>
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  void* library = dlopen(argv[1], RTLD_NOW);
  if (library == nullptr) return 1;
  auto name = reinterpret_cast<decltype(&CS_PluginName)>(dlsym(library, "CS_PluginName"));
  if (name == nullptr) return 1;
  std::puts(name());
  return 0;
}
CPP
c++ -std=c++20 -I"$R/usr/include/K_7091" "$WORK/host.cpp" -o "$WORK/host" -ldl
[ "$("$WORK/host" "$R/usr/lib/$ARCH/libK_7091.so")" = K_7091 ] || fail "a program built against the header cannot use the plug-in"

# The Python package, imported from the unpacked tree by Debian's python3 with no settings,
# loads the plug-in and the sample data of the same tree, and groups as the host does.
if /usr/bin/python3 -c "import pandas" 2>/dev/null; then
  PY=$R/usr/lib/python3/dist-packages
  env -u GROUPER_PLUGIN -u GROUPER_DATA PYTHONPATH="$PY" PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 -c '
import json, sys, k7091
from k7091 import _accelerator
grouper = k7091.Grouper()
print(grouper.plugin_path)
print(grouper.data)
frame = k7091.read_csv(sys.argv[1])
print(grouper.group_frame(frame, "NRD")["HRG"].iloc[0])
requests = [json.loads(line) for line in open(sys.argv[2]) if line.strip()]
answers = grouper.group_many(requests)
print(_accelerator.NATIVE is not None and
      _accelerator.NATIVE.read_answers(b"{}\0", 1) == [{}] and
      answers == [grouper.group(request) for request in requests])
' "$EXAMPLES/nrd.csv" "$EXAMPLES/nrd.jsonl" >"$WORK/python.out" 2>"$WORK/python.err" ||
    { cat "$WORK/python.err" >&2; fail "the installed Python package did not group"; }
  sed -n 1p "$WORK/python.out" | grep -qx "$R/usr/lib/$ARCH/libK_7091.so" ||
    fail "the installed Python package did not load the installed plug-in"
  sed -n 2p "$WORK/python.out" | grep -qx "$R/usr/share/k-7091/data/sample/" ||
    fail "the installed Python package did not find the installed sample data"
  "$G" group -q --mode nrd "$EXAMPLES/nrd.csv" -o "$WORK/nrd.python.csv"
  [ "$(sed -n 3p "$WORK/python.out")" = "$(sed -n '2p' "$WORK/nrd.python.csv" | cut -d, -f3)" ] ||
    fail "the installed Python package grouped the first NRD row differently from the host"
  [ "$(sed -n 4p "$WORK/python.out")" = True ] ||
    fail "the installed Python package did not group many dicts with its native extension"
fi

if [ "${GROUPER_PACKAGE_INSTALL:-0}" = 1 ]; then
  apt-get install --yes "$DEB" >/dev/null
  /usr/bin/grouper check >/dev/null || fail "the installed /usr/bin/grouper check failed"
  /usr/bin/grouper group -q /usr/share/k-7091/examples/nrd.jsonl >/dev/null ||
    fail "the installed /usr/bin/grouper did not group"
  apt-get remove --yes k-7091 >/dev/null
fi
echo "package-test: the package installs, and its files check and group"
