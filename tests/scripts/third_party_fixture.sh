# Sourced by the tests of scripts/third-party: a copy of the script with a toolchain for this
# machine's own cc, and a stand-in Debian source package put into a cache folder in the form the
# script keeps what apt-get downloaded, so nothing is fetched. The tests define fail().

# qv_third_party_project PROJECT SOURCE_DIR [TOOLCHAIN LINE...]: PROJECT gets a copy of
# SOURCE_DIR's scripts/third-party, the version "probe 1.0" and the toolchain "host", with the
# extra lines given.
qv_third_party_project() {
  local project="$1" source_dir="$2" tool
  shift 2
  for tool in cc cmake ninja dpkg-source; do
    command -v "$tool" >/dev/null || fail "$tool is missing, so the script cannot be run here"
  done
  mkdir -p "$project/scripts/third-party.d" "$project/cmake"
  cp "$source_dir/scripts/third-party" "$project/scripts/"
  echo "probe 1.0" >"$project/cmake/third-party.versions"
  { printf '%s\n' "tp_target=host" "tp_hashed_files=()" "tp_cmake=(cmake)" "tp_check() { :; }" \
      'tp_compiler_version() { echo "cc-test1"; }' "$@"; } >"$project/scripts/third-party.d/toolchain-host"
}

# qv_cache_source_package CACHE NAME VERSION FOLDER: FOLDER's files become NAME's source package
# (format "3.0 (native)") in CACHE/source-packages/NAME_VERSION/.
qv_cache_source_package() {
  local cache="$1" name="$2" version="$3" folder="$4" stage
  stage=$(mktemp -d)
  cp -r "$folder" "$stage/$name-$version"
  mkdir -p "$stage/$name-$version/debian/source"
  echo "3.0 (native)" >"$stage/$name-$version/debian/source/format"
  printf 'Source: %s\nMaintainer: Test <test@example.org>\n\nPackage: %s\nArchitecture: any\nDescription: stand-in\n stand-in\n' \
    "$name" "$name" >"$stage/$name-$version/debian/control"
  printf '%s (%s) unstable; urgency=low\n\n  * Stand-in.\n\n -- Test <test@example.org>  Thu, 01 Jan 2026 00:00:00 +0000\n' \
    "$name" "$version" >"$stage/$name-$version/debian/changelog"
  (cd "$stage" && dpkg-source -b "$name-$version" >/dev/null 2>&1) || { rm -rf "$stage"; return 1; }
  mkdir -p "$cache/source-packages/${name}_$version"
  cp "$stage/${name}_$version".* "$cache/source-packages/${name}_$version/"
  rm -rf "$stage"
}
