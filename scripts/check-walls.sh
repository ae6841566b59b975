#!/usr/bin/env bash
# The walls between the folders, told from the sources alone (no build needed). Fails, naming the
# file and line, when
#   - a source or header includes a header of a folder that its own folder may not include: the
#     rules, and the few arrows known to run the wrong way, are in walls.rules beside this script;
#   - a file outside platform/ and bench/ includes Qt (<QWidget>, <QtCore/qstring.h>, <qstring.h>)
#     or a private header of the platform, by whatever path (<tzwin/private/...>, "../../platform/..");
#   - a public header of the platform (platform/*/include/...) includes Qt, includes a private
#     header or names a Qt type (QWidget, QImage, Qt::...);
#   - a CMake file outside platform/ and bench/ links Qt (Qt6::Widgets, Qt::Widgets,
#     ${Qt6Widgets_LIBRARIES}, -lQt6Widgets) or tzplatformprivate.
# An include is found as the compiler would find it: beside the including file first, then among the
# tree's headers by the path written (a header under an include/ folder by its path below it); a
# header found nowhere in the tree is Qt's when it is named like Qt's, one of the generated message
# classes (tzproto) when it is <name>.pb.h of include/protocol/<name>.proto, and otherwise a system or
# third-party header, which these walls leave alone.
#
# Usage: check-walls.sh [TREE]   TREE defaults to the checkout this script lives in.
set -euo pipefail
set -f  # no globbing: rule lines hold "*", and paths are split on spaces
here="$(cd "$(dirname "$0")" && pwd)"
rules_file="$here/walls.rules"
cd "${1:-$here/..}"

# Tracked files and new ones not ignored (build folders are), or every file outside a git checkout.
list_files() {
  if git rev-parse --is-inside-work-tree > /dev/null 2>&1 &&
    [[ "$(git rev-parse --show-toplevel)" == "$PWD" ]]; then
    git ls-files --cached --others --exclude-standard
  else
    find . -type f -not -path './.git/*' -not -path './build*' | sed 's|^\./||'
  fi
}

failures=0
fail() {  # file, line, what is wrong
  echo "check-walls: $1:$2: $3" >&2
  failures=$((failures + 1))
}

# --- The rules ------------------------------------------------------------------------------------
declare -A may=()          # area -> " area area ... " it may include
declare -A tests_may=()    # area prefix -> what its tests may include besides
declare -A groups=()       # @name -> areas
declare -A exceptions=()   # "file|header" -> arrow name
declare -A exception_used=()
areas=()
expand() {  # words -> areas, groups replaced by their members
  local w out=""
  for w in "$@"; do
    if [[ "$w" == @* ]]; then
      [[ -n "${groups[$w]+x}" ]] || { echo "check-walls: $rules_file: unknown group $w" >&2; exit 2; }
      out+=" ${groups[$w]}"
    else
      out+=" $w"
    fi
  done
  echo "$out "
}
arrow=""
while IFS= read -r line || [[ -n "$line" ]]; do
  line="${line%%#*}"
  [[ "$line" =~ ^[[:space:]]*$ ]] && continue
  if [[ "$line" =~ ^group[[:space:]]+(@[A-Za-z0-9_-]+):(.*)$ ]]; then
    # shellcheck disable=SC2086
    groups["${BASH_REMATCH[1]}"]="$(expand ${BASH_REMATCH[2]})"
  elif [[ "$line" =~ ^tests[[:space:]]+([^:[:space:]]+):(.*)$ ]]; then
    # shellcheck disable=SC2086
    tests_may["${BASH_REMATCH[1]}"]="$(expand ${BASH_REMATCH[2]})"
  elif [[ "$line" =~ ^arrow[[:space:]]+(.+[^[:space:]])[[:space:]]*$ ]]; then
    arrow="${BASH_REMATCH[1]}"
  elif [[ "$line" =~ ^except[[:space:]]+([^[:space:]]+)[[:space:]]*-\>[[:space:]]*([^[:space:]]+)[[:space:]]*$ ]]; then
    [[ -n "$arrow" ]] || { echo "check-walls: $rules_file: an exception before any arrow" >&2; exit 2; }
    exceptions["${BASH_REMATCH[1]}|${BASH_REMATCH[2]}"]="$arrow"
  elif [[ "$line" =~ ^([^:[:space:]]+):(.*)$ ]]; then
    areas+=("${BASH_REMATCH[1]}")
    # shellcheck disable=SC2086
    may["${BASH_REMATCH[1]}"]="$(expand ${BASH_REMATCH[2]})"
  else
    echo "check-walls: $rules_file: cannot read: $line" >&2
    exit 2
  fi
