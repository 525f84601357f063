# Sourced by the tests of scripts/third-party: puts a stand-in Debian source package into a
# cache folder, in the form the script keeps what apt-get downloaded, so nothing is fetched.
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
