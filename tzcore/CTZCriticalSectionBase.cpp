#include "CTZCriticalSectionBase.h"
