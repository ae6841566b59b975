#!/usr/bin/env bash
# check-walls.sh against small trees of its own: a tree that keeps to the walls passes, and each
# planted crossing fails, naming its file, line and wall.
set -euo pipefail
scripts="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The check runs as a copy beside a copy of the rules, with an arrow of the test's own: the cases
# that cross a known arrow do not depend on an arrow the tree still has.
mkdir -p "$work/scripts"
cp "$scripts/check-walls.sh" "$scripts/walls.rules" "$work/scripts/"
printf '\n%s\n%s\n' 'arrow trader->trade: planted by the test' \
  'except tzui/trader/CTrader.cpp -> CTradeTaskMgr.h' >> "$work/scripts/walls.rules"
check="$work/scripts/check-walls.sh"

# A tree with one file or two in the folders the cases cross, each include keeping to the walls.
plant() {  # file, line...
  mkdir -p "$(dirname "$1")"
  local f="$1"
  shift
  printf '%s\n' "$@" >> "$f"
}
make_tree() {
  mkdir -p "$1"
  cd "$1"
  plant include/protocol/base.proto 'syntax = "proto3";'
  plant platform/base/include/tzbase/Windows.h '#pragma once'
  plant platform/ui/include/tzwin/Afx.h '#include <tzbase/Windows.h>' 'class CWnd;'
  plant platform/ui/private/include/tzwin/private/QtPaint.h '#include <QImage>'
  plant platform/ui/CWnd.cpp '#include <QWidget>' '#include <tzwin/private/QtPaint.h>' '#include <tzwin/Afx.h>'
  plant platform/ui/CMakeLists.txt 'target_link_libraries(tzplatform PRIVATE Qt6::Widgets tzplatformprivate)'
  plant tzcore/TzCfg.h '#include <tzbase/Windows.h>' '#include <string>'
  plant tzwidgets/CGridCtrl.h '#include <tzwin/Afx.h>' '#include "TzCfg.h"'
  plant tzwidgets/CMakeLists.txt 'target_link_libraries(tzwidgets PUBLIC tzcore tzplatform)'
  plant tzui/chart/CDrawEngine.cpp '#include "base.pb.h"' '#include "CGridCtrl.h"'
  plant tzui/trade/TradeSkin.h '#pragma once'
  plant tzui/trade/CTradeTaskMgr.h '#pragma once'
  plant tzui/trade/CTradeSysWnd.h '#include "CTrader.h"' '#include "TradeSkin.h"'
  plant tzui/trader/CTrader.h '#pragma once'
  plant tzui/trader/CTrader.cpp '#include "CTrader.h"' '#include "CTradeTaskMgr.h"'
  plant tzui/trader/tests/TraderFakes.h '#include "CTrader.h"'
  plant tzui/trade/tests/TradeWndTest.cpp '#include "TraderFakes.h"' '#include "CTradeSysWnd.h"'
  plant bench/GridBench.cpp '#include <QTableView>' '#include <tzwin/private/QtPaint.h>' '#include "CGridCtrl.h"'
  cd - > /dev/null
}

failed=0
expect() {  # what, wanted exit code, wanted text in the output, tree
  local out rc=0
  out="$(bash "$check" "$4" 2>&1)" || rc=$?
  if [[ "$rc" != "$2" || "$out" != *"$3"* ]]; then
    echo "FAIL: $1: exit code $rc (wanted $2), output:" >&2
    echo "$out" | sed 's/^/    /' >&2
    echo "  wanted: $3" >&2
    failed=$((failed + 1))
  else
    echo "ok: $1"
  fi
}

make_tree "$work/clean"
expect "a tree that keeps to the walls" 0 "every include and link keeps to the walls" "$work/clean"

make_tree "$work/mended"
sed -i '/CTradeTaskMgr/d' "$work/mended/tzui/trader/CTrader.cpp"
expect "a known arrow, mended" 0 "tzui/trader/CTrader.cpp -> CTradeTaskMgr.h (trader->trade" "$work/mended"

# what | file | the line planted at its end | the failure it must print
cases=(
  "Qt by class name|tzcore/Bad.cpp|#include <QString>|tzcore/Bad.cpp:1: Qt is included outside platform/"
  "Qt by lower-case header|tzwidgets/Bad.cpp|#include <qstring.h>|tzwidgets/Bad.cpp:1: Qt is included outside platform/"
  "Qt by module path|tzui/chart/Bad.cpp|#  include <QtGui/qimage.h>|tzui/chart/Bad.cpp:1: Qt is included outside platform/"
  "private header by relative path|tzcore/Bad.cpp|#include \"../platform/ui/private/include/tzwin/private/QtPaint.h\"|tzcore/Bad.cpp:1: a private header of the platform is included outside platform/"
  "private header by include path|tzwidgets/CGridCtrl.h|#include <tzwin/private/QtPaint.h>|tzwidgets/CGridCtrl.h:3: a private header of the platform is included outside platform/"
  "versionless Qt link|tzwidgets/CMakeLists.txt|target_link_libraries(tzwidgets PRIVATE Qt::Widgets)|tzwidgets/CMakeLists.txt:2: Qt is linked outside platform/"
  "Qt link by variable|tzwidgets/CMakeLists.txt|target_link_libraries(tzwidgets PRIVATE \${Qt6Widgets_LIBRARIES})|tzwidgets/CMakeLists.txt:2: Qt is linked outside platform/"
  "public header with Qt|platform/ui/include/tzwin/Afx.h|#include <QWidget>|platform/ui/include/tzwin/Afx.h:3: a public header of the platform includes Qt"
  "public header naming Qt|platform/ui/include/tzwin/Afx.h|QWidget* Widget(CWnd*);|platform/ui/include/tzwin/Afx.h:3: a public header of the platform names a Qt type"
  "a library upwards|tzcore/Bad.cpp|#include \"CGridCtrl.h\"|tzcore/Bad.cpp:1: tzcore may not include tzwidgets"
  "the messages below tzdatahub|tzwidgets/Bad.cpp|#include \"base.pb.h\"|tzwidgets/Bad.cpp:1: tzwidgets may not include tzproto"
  "tzui areas out of layer|tzui/chart/Bad.cpp|#include \"CTradeSysWnd.h\"|tzui/chart/Bad.cpp:1: tzui/chart may not include tzui/trade"
  "a new file on a known arrow|tzui/trader/CNewPage.cpp|#include \"TradeSkin.h\"|tzui/trader/CNewPage.cpp:1: tzui/trader may not include tzui/trade"
  "a new header on a known arrow|tzui/trader/CTrader.cpp|#include \"TradeSkin.h\"|tzui/trader/CTrader.cpp:3: tzui/trader may not include tzui/trade"
  "a test helper in the library|tzui/trade/CTabListArea.cpp|#include \"TraderFakes.h\"|tzui/trade/CTabListArea.cpp:1: tzui/trade includes a helper of the tests of tzui/trader"
  "a folder without a rule|newlib/Thing.cpp|int thing;|newlib/Thing.cpp:1: no wall rule covers this folder"
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r what file text wanted <<< "$c"
  n=$((n + 1))
  make_tree "$work/$n"
  plant "$work/$n/$file" "$text"
  expect "$what" 1 "$wanted" "$work/$n"
done

if ((failed > 0)); then
  echo "check-walls-test: $failed case(s) failed" >&2
  exit 1
fi
