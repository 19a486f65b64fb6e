#!/usr/bin/env bash
# Cross-builds for Windows (MinGW-w64) what orvane-cli and the core's tests link
# and Debian has no Windows build of: TagLib, from Debian's own taglib source
# package, and GoogleTest, from the sources Debian's googletest package puts in
# /usr/src/googletest. zlib is Debian's libz-mingw-w64-dev; CLI11 and
# nlohmann-json are headers, taken from Debian's packages. Everything goes into
# PREFIX (default: build-windows/deps), built once and kept there: a second run
# with the same Debian versions does nothing.
#
# The taglib source comes through a private apt configuration of this script's
# own (a deb-src entry for the system's Debian release, its own lists and
# cache under PREFIX): the system's apt sources are never touched.
#
#   scripts/build-windows-deps.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
prefix=$(realpath -m "${1:-build-windows/deps}")
work="$prefix/.work"
toolchain="$source_dir/cmake/toolchain-mingw64.cmake"
jobs=$(nproc)
mkdir -p "$prefix" "$work"

installed_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }

# --- The header-only libraries: their headers, and a CMake package of ours
# for each that names only them (Debian's own packages point into /usr/include,
# which must never reach the cross compiler).
headers_stamp="$prefix/.headers-$(installed_version libcli11-dev)-$(installed_version nlohmann-json3-dev)-$(installed_version libutfcpp-dev)"
if [[ ! -e $headers_stamp ]]; then
  mkdir -p "$prefix/include" "$prefix/lib/cmake/CLI11" "$prefix/lib/cmake/nlohmann_json"
  rm -rf "$prefix/include/CLI" "$prefix/include/nlohmann"
  cp -r /usr/include/CLI "$prefix/include/CLI"
  cp -r /usr/include/nlohmann "$prefix/include/nlohmann"
  for package in CLI11:CLI11 nlohmann_json:nlohmann_json; do
    name=${package%%:*}
    cat >"$prefix/lib/cmake/$name/${name}Config.cmake" <<CONFIG
# Written by scripts/build-windows-deps.sh: the headers beside this prefix.
get_filename_component(_prefix "\${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET $name::$name)
  add_library($name::$name INTERFACE IMPORTED)
  set_target_properties($name::$name PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "\${_prefix}/include")
endif()
CONFIG
  done
  version=$(installed_version nlohmann-json3-dev)
  version=${version%%-*}
  cat >"$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake" <<CONFIG
set(PACKAGE_VERSION "$version")
if(PACKAGE_FIND_VERSION_MAJOR AND NOT PACKAGE_FIND_VERSION_MAJOR STREQUAL "${version%%.*}")
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
CONFIG
  # Debian's TagLib takes utfcpp (headers only) from Debian's libutfcpp-dev.
  if [[ -d /usr/include/utf8cpp ]]; then
    rm -rf "$prefix/include/utf8cpp"
    cp -r /usr/include/utf8cpp "$prefix/include/utf8cpp"
    for config in /usr/share/cmake/utf8cpp /usr/lib/cmake/utf8cpp; do
      [[ -d $config ]] && { rm -rf "$prefix/lib/cmake/utf8cpp"; cp -r "$config" "$prefix/lib/cmake/utf8cpp"; }
    done
  fi
  touch "$headers_stamp"
fi

# --- GoogleTest, from /usr/src/googletest.
gtest_stamp="$prefix/.googletest-$(installed_version googletest)"
if [[ ! -e $gtest_stamp ]]; then
  echo "build-windows-deps.sh: building GoogleTest for Windows"
  rm -rf "$work/googletest"
  cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_CXX_STANDARD=17 >"$work/googletest.log"
  cmake --build "$work/googletest" -j "$jobs" >>"$work/googletest.log"
  cmake --install "$work/googletest" >>"$work/googletest.log"
  touch "$gtest_stamp"
fi

# --- TagLib, from Debian's taglib source package of this release.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
taglib_version=$(installed_version libtag1-dev)
[[ -n $taglib_version ]] || taglib_version=$(installed_version libtag-dev)
taglib_stamp="$prefix/.taglib-$codename-$taglib_version"
if [[ ! -e $taglib_stamp ]]; then
  echo "build-windows-deps.sh: fetching Debian's taglib source ($codename) and building it for Windows"
  # The Debian mirror the system uses, for its deb-src entry.
  mirror=$(grep -hoE '(https?://[^ ]+/debian)/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1 | tr -d ' ' || true)
  mirror=${mirror%/}
  [[ -n $mirror ]] || mirror=http://deb.debian.org/debian
  apt_dir="$work/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  apt=(apt-get -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/none"
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o Debug::NoLocking=1
    -o APT::Sandbox::User="$(id -un)")
  # This release's source first; where a mirror does not carry it, Debian 12's
  # (TagLib 1.13), whose API the program sticks to as well.
  fetched=""
  for suite in "$codename" bookworm; do
    [[ -z $fetched ]] || break
    echo "deb-src $mirror $suite main" >"$apt_dir/sources.list"
    rm -rf "$work/taglib-source" && mkdir -p "$work/taglib-source"
    if "${apt[@]}" -qq update && (cd "$work/taglib-source" && "${apt[@]}" -qq source --download-only taglib); then
      fetched=$suite
    elif [[ $suite != bookworm ]]; then
      echo "build-windows-deps.sh: the mirror has no taglib source for $suite; trying bookworm's" >&2
    fi
  done
  [[ -n $fetched ]] || { echo "build-windows-deps.sh: no taglib source could be fetched from $mirror" >&2; exit 1; }
  (cd "$work/taglib-source" && dpkg-source -x taglib_*.dsc src >/dev/null)
  rm -rf "$work/taglib"
  cmake -S "$work/taglib-source/src" -B "$work/taglib" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DORVANE_WINDOWS_DEPS="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DBUILD_EXAMPLES=OFF -DBUILD_BINDINGS=OFF -DWITH_ZLIB=ON \
    -DZLIB_USE_STATIC_LIBS=ON -DCMAKE_CXX_FLAGS="-I$prefix/include/utf8cpp" >"$work/taglib.log"
  cmake --build "$work/taglib" -j "$jobs" >>"$work/taglib.log"
  cmake --install "$work/taglib" >>"$work/taglib.log"
  # A static TagLib: its users must not ask for its symbols from a DLL.
  sed -i -e '/^Cflags:/{/TAGLIB_STATIC/!s/$/ -DTAGLIB_STATIC/}' "$prefix/lib/pkgconfig/taglib.pc"
  touch "$taglib_stamp"
fi
echo "build-windows-deps.sh: dependencies ready in $prefix"
