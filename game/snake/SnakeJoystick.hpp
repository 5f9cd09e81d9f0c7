#pragma once
// The joystick value the snake steers by. Until the game panel's floating joystick exists the
// snake reads this shared value; a script step and the UI joystick both write it. Each runtime
// has its own.
namespace Wyrmpath {

class SnakeJoystick {
public:
    static SnakeJoystick& Shared();
    float Horizontal() const { return horizontal_; }
    float Vertical() const { return vertical_; }
    // Values are clamped to -1..1.
    void Set(float horizontal, float vertical);
    void Reset() { Set(0.f, 0.f); }

private:
    float horizontal_ = 0.f, vertical_ = 0.f;
};

}  // namespace Wyrmpath
