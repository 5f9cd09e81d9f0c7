package android.content;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public abstract class Context {
    public static final String VIBRATOR_SERVICE = "vibrator";
    public static final String CONNECTIVITY_SERVICE = "connectivity";
}
