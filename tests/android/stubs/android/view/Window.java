package android.view;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public class Window {
    public View getDecorView() { return new View(); }
}
