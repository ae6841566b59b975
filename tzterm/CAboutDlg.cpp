/*
 * Registers the terminal's resources before the base class receives the template number.
 */
#include "CAboutDlg.h"

#include "TermResources.h"

CAboutDlg::CAboutDlg() : CDialogEx((tzterm::RegisterResources(), IDD_ABOUTBOX)) {}
