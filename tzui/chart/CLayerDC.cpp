#include "CLayerDC.h"

CLayerDC::CLayerDC(CDC* target, int layerCount) : pTargetDC(target) {
    const size_t n = layerCount > 0 ? static_cast<size_t>(layerCount) : 0;
    vecLayerDC.assign(n, nullptr);
    vecOldBitmap.assign(n, nullptr);
    vecBitmap.assign(n, nullptr);
    vecVisible.assign(n, 1);
}

CLayerDC::~CLayerDC() {
    Release();
}

CDC* CLayerDC::GetLayer(int layer, RECT rc) {
    return Layer(layer, rc, kKeyColor);
}

CDC* CLayerDC::GetLayer(int layer, RECT rc, COLORREF background) {
    return Layer(layer, rc, background);
}

CDC* CLayerDC::Layer(int layer, RECT rc, COLORREF fill) {
    if (layer < 0 || layer >= GetLayerCount()) return nullptr;
    const int w = static_cast<int>(rc.right - rc.left);
    const int h = static_cast<int>(rc.bottom - rc.top);
    // An empty layer would be composed as a picture of its own size: the chart went black.
    if (w <= 0 || h <= 0) return nullptr;
    const size_t i = static_cast<size_t>(layer);
    if (!vecLayerDC[i]) {
        vecLayerDC[i] = new CDC();
        vecLayerDC[i]->CreateCompatibleDC(pTargetDC);
    }
    // A layer of the same size keeps its bitmap (only its pixels are renewed); another size
    // gets a fresh one and the previous bitmap is freed once it is deselected.
    BITMAP bm{};
    if (!vecBitmap[i] || !vecBitmap[i]->GetBitmap(&bm) || bm.bmWidth != w || bm.bmHeight != h) {
        if (vecBitmap[i]) vecLayerDC[i]->SelectObject(vecOldBitmap[i]);
        delete vecBitmap[i];
        vecBitmap[i] = new CBitmap();
        vecBitmap[i]->CreateCompatibleBitmap(pTargetDC ? pTargetDC : vecLayerDC[i], w, h);
        vecOldBitmap[i] = vecLayerDC[i]->SelectObject(vecBitmap[i]);
    }
    vecLayerDC[i]->FillSolidRect(0, 0, w, h, fill);
    vecVisible[i] = 1;
    return vecLayerDC[i];
}

bool CLayerDC::ClearLayer(int layer) {
    if (layer < 1 || layer >= GetLayerCount()) return false;
    vecVisible[static_cast<size_t>(layer)] = 0;
    return true;
}

void CLayerDC::Present(int left, int top, int right, int bottom) {
    const int w = right - left;
    const int h = bottom - top;
    if (!pTargetDC || w <= 0 || h <= 0) return;
    // The target is the window's own backing image, which nobody sees half drawn, so the layers
    // are composed into it directly. The picture always goes to the target's origin.
    bool first = true;
    for (size_t i = 0; i < vecLayerDC.size(); ++i) {
        if (!vecVisible[i] || !vecLayerDC[i]) continue;
        // The bottom layer is opaque by contract (the windows fill it with the background), so
        // it is copied; every layer above lets its key-colour pixels show what lies below.
        if (first && i == 0)
            pTargetDC->BitBlt(0, 0, w, h, vecLayerDC[i], 0, 0, SRCCOPY);
        else if (first)
            pTargetDC->FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
        if (!(first && i == 0))
            pTargetDC->TransparentBlt(0, 0, w, h, vecLayerDC[i], 0, 0, w, h, kKeyColor);
        first = false;
    }
    if (first) pTargetDC->FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
}

void CLayerDC::Release() {
    for (size_t i = 0; i < vecLayerDC.size(); ++i) {
        if (vecLayerDC[i]) {
            vecLayerDC[i]->SelectObject(vecOldBitmap[i]);
            vecLayerDC[i]->DeleteDC();
            delete vecLayerDC[i];
        }
        delete vecBitmap[i];
    }
    vecLayerDC.clear();
    vecOldBitmap.clear();
    vecBitmap.clear();
    vecVisible.clear();
}
