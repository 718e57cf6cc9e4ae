#pragma once
// A control's place in twips (1/1440 inch), as the window layouts are written.

namespace norvela {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

}  // namespace norvela
