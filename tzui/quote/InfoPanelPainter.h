// The painter of the information panels: it turns the layout variant a panel's contract chooses
// (InfoLayoutRegistry) and the values of the panel's calculator into three draw layers, texts
// (key 19), lines (key 20) and arrow images (key 21), and renders them with GDI+.
//
// Texts of the panels are UTF-8. Every paint rebuilds the layers from scratch; an arrow image is
// taken from the image cache at the build and given back when it has been drawn, or when its
// layer is replaced before it was drawn.
//
// Threads: UI thread only, inside a panel's paint. The calculator is read through the shared
// pointer the context's slot hands out.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <tzwin/CDC.h>

#include "CDrawItem.h"
#include "DrawContext.h"

class lua_calculator;

// The draw layers of one panel by key.
using InfoDrawItems = std::map<int, std::shared_ptr<CDrawItem>>;

enum InfoLayerKey { InfoLayerTexts = 19, InfoLayerLines = 20, InfoLayerImages = 21 };

// Replace the layer of their key with a new empty one and return it.
std::shared_ptr<CDrawItem> ResetTextLayer(InfoDrawItems& items);
std::shared_ptr<CDrawItem> ResetLineLayer(InfoDrawItems& items);
std::shared_ptr<CDrawItem> ResetImageLayer(InfoDrawItems& items);

// Builds the layers for the context's data type: the quote panel (5, layout 0), the order book
// of the trading window (43, layout 3), the K-line cross-hair panel (41, layout 1, variant by the
// current K-line period, texts only) and the minute cross-hair panel (42, layout 2, texts only).
// Any other type builds nothing. Without a calculator the layers stay empty.
void BuildInfoPanelItems(DrawContext* context, RECT rect, InfoDrawItems& items, CDC* dc);

// Fills the layers from the variant of layout layoutId that condition chooses; false when obj
// is empty, the layout is unknown or the variant has no rows. dc (for measuring), lines and
// images may be null: texts are then not measured, and line items and arrows are left out.
bool BuildLayoutItems(RECT rect, lua_calculator& calculator, int layoutId, const std::string& obj,
                      const std::string& condition, CDC* dc, CDrawItem& texts, CDrawItem* lines,
                      CDrawItem* images);

// Renders the layers in key order (texts, lines, images); hidden layers are skipped. Images are
// given back to the image cache once drawn.
void DrawInfoPanel(CDC* dc, InfoDrawItems& items);
