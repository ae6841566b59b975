#include "CTZCriticalSection.h"
