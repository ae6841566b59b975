// tzcrashrep: started by the terminal's crash handler, without arguments.
#include "Ctzcrashrep.h"

Ctzcrashrep theApp;

TZ_IMPLEMENT_WINMAIN()
