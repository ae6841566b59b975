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
    if (layer < 0 || layer >= GetLayerCount()) return nullptr;
    const size_t i = static_cast<size_t>(layer);
    if (vecLayerDC[i]) {
        vecLayerDC[i]->SelectObject(vecOldBitmap[i]);
    } else {
        vecLayerDC[i] = new CDC();
        vecLayerDC[i]->CreateCompatibleDC(pTargetDC);
    }
    // The previous bitmap is no longer selected anywhere: free it.
    delete vecBitmap[i];
    vecBitmap[i] = new CBitmap();
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    vecBitmap[i]->CreateCompatibleBitmap(pTargetDC ? pTargetDC : vecLayerDC[i], w > 0 ? w : 1,
                                         h > 0 ? h : 1);
    vecOldBitmap[i] = vecLayerDC[i]->SelectObject(vecBitmap[i]);
    vecLayerDC[i]->FillSolidRect(0, 0, w > 0 ? w : 1, h > 0 ? h : 1, kKeyColor);
    return vecLayerDC[i];
}

void CLayerDC::Present(int left, int top, int right, int bottom) {
    const int w = right - left;
    const int h = bottom - top;
    if (!pTargetDC || w <= 0 || h <= 0) return;
    CDC temp;
    temp.CreateCompatibleDC(pTargetDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pTargetDC, w, h);
    CBitmap* old = temp.SelectObject(&bitmap);
    for (size_t i = 0; i < vecLayerDC.size(); ++i) {
        if (!vecVisible[i] || !vecLayerDC[i]) continue;
        temp.TransparentBlt(0, 0, w, h, vecLayerDC[i], 0, 0, w, h, kKeyColor);
    }
    pTargetDC->BitBlt(0, 0, w, h, &temp, 0, 0, SRCCOPY);
    temp.SelectObject(old);
    temp.DeleteDC();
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
