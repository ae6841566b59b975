/*
 * Defines the construction and destruction of an object that holds no state.
 */
#include "CCalcCenter.h"

CCalcCenter::CCalcCenter() = default;

CCalcCenter::~CCalcCenter() = default;
