#!/usr/bin/env bash
# Usage: check-deb.sh BUILD_DIR [CPACK]
#
# Builds the Debian package of the build in BUILD_DIR (already built) into a
# temporary folder, unpacks it into a throwaway root and checks what a user
# gets from `apt-get install ./orvane_*.deb`: the programs, their help, icons,
# desktop entry, metainfo and manual page in place, orvane-cli running from
# there, and Depends naming the package of every library the programs link.
# Writes nothing outside the temporary folder, which it removes.
set -euo pipefail

build=$(cd "$1" && pwd)
cpack=${2:-cpack}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

missing=()
for tool in "$cpack" dpkg dpkg-deb dpkg-query dpkg-shlibdeps objdump ldd gzip desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]} > 0)); then
  echo "SKIPPED: not installed: ${missing[*]} (scripts/install-deps.sh installs them)"
  exit 77
fi
if [[ ! -f $build/CPackConfig.cmake ]]; then
  echo "FAIL: $build has no CPackConfig.cmake; is it a configured build folder?"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The installed packages that hold a file matching PATTERN, one a line.
packages_holding() {
  dpkg-query -S "$1" 2>/dev/null | sed 's|: /.*||' | tr ',' '\n' | sed 's/:.*//; s/^ *//' | sort -u
}

# Whether the package's Depends names one of the given packages, or a package
# that depends on one of them itself: Debian's shlibs name libtag1v5, which
# brings libtag1v5-vanilla, the package that holds the library. (No grep -q
# after a pipe: leaving early, it can kill the writer with SIGPIPE, and pipefail
# then fails a match.)
depends_on_one_of() {
  local owner name
  for owner in "$@"; do
    printf '%s\n' "${depended[@]}" | grep -xF -- "$owner" >/dev/null && return 0
  done
  for name in "${depended[@]}"; do
    for owner in "$@"; do
      dpkg-query -W -f='${Depends}\n' "$name" 2>/dev/null | tr ',|' '\n\n' |
        sed -E 's/\(.*\)//; s/:.*//; s/^ +//; s/ +$//' | grep -xF -- "$owner" >/dev/null && return 0
    done
  done
  return 1
}

# cpack installs the build into its own staging folder below -B.
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB failed"
  exit 1
