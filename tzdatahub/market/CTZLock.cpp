#include "CTZLock.h"
