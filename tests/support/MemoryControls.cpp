/*
 * Clamps progress positions to the range; a new range can itself move the position and so run
 * onPosition.
 */
#include "support/MemoryControls.h"

#include <algorithm>

void MemoryProgress::SetRange(int low, int high) {
    min = low;
    max = high;
    SetPosition(position);
}

void MemoryProgress::SetPosition(int value) {
    const int clamped = std::clamp(value, min, max);
    if (clamped == position) return;
    position = clamped;
    if (onPosition) onPosition(position);
}
