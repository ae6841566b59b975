#!/usr/bin/env bash
# Qt stays inside platform/ (and bench/, which compares against Qt on purpose). Fails, naming the
# file and line, when
#   - a source or header outside platform/ and bench/ includes a Qt header (<Q...>, <Qt...>) or a
#     private header of the platform (<tzwin/private/...>);
#   - a CMake file outside platform/ and bench/ links a Qt6:: target or tzplatformprivate;
#   - a public header of the platform (platform/*/include/...) includes a Qt header or names a Qt
#     type (QWidget, QImage, Qt::...).
set -euo pipefail
cd "$(dirname "$0")/.."


qt_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Z]|Qt[A-Z/])'
private_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]tzwin/private/'
qt_name='\bQ[A-Z][A-Za-z]+\b|\bQt::'
qt_link='Qt6::|\btzplatformprivate\b'

# Tracked files and new ones not ignored (build folders are), or every file outside a git checkout.
list_files() {
  if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -type f -not -path './.git/*' -not -path './build*' | sed 's|^\./||'
  fi
}

failures=0
report() {  # file, grep -n output, what is wrong
  local line
  while IFS= read -r line; do
    echo "check-walls: $1:${line%%:*}: $3" >&2
    failures=$((failures + 1))
  done <<< "$2"
}

while IFS= read -r file; do
  [[ -f "$file" ]] || continue
  case "$file" in
    platform/*/private/*) ;;
    platform/*/include/*)
      if hits=$(grep -nE "$qt_include" "$file"); then
        report "$file" "$hits" "a public header of the platform includes Qt"
      elif hits=$(grep -nP "$qt_name" "$file"); then
        report "$file" "$hits" "a public header of the platform names a Qt type"
      fi
      ;;
    platform/* | bench/*) ;;
    *.h | *.hpp | *.hh | *.c | *.cc | *.cpp | *.cxx | *.inl)
      if hits=$(grep -nE "$qt_include" "$file"); then
        report "$file" "$hits" "Qt is included outside platform/"
      fi
      if hits=$(grep -nE "$private_include" "$file"); then
        report "$file" "$hits" "a private header of the platform is included outside platform/"
      fi
      ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake)
      if hits=$(grep -nE "$qt_link" "$file" | grep -vE '^[0-9]+:[[:space:]]*#'); then
        report "$file" "$hits" "Qt is linked outside platform/"
      fi
      ;;
  esac
done < <(list_files)

if ((failures > 0)); then
  echo "check-walls: $failures place(s) reach Qt past the platform's walls" >&2
  exit 1
fi
echo "check-walls: Qt stays inside platform/"
