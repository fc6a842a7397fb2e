#pragma once
// Hover and press state of a row of painted buttons (1-based indexes, 0 for none). A click is a press and
// a release over the same button, as the kit's buttons count it.

class ButtonRowTracker {
  public:
    int hovered() const { return hovered_; }
    int pressed() const { return pressed_; }

    void press(int index) { pressed_ = index; }
    // Whether the hovered button changed, so the widget knows to repaint.
    bool hover(int index) {
        const bool changed = hovered_ != index;
        hovered_ = index;
        return changed;
    }
    void leave() { hovered_ = 0; }
    // The button clicked by a release over `index`, or 0.
    int release(int index) {
        const int pressed = pressed_;
        pressed_ = 0;
        return pressed != 0 && pressed == index ? pressed : 0;
    }

  private:
    int hovered_ = 0;
    int pressed_ = 0;
};
