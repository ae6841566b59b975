// The drawing surface of a chart window: a fixed number of memory layers of the window's size,
// composed into the window's device context in one blit. A layer is filled with the key colour
// RGB(253, 253, 253) each time it is asked for (or, when its owner paints it whole, with the
// owner's background); pixels still of the key colour let the layers below show through, so
// nothing drawn may use the key colour itself. Layer 0 is the bottom.
//
// Threads: UI thread only. Ownership: the surface owns its layers; the target is the window's.
#pragma once

#include <tzwin/CDC.h>

#include <memory>
#include <vector>

class CLayerDC {
public:
    static constexpr COLORREF kKeyColor = RGB(253, 253, 253);

    // layerCount <= 0 gives a surface without layers.
    CLayerDC(CDC* target, int layerCount);
    ~CLayerDC();
    CLayerDC(const CLayerDC&) = delete;
    CLayerDC& operator=(const CLayerDC&) = delete;

    // The layer's device context over a fresh bitmap of rc's size filled with the key colour;
    // null for a negative layer number, one at or beyond the count, or an empty rc.
    CDC* GetLayer(int layer, RECT rc);
    // The same for a layer its owner paints whole and opaque (the bottom layer under the panes):
    // it is filled with that background instead, with FillSolidRect, so the context is left as
    // after a fill with the key colour and then with the background.
    CDC* GetLayer(int layer, RECT rc, COLORREF background);
    // An upper layer that is to hold nothing: it is left out of the composition, as a layer of the
    // key colour alone would show nothing, until it is asked for again (its context is not drawn
    // on in between). False for the bottom layer, which is opaque, and for an unknown layer.
    bool ClearLayer(int layer);
    // Composes the visible layers (0 first) at the target's origin; a surface without any
    // layer drawn gives black, as an empty composition would.
    void Present(int left, int top, int right, int bottom);
    // Frees every layer and empties the lists.
    void Release();

    int GetLayerCount() const { return static_cast<int>(vecLayerDC.size()); }

private:
    CDC* Layer(int layer, RECT rc, COLORREF fill);

    CDC* pTargetDC;
    std::vector<CDC*> vecLayerDC;
    std::vector<CBitmap*> vecOldBitmap;
    std::vector<CBitmap*> vecBitmap;  // the bitmap selected into each layer
    std::vector<int> vecVisible;      // 0 for a cleared layer
};
