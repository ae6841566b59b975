// Everything of the window and painting layer in one include.
#pragma once

#include <tzbase/Windows.h>

#include <tzwin/CBitmap.h>
#include <tzwin/CBrush.h>
#include <tzwin/CDC.h>
#include <tzwin/CFont.h>
#include <tzwin/CGdiObject.h>
#include <tzwin/CPen.h>
#include <tzwin/CRgn.h>
#include <tzwin/Gdiplus.h>

#include <tzwin/Messages.h>
#include <tzwin/CObject.h>
#include <tzwin/CWnd.h>
#include <tzwin/CWinApp.h>
#include <tzwin/AppStartup.h>
#include <tzwin/CPaintDC.h>
#include <tzwin/CClientDC.h>
#include <tzwin/CWindowDC.h>
#include <tzwin/CDialog.h>
#include <tzwin/CDialogEx.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>
#include <tzwin/StringTable.h>
#include <tzwin/CEdit.h>
#include <tzwin/CButton.h>
#include <tzwin/CStatic.h>
#include <tzwin/CComboBox.h>
#include <tzwin/CListBox.h>
#include <tzwin/CMonthCalCtrl.h>
#include <tzwin/CNativeView.h>
#include <tzwin/CToolTipCtrl.h>
#include <tzwin/CMenu.h>
#include <tzwin/MessageBox.h>
#include <tzwin/ModalHooks.h>
#include <tzwin/Clipboard.h>
#include <tzwin/Keyboard.h>
#include <tzwin/UiThread.h>
#include <tzwin/CommandLine.h>
#include <tzwin/PreApplication.h>
#include <tzwin/ApplicationEnd.h>
