/*
 * Binds the about box to its dialog template; CDialogEx does the rest.
 */
#include "CAboutDlg.h"

#include "ViewerResources.h"

CAboutDlg::CAboutDlg() : CDialogEx(IDD_ABOUTBOX) {}