done < "$rules_file"

declare -A area_cache=()
area_of() {  # path -> area (the longest area that holds it), "" when none
  local p="$1" d best=""
  d="${p%/*}"
  [[ "$d" == "$p" ]] && d=""
  if [[ -n "${area_cache[$d]+x}" ]]; then
    area="${area_cache[$d]}"
    return
  fi
  local a
  for a in "${areas[@]}"; do
    if [[ "$d" == "$a" || "$d" == "$a"/* ]] && ((${#a} > ${#best})); then best="$a"; fi
  done
  area_cache[$d]="$best"
  area="$best"
}
is_test() { [[ "/$1" == */tests/* ]]; }

# --- The tree -------------------------------------------------------------------------------------
declare -A is_file=()
declare -A by_name=()   # header file name -> the headers of that name
declare -A proto=()     # stems of include/protocol/*.proto
sources=()
cmake_files=()
while IFS= read -r file; do
  [[ -f "$file" ]] || continue
  is_file["$file"]=1
  case "$file" in
    *.h | *.hpp | *.hh | *.inl)
      sources+=("$file")
      name="${file##*/}"
      by_name["$name"]+="$file "
      ;;
    *.c | *.cc | *.cpp | *.cxx) sources+=("$file") ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake) cmake_files+=("$file") ;;
    include/protocol/*.proto)
      stem="${file##*/}"
      proto["${stem%.proto}"]=1
      ;;
  esac
done < <(list_files)

