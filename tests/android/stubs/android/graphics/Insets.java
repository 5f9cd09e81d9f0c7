package android.graphics;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public final class Insets {
    public final int left = 0, top = 0, right = 0, bottom = 0;
}
