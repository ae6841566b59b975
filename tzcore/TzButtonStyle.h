#pragma once

#include <string>

#include "TzCfg.h"

struct TzCoreTestAccess;

// Colours of one button style: normal, under the mouse, pressed.
struct TButtonStyle {
    TRgbColor normal;
    TRgbColor hot;
    TRgbColor press;
};

// Position of a style in buttoncolor.json; the controls pass their own style numbers.
enum EmButtonClrStyle : int { ButtonClrStyle0 = 0 };

// Button colour styles of buttoncolor.json, shared module-wide by every TzButtonStyle object.
class TzButtonStyle {
public:
    bool LoadButtonColorFile(std::string name);
    TButtonStyle GetButtonStyle(EmButtonClrStyle& style);

private:
    friend struct TzCoreTestAccess;
    // Empties the module-wide list, as before the first load.
    static void ResetStyles();
};
