package android.view;

import android.graphics.Insets;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public final class WindowInsets {
    public static final class Type {
        public static int systemBars() { return 519; }
        public static int displayCutout() { return 128; }
    }
    public Insets getInsets(int typeMask) { return new Insets(); }
    public int getSystemWindowInsetTop() { return 0; }
    public int getSystemWindowInsetBottom() { return 0; }
}
