# Licence texts of what the Windows and web builds link in or ship, taken from this machine
# only (sourced by scripts/windows and scripts/web, which set $here and die()). A text is named
# by a spec:
#   project            the project's LICENSE
#   source:<package>   debian/copyright of a Debian source package that scripts/third-party
#                      built, read from the source package it keeps (the .debian.tar.*)
#   doc:<package>      the copyright file Debian installed with a package the build takes as
#                      it is (/usr/share/doc/<package>/copyright)
#   file:<path>        a file of the repository (packaging/licences/)

qv_licence_text() {  # qv_licence_text <spec>: prints the text
  local spec="$1" pkg version dir tarball
  case "$spec" in
    project) cat "$here/LICENSE" ;;
    file:*) cat "$here/${spec#file:}" ;;
    doc:*) cat "/usr/share/doc/${spec#doc:}/copyright" ;;
    source:*)
      pkg="${spec#source:}"
      version="$(awk -v p="$pkg" '$1 == p {print $2}' "$here/cmake/third-party.versions")"
      [ -n "$version" ] || { echo "no pinned version of $pkg in cmake/third-party.versions" >&2; return 1; }
      dir="${QV_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvendalix}/source-packages/${pkg}_$version"
      tarball="$(ls "$dir"/*.debian.tar.* 2>/dev/null | head -n 1)"
      [ -n "$tarball" ] || { echo "no source package of $pkg $version in $dir (scripts/third-party fetches it)" >&2; return 1; }
      tar -xOf "$tarball" debian/copyright ;;
    *) echo "unknown licence spec $spec" >&2; return 1 ;;
  esac
}

# qv_licences_folder <folder> <name>=<spec>...: one <name>.txt per text.
qv_licences_folder() {
  local out="$1" pair; shift
  mkdir -p "$out"
  for pair in "$@"; do
    qv_licence_text "${pair#*=}" >"$out/${pair%%=*}.txt" && [ -s "$out/${pair%%=*}.txt" ] ||
      die "the licence text of ${pair%%=*} (${pair#*=}) is missing"
  done
}

# qv_licences_file <file> <title> <name>=<spec>...: every text in one file, each under its name.
qv_licences_file() {
  local out="$1" title="$2" pair text; shift 2
  {
    echo "$title"
    echo
    for pair in "$@"; do echo "  ${pair%%=*}"; done
  } >"$out"
  for pair in "$@"; do
    text="$(qv_licence_text "${pair#*=}")" && [ -n "$text" ] || die "the licence text of ${pair%%=*} (${pair#*=}) is missing"
    printf '\n\n%s\n%s\n\n%s\n' "${pair%%=*}" "$(printf '%s' "${pair%%=*}" | tr -c '\n' '=')" "$text" >>"$out"
  done
}
