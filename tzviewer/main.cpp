// tzviewer: shows the web page of the program's own link given on its command line, e.g.
//   tzviewer "gw://open?width=800;height=600;url=http://127.0.0.1:17005/newsIndex"
#include "CtzviewerApp.h"

CtzviewerApp theApp;

TZ_IMPLEMENT_WINMAIN()
