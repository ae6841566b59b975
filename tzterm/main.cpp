// tzterm: the terminal. Its start-up and shut-down are CTzTermApp's.
#include "CTzTermApp.h"

CTzTermApp theApp;

TZ_IMPLEMENT_WINMAIN()
