/*
 * Sets a context's kind; other members start from their declared defaults.
 */
#include "DrawContext.h"

#include "CDrawItem.h"

DrawContext::DrawContext(DataType type) : emType(type) {}

DrawContext::~DrawContext() = default;