normalize() {  # a/b/../c/./d -> a/c/d
  local IFS=/ part out=()
  # shellcheck disable=SC2206
  local parts=($1)
  for part in "${parts[@]}"; do
    case "$part" in
      "" | .) ;;
      ..) ((${#out[@]} > 0)) && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  normalized="${out[*]}"
}

qt_name='^(qt[56]?/)?(Qt[A-Za-z0-9]+/)*(private/)?(Q[A-Z][A-Za-z0-9_]*|Qt[A-Za-z0-9]*|q[a-z0-9_]+\.h)$'
qt_type='\bQ[A-Z][A-Za-z]+\b|\bQt::'

# The headers an include names, from a file in folder $dir: sets $found (paths), or $virtual (qt,
# tzproto) when the tree has none.
declare -A found_cache=()
resolve() {  # dir, quote, path
  local dir="$1" quote="$2" path="$3" key="$1|$2|$3"
  virtual=""
  if [[ -n "${found_cache[$key]+x}" ]]; then
    found="${found_cache[$key]}"
    if [[ "$found" == virtual:* ]]; then
      virtual="${found#virtual:}"
      found=""
    fi
    return
  fi
  found=""
  if [[ "$quote" == '"' ]]; then
    normalize "$dir/$path"
    [[ -n "${is_file[$normalized]+x}" ]] && found="$normalized"
  fi
  if [[ -z "$found" ]]; then
    local written="$path" h rel
    while [[ "$written" == ./* || "$written" == ../* ]]; do written="${written#*/}"; done
    for h in ${by_name[${path##*/}]:-}; do
      if [[ "$h" == */include/* || "$h" == include/* ]]; then
        rel="${h##*include/}"
        if [[ "$written" == "$rel" ]] || [[ "$h" == */"$written" && ${#written} -gt ${#rel} ]]; then
          found+="$h "
        fi
      elif [[ "$h" == "$written" || "$h" == */"$written" ]]; then
        found+="$h "
      fi
    done
  fi
  if [[ -z "$found" ]]; then
    local stem="${path##*/}"
    if [[ "$path" =~ $qt_name && "$stem" != quadmath* ]]; then
      virtual=qt
    elif [[ "$stem" == *.pb.h && -n "${proto[${stem%.pb.h}]+x}" ]]; then
      virtual=tzproto
    fi
    found_cache[$key]="virtual:$virtual"
  else
    found_cache[$key]="$found"
  fi
}

# May a file of $from_area (a test file when $from_test) include a header of $to_area?
allowed() {  # from_area, from_test, to_area, to_test
  local from="$1" from_test="$2" to="$3" to_test="$4" list prefix
  list="${may[$from]}"
  [[ "$list" == *" * "* ]] && return 0
  if [[ -n "$from_test" ]]; then
    for prefix in "${!tests_may[@]}"; do
      if [[ "$prefix" == "*" || "$from" == "$prefix" || "$from" == "$prefix"/* ]]; then
        list+="${tests_may[$prefix]}"
      fi
    done
  elif [[ -n "$to_test" ]]; then
    return 1  # the tests' helpers are for tests
  fi
  [[ "$to" == "$from" || "$list" == *" $to "* ]]
}

# --- Includes -------------------------------------------------------------------------------------
for file in "${sources[@]}"; do
  area_of "$file"
  [[ -n "$area" ]] || fail "$file" 1 "no wall rule covers this folder (add it to scripts/walls.rules)"
done

include_re='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
while IFS= read -r hit; do
  [[ "$hit" =~ $include_re ]] || continue
  file="${BASH_REMATCH[1]}" line="${BASH_REMATCH[2]}" quote="${BASH_REMATCH[3]}" path="${BASH_REMATCH[4]}"
  area_of "$file"
  from="$area"
  [[ -n "$from" ]] || continue
  from_test=""
  is_test "$file" && from_test=1
  dir="${file%/*}"
  [[ "$dir" == "$file" ]] && dir="."
  resolve "$dir" "$quote" "$path"

  in_platform=""
  [[ "$file" == platform/* || "$file" == bench/* ]] && in_platform=1
  public_header=""
  [[ "$file" == platform/*/include/* && "$file" != platform/*/private/* ]] && public_header=1

  if [[ -n "$virtual" ]]; then
    if [[ "$virtual" == qt && -n "$public_header" ]]; then
      fail "$file" "$line" "a public header of the platform includes Qt ($path)"
    elif [[ "$virtual" == qt && -z "$in_platform" ]]; then
      fail "$file" "$line" "Qt is included outside platform/ ($path)"
    elif ! allowed "$from" "$from_test" "$virtual" ""; then
      fail "$file" "$line" "$from may not include $virtual ($path)"
    fi
    continue
  fi
  [[ -n "$found" ]] || continue

  ok=""
  first=""
  for target in $found; do
    area_of "$target"
    to="$area"
    [[ -n "$first" ]] || first="$target"
    if [[ "$target" == platform/*/private/* ]]; then
      if [[ -z "$in_platform" ]]; then
        first="$target"
        why="a private header of the platform is included outside platform/"
        continue
      fi
      if [[ -n "$public_header" ]]; then
        first="$target"
        why="a public header of the platform includes a private one"
        continue
      fi
    fi
    to_test=""
    is_test "$target" && to_test=1
    if allowed "$from" "$from_test" "$to" "$to_test"; then
      ok=1
      break
    fi
    key="$file|${target##*/}"
    if [[ -n "${exceptions[$key]+x}" ]]; then
      exception_used[$key]=1
      ok=1
      break
    fi
    if [[ -n "$to_test" && -z "$from_test" ]] && allowed "$from" 1 "$to" ""; then
      why="$from includes a helper of the tests of $to"
    else
      why="$from may not include $to"
    fi
  done
  [[ -n "$ok" ]] || fail "$file" "$line" "$why (${first})"
done < <(((${#sources[@]} > 0)) && printf '%s\0' "${sources[@]}" | xargs -0 grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' || true)

# --- Qt names in the platform's public headers ----------------------------------------------------
for file in "${sources[@]}"; do
  case "$file" in
    platform/*/private/*) ;;
    platform/*/include/*)
      while IFS= read -r hit; do
        [[ -n "$hit" ]] && fail "$file" "${hit%%:*}" "a public header of the platform names a Qt type"
      done < <(grep -nP "$qt_type" "$file" | grep -vE '^[0-9]+:[[:space:]]*#[[:space:]]*include' || true)
      ;;
  esac
done

# --- Qt in CMake files ----------------------------------------------------------------------------
qt_link='\bQt[0-9]*::|\$\{Qt[0-9]*[A-Za-z]*_LIBRARIES\}|-lQt[0-9]*[A-Z]|\btzplatformprivate\b'
for file in "${cmake_files[@]}"; do
  case "$file" in
    platform/* | bench/*) continue ;;
  esac
  while IFS= read -r hit; do
    [[ -n "$hit" ]] && fail "$file" "${hit%%:*}" "Qt is linked outside platform/"
  done < <(sed 's/#.*//' "$file" | grep -nE "$qt_link" || true)
done

# Exceptions that no longer match anything: the arrow was mended, so the line can go.
for key in "${!exceptions[@]}"; do
  if [[ -z "${exception_used[$key]+x}" && -n "${is_file[${key%%|*}]+x}" ]]; then
    echo "check-walls: note: the exception ${key%%|*} -> ${key#*|} (${exceptions[$key]}) is no longer needed" >&2
  fi
done

if ((failures > 0)); then
  echo "check-walls: $failures place(s) cross the walls" >&2
  exit 1
fi
echo "check-walls: every include and link keeps to the walls"