fi
mapfile -t debs < <(find "$work/out" -maxdepth 1 -name '*.deb')
if ((${#debs[@]} != 1)); then
  cat "$work/cpack.log"
  echo "FAIL: expected one .deb from cpack, found ${#debs[@]}"
  exit 1
fi
deb=${debs[0]}

# The package's name and fields.
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "orvane_${version}_${arch}.deb" ]] ||
  fail "the package is named $(basename "$deb"), not orvane_${version}_${arch}.deb"
[[ $(dpkg-deb -f "$deb" Package) == orvane ]] || fail "Package is not orvane"
[[ $(dpkg-deb -f "$deb" Architecture) == "$arch" ]] || fail "Architecture is not $arch"
[[ $(dpkg-deb -f "$deb" Section) == sound ]] || fail "Section is not sound"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "no Maintainer"
[[ -n $(dpkg-deb -f "$deb" Description) ]] || fail "no Description"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -qE '(^|[ ,|])libqt6[a-z0-9]*6( |,|$)' <<<"$depends" || fail "Depends names no libqt6 package"
# The window needs a face to draw its captions with; the faces of the layout's
# widths are recommended.
grep -qE '(^|[ ,|])fonts-dejavu-core( |,|$)' <<<"$depends" || fail "Depends names no font package"
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
for font in fonts-dejavu-extra fonts-liberation; do
  grep -qE "(^|[ ,|])$font( |,|\$)" <<<"$recommends" || fail "Recommends does not name $font"
done
mapfile -t depended < <(tr ',|' '\n\n' <<<"$depends" | sed -E 's/\(.*\)//; s/:.*//; s/^ +//; s/ +$//' | grep .)

# Everything lies below /usr, where a package belongs.
while read -r path; do
  [[ $path == ./ || $path == ./usr/* ]] || fail "the package holds $path, outside /usr"
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)

root=$work/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr

expected=(
  bin/orvane
  bin/orvane-cli
  share/orvane/Help/Orvane.hlp
  share/applications/org.orvane.Orvane.desktop
  share/metainfo/org.orvane.Orvane.metainfo.xml
  share/icons/hicolor/scalable/apps/orvane.svg
  share/man/man1/orvane.1.gz
  share/man/man1/orvane-cli.1.gz
  share/doc/orvane/copyright
)
for size in 16 32 48 64 128; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/orvane.png")
done
for file in "${expected[@]}"; do
  [[ -f $usr/$file ]] || fail "the package does not install /usr/$file"
done
for program in orvane orvane-cli; do
  [[ -x $usr/bin/$program ]] || fail "/usr/bin/$program is not executable"
done

# Each PNG is as large as the folder it is in says (width and height are the
# two big-endian numbers at bytes 16 to 23 of a PNG).
for size in 16 32 48 64 128; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/orvane.png
  [[ -f $png ]] || continue
  read -r -a header < <(od -An -tu1 -j16 -N8 "$png")
  width=$(((header[0] << 24) | (header[1] << 16) | (header[2] << 8) | header[3]))
  height=$(((header[4] << 24) | (header[5] << 16) | (header[6] << 8) | header[7]))
  ((width == size && height == size)) || fail "the ${size}x${size} icon is ${width}x${height}"
done

# The window finds its help at ../share/orvane/Help from its own folder.
[[ -f $usr/bin/../share/orvane/Help/Orvane.hlp ]] || fail "the window would not find its help"
cmp -s "$usr/share/orvane/Help/Orvane.hlp" "$source_dir/Help/Orvane.hlp" ||
  fail "the installed help differs from Help/Orvane.hlp"

# The manual pages are the ones the build made from packaging/*.1.in,
# compressed, and name the package's version.
for page in orvane.1 orvane-cli.1; do
  [[ -f $usr/share/man/man1/$page.gz ]] || continue
  gzip -dc "$usr/share/man/man1/$page.gz" | cmp -s - "$build/packaging/$page" ||
    fail "the installed manual page $page differs from the one the build made"
  page_version=$(gzip -dc "$usr/share/man/man1/$page.gz" | sed -n 's/^\.TH [^"]*"Orvane \([^"]*\)".*/\1/p')
  [[ $page_version == "$version" ]] || fail "the manual page $page says version '$page_version', the package $version"
done

# The desktop entry and metainfo as installed, and what they point at.
desktop=$usr/share/applications/org.orvane.Orvane.desktop
metainfo=$usr/share/metainfo/org.orvane.Orvane.metainfo.xml
if [[ -f $desktop ]]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the installed desktop entry"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [[ -x $usr/bin/$exec_program ]] || fail "the desktop entry runs '$exec_program', which the package does not install"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [[ -f $usr/share/icons/hicolor/scalable/apps/$icon.svg ]] ||
    fail "the desktop entry's icon '$icon' is not installed in the hicolor theme"
fi
if [[ -f $metainfo ]]; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the installed metainfo"
  metainfo_version=$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo" | head -n 1)
  [[ $metainfo_version == "$version" ]] ||
    fail "the metainfo's newest release is '$metainfo_version', the package $version"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [[ -f $usr/share/applications/$launchable ]] ||
    fail "the metainfo launches '$launchable', which the package does not install"
fi

# orvane-cli runs from the throwaway root.
if [[ -x $usr/bin/orvane-cli ]]; then
  cli_version=$("$usr/bin/orvane-cli" --version) || fail "orvane-cli --version failed"
  echo "$cli_version"
  [[ $cli_version =~ ^orvane-cli\ ([0-9.]+)$ ]] || fail "orvane-cli --version printed '$cli_version'"
  [[ $version == "${BASH_REMATCH[1]:-none}" ]] ||
    fail "the package is of version $version, orvane-cli says ${BASH_REMATCH[1]:-none}"
  "$usr/bin/orvane-cli" genres >"$work/genres" || fail "orvane-cli genres failed"
  lines=$(wc -l <"$work/genres")
  ((lines == 148)) || fail "orvane-cli genres printed $lines lines, not 148"
  [[ $(head -n 1 "$work/genres") == $'0\tBlues' ]] || fail "orvane-cli genres does not begin with 0<TAB>Blues"
fi

# Every library the programs link is found, and comes from a package that
# Depends names, so apt-get brings it onto a machine that lacks it.
for program in orvane orvane-cli; do
  binary=$usr/bin/$program
  [[ -f $binary ]] || continue
  if ldd "$binary" | grep 'not found' >/dev/null; then
    ldd "$binary"
    fail "$program needs a library that is not found"
  fi
  while read -r library; do
    mapfile -t owners < <(packages_holding "*/$library")
    if ((${#owners[@]} == 0)); then
      fail "$program links $library, which no installed package provides"
      continue
    fi
    depends_on_one_of "${owners[@]}" ||
      fail "$program links $library (package ${owners[*]}), which Depends does not name"
  done < <(objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }')
done

# Qt loads its platform plugin at run time, so no program links it; without the
# X11 one the window cannot open on a desktop.
mapfile -t owners < <(packages_holding '*/qt6/plugins/platforms/libqxcb.so')
if ((${#owners[@]} == 0)); then
  fail "no installed package holds Qt 6's X11 platform plugin (libqxcb.so)"
else
  depends_on_one_of "${owners[@]}" ||
    fail "Qt's X11 platform plugin comes with ${owners[*]}, which Depends does not name"
fi

if ((failures > 0)); then
  echo "$failures problem(s) with $(basename "$deb")"
  exit 1
fi
echo "$(basename "$deb"): ${#expected[@]} files in place, orvane-cli runs, Depends complete"
