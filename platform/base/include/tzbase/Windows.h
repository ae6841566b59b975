// The base layer in one include: types, text, code pages, synchronisation, threads, time, files,
// INI files, processes, C runtime helpers and debug output.
#pragma once

#include <tzbase/WinTypes.h>
#include <tzbase/CPoint.h>
#include <tzbase/CSize.h>
#include <tzbase/CRect.h>
#include <tzbase/GdiplusColor.h>
#include <tzbase/CString.h>
#include <tzbase/CStringA.h>
#include <tzbase/CodePage.h>
#include <tzbase/Sync.h>
#include <tzbase/Threads.h>
#include <tzbase/WinTime.h>
#include <tzbase/CTime.h>
#include <tzbase/Files.h>
#include <tzbase/FileHandles.h>
#include <tzbase/CException.h>
#include <tzbase/CFileException.h>
#include <tzbase/CFile.h>
#include <tzbase/IniFile.h>
#include <tzbase/Process.h>
#include <tzbase/StrUtil.h>
#include <tzbase/DebugOutput.h>
#include <tzbase/Platform.h>
